// ovqctl: backs up, restores and checks oVq settings from scripts, with the
// same core code as the administration program, without a window. This file
// holds the command line: options, subcommands and their dispatch.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "exit_codes.h"
#include "messages.h"
#include "serial-link/link_diagnostics.h"
#include "serial-link/link_trace.h"
#include "settings/dorvax_settings.h"
#include "settings/validation.h"

namespace {

// Standard output carries only the tool's own results; the link's
// diagnostics go to standard error, in order with the tool's errors.
void diagnostics_to_standard_error(const char* text)
{
    std::fputs(text, stderr);
}

}   // namespace

int main(int argc, char** argv)
{
    // A write beyond the file size limit fails with its reason instead of
    // ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    set_link_diagnostics_sink(diagnostics_to_standard_error);
    init_settings_mapping();
    for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);

    CLI::App app{"Backs up, restores and checks the settings of oVq devices.", "ovqctl"};
    app.require_subcommand(1);
    // Options of the tool itself may also follow the subcommand.
    app.fallthrough();
    std::string trace_file;
    app.add_option("--trace", trace_file,
                   "Write every record exchanged with the device to FILE, for support (passwords are never written)")
        ->type_name("FILE");

    CLI::App* ports = app.add_subcommand("ports", "List the device ports, one line each: COM<n> <path>");

    std::string file;
    CLI::App* check = app.add_subcommand("check", "Load a settings file and print its report lines");
    check->add_option("FILE", file, "Settings file (.oVq); - reads standard input")->required();

    CLI::App* dump = app.add_subcommand("dump", "Load a settings file and print its 860 value lines");
    dump->add_option("FILE", file, "Settings file (.oVq); - reads standard input")->required();

    std::string port = "COM1";
    CLI::App* backup = app.add_subcommand("backup", "Read all presets from the device and save them to FILE");
    backup->add_option("--port", port, "COM<n> or a device path")->capture_default_str();
    backup->add_option("FILE", file, "Settings file; .oVq is appended when missing; - writes standard output")
        ->required();

    restore_request request;
    CLI::App* restore =
        app.add_subcommand("restore", "Load FILE, back the device up, send the presets to it and verify what it holds");
    restore->add_option("--port", port, "COM<n> or a device path")->capture_default_str();
    restore->add_option("--user", request.user, "Account name on the device")->required();
    restore->add_option("--password-file", request.password_file,
                        "File holding the password on one line (- reads standard input); "
                        "without it the password is asked at the terminal");
    restore->add_flag("--insecure-password-file", request.insecure_password_file,
                      "Accept a password file that others may read");
    restore->add_option("--active", request.active, "Make preset N (0-9) the active preset afterwards")
        ->check(CLI::Range(0, NUM_PRESETS - 1));
    bool no_backup = false;
    bool no_verify = false;
    restore->add_flag("--no-backup", no_backup,
                      "Do not read and save the device's settings as a backup before writing");
    restore->add_flag("--no-verify", no_verify, "Do not read the presets back and compare them after writing");
    restore->add_flag("--force", request.force,
                      "Send a file even when its load replaced or filled most of its values");
    restore->add_option("FILE", file, "Settings file (.oVq); - reads standard input")->required();

    std::vector<std::string> diff_files;
    int diff_devices = 0;
    CLI::App* diff =
        app.add_subcommand("diff",
                           "Compare two settings sets, each a settings file or --device; one line per differing value: "
                           "preset:name: A -> B");
    diff->add_option("--port", port, "COM<n> or a device path (with --device)")->capture_default_str();
    CLI::Option* device_flag = diff->add_flag("--device", diff_devices, "The connected device in this place");
    CLI::Option* diff_operands =
        diff->add_option("FILES", diff_files, "Settings files (.oVq): A and B, or the one beside --device")
            ->expected(0, 2);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // The help of the subcommand that was named, or of the tool.
        std::fputs(app.help().c_str(), stdout);
        return EXIT_CLEAN;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "ovqctl: %s\n", e.what());
        std::fprintf(stderr,
                     "Usage: ovqctl {ports|check|dump|backup|restore|diff} [OPTIONS] [FILE] (see ovqctl --help)\n");
        return EXIT_REFUSED;
    }

    if (!trace_file.empty()) {
        std::string error;
        if (!start_link_trace(trace_file, "ovqctl", &error)) {
            print_error("cannot open the trace " + trace_file + ": " + error);
            return EXIT_REFUSED;
        }
    }

    int code = EXIT_REFUSED;
    if (*ports) {
        code = cmd_ports();
    } else if (*check) {
        code = cmd_check(file);
    } else if (*dump) {
        code = cmd_dump(file);
    } else if (*backup) {
        code = cmd_backup(port, file);
    } else if (*restore) {
        request.port = port;
        request.file = file;
        request.backup = !no_backup;
        request.verify = !no_verify;
        code = cmd_restore(request);
    } else if (*diff) {
        // The operands in the order given: a file name, or the device.
        std::vector<std::string> sides;
        size_t next_file = 0;
        for (const CLI::Option* option : diff->parse_order()) {
            if (option == device_flag) sides.push_back(std::string());
            if (option == diff_operands && next_file < diff_files.size()) sides.push_back(diff_files[next_file++]);
        }
        while (next_file < diff_files.size()) sides.push_back(diff_files[next_file++]);
        if (sides.size() != 2 || diff_devices > 1) {
            std::fprintf(stderr, "ovqctl: diff compares two settings sets: two files, or a file and --device\n");
            std::fprintf(stderr, "Usage: ovqctl diff [--port PORT] {FILE|--device} {FILE|--device}\n");
            code = EXIT_REFUSED;
        } else {
            code = cmd_diff(sides[0], sides[1], port);
        }
    }
    stop_link_trace();
    const std::string trace_error = trace_file.empty() ? "" : link_trace_write_error();
    if (!trace_error.empty()) {
        print_error("the trace " + trace_file + " could not be written: " + trace_error);
        code = EXIT_REFUSED;
    }
    if (std::fflush(stdout) != 0) {
        print_refusal("standard output", std::strerror(errno));
        code = EXIT_REFUSED;
    }
    return code;
}

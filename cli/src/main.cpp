// ovqctl: backs up, restores and checks oVq settings from scripts, with the
// same core code as the administration program, without a window. This file
// holds the command line: options, subcommands and their dispatch.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "command_line.h"
#include "commands.h"
#include "common/program_version.h"
#include "exit_codes.h"
#include "fleet.h"
#include "info_command.h"
#include "messages.h"
#include "serial-link/file_exchange.h"
#include "serial-link/link_diagnostics.h"
#include "serial-link/system_shims.h"
#include "serial-link/link_trace.h"
#include "settings/dorvax_settings.h"
#include "settings/validation.h"
#include "value_commands.h"

namespace {

const char VERSION_TEXT[] = "ovqctl (oVq) " OVQ_PROGRAM_VERSION;

// The link's diagnostics: in the trace always (link_diagnostics.h), on
// standard error only with --verbose.
void diagnostics_sink(const char* text)
{
    if (output.verbose) std::fputs(text, stderr);
}

// Prints the message, then the usage line of the subcommand concerned, and hands back the exit
// code so that main can return it directly.
int usage_error(const std::string& message, const std::string& subcommand)
{
    print_error(message);
    std::fprintf(stderr, "Usage: %s\n", usage_of(subcommand).c_str());
    return EXIT_REFUSED;
}

// What every run does once its subcommand ended: the trace closed (an error
// when a line of it could not be written), the summary of lost replies,
// standard output flushed.
int finish(int code, const std::string& trace_file)
{
    // The trace is stopped before its write error is asked for; without --trace the name is empty
    // and the question is skipped.
    stop_link_trace();
    const std::string trace_error = trace_file.empty() ? "" : link_trace_write_error();
    if (!trace_error.empty()) {
        print_error("the trace " + trace_file + " could not be written: " + trace_error);
        // This replaces the subcommand's own code, so a run that did its work still ends as
        // refused when its trace is incomplete.
        code = EXIT_REFUSED;
    }
    // The summary is only a notice: it leaves the exit code alone, and --quiet drops it.
    const std::string summary = asked_again_summary();
    if (!summary.empty() && !output.quiet) print_error(summary);
    // Standard output may be buffered, so a full disk can show up only at this flush. Without the
    // check a truncated result would still exit as clean.
    if (std::fflush(stdout) != 0) {
        print_refusal("standard output", std::strerror(errno));
        code = EXIT_REFUSED;
    }
    return code;
}

}   // namespace

// Runs in stages: set up the core, look at the raw words for --version or an unknown subcommand,
// declare the options, parse, answer version and help, open the trace, dispatch. Once the trace is
// open, returns go through finish, except the usage error of diff, which stops the trace itself.
int main(int argc, char** argv)
{
    // A write beyond the file size limit fails with its reason instead of
    // ending the program.
    keep_running_past_file_size_limit();
    // The sink reads output.verbose at each call, so it can be installed before the options are
    // parsed; until then nothing reaches standard error through it.
    set_link_diagnostics_sink(diagnostics_sink);
    init_settings_mapping();
    for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);

    // The words after the program name, used for the early look here and passed to cmd_fleet
    // later.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string named = subcommand_word(args);
    // With no subcommand word, --version has to be answered here, because require_subcommand(1)
    // would make the parser reject the line. Without --version the code goes on, and the parser
    // deals with --help or the missing subcommand.
    if (named.empty()) {
        for (const std::string& a : args)
            if (a == "--version") {
                std::printf("%s\n", VERSION_TEXT);
                return EXIT_CLEAN;
            }
    } else if (usage_of(named) == usage_of("")) {
        // An unknown word is recognised by getting the same usage text as the empty name. It is
        // refused before parsing so that the message can suggest a near name; when there is none,
        // the hint is left out.
        const std::string nearest = nearest_subcommand(named);
        return usage_error("unknown subcommand \"" + named + "\"" + (nearest.empty() ? "" : "; did you mean \"" + nearest + "\"?"), "");
    }

    CLI::App app{"Backs up, restores and checks the settings of oVq devices.", "ovqctl"};
    // Exactly one subcommand per run, which lets the dispatch below be a plain chain of tests.
    app.require_subcommand(1);
    // Options of the tool itself may also follow the subcommand.
    app.fallthrough();
    std::string trace_file;
    app.add_option("--trace", trace_file,
                   "Write every record exchanged with the device, and the link's diagnostics, to FILE, for support "
                   "(passwords are never written)")
        ->type_name("FILE");
    // Declared so that the parser accepts it and the help lists it; the answer comes from the scan
    // of args above.
    app.add_flag("--version", "Print the version of the tool and exit");
    // These flags write straight into the global output, which the commands and finish read. The
    // pointer is kept for excludes below, which makes --quiet together with --verbose a parse
    // error.
    CLI::Option* quiet = app.add_flag("-q,--quiet", output.quiet,
                                      "Print results and errors only: no report lines, progress or summary");
    app.add_flag("-v,--verbose", output.verbose, "Also print the link's diagnostics on standard error")
        ->excludes(quiet);
    app.add_flag("--json", output.json, "Results as JSON (ports, check, dump, diff, restore's verify, get, info)");
    // An empty group keeps the option out of the help text.
    app.add_flag(FLEET_MEMBER_OPTION, output.fleet_member)->group("");

    std::string port = "COM1";
    // The option holds a reference to port and fills it during app.parse, so port must outlive the
    // parse. It must also have its default already, since capture_default_str copies that into the
    // help here.
    auto add_port = [&port](CLI::App* sub, const char* what) {
        sub->add_option("--port", port, what)->type_name("PORT")->capture_default_str();
    };
    // backup, restore and diff --device: one device, or several at once.
    std::vector<std::string> port_list;
    bool all_ports = false;
    // expected(1) takes one word after each --port, so a FILE that follows is not swallowed, and
    // TakeAll keeps every repeat. For example, --port COM1 --port COM2 x.oVq gives two entries in
    // port_list and leaves x.oVq for FILE.
    auto add_ports = [&port_list, &all_ports](CLI::App* sub, const char* what) {
        sub->add_option("--port", port_list, what)
            ->type_name("PORT")
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        sub->add_flag("--all", all_ports, "Every device that ports lists, all at once");
    };
    std::string file;
    // The subcommands that take FILE share one variable; this works because only one of them is
    // parsed per run.
    auto add_file = [&file](CLI::App* sub, const char* what) {
        sub->add_option("FILE", file, what)->type_name("")->required();
    };

    CLI::App* ports = app.add_subcommand("ports", "List the device ports, one line each: COM<n> <path>");
    CLI::App* check = app.add_subcommand("check", "Load a settings file and print its report lines");
    add_file(check, "Settings file (.oVq); - reads standard input");
    CLI::App* dump = app.add_subcommand("dump", "Load a settings file and print its 860 value lines");
    add_file(dump, "Settings file (.oVq); - reads standard input");

    CLI::App* backup = app.add_subcommand("backup", "Read all presets from the device and save them to FILE");
    add_ports(backup, "COM<n> or a device path (default COM1); several at once, each after --port");
    add_file(backup,
             "Settings file; .oVq is appended when missing; - writes standard output; with several devices a folder "
             "that takes SERIAL.oVq for each");
    bool name_by_serial = false;
    backup->add_flag("--name-by-serial", name_by_serial)->group("");

    // Collects the options of restore; the port, the file and the two negated flags are added at
    // dispatch. The fleet path passes it along for backup and diff too.
    restore_request request;
    CLI::App* restore =
        app.add_subcommand("restore", "Load FILE, back the device up, send the presets to it and verify what it holds");
    add_ports(restore, "COM<n> or a device path (default COM1); several at once, each after --port");
    restore->add_option("--user", request.user, "Account name on the device")->type_name("NAME")->required();
    restore->add_option("--password-file", request.password_file,
                        "File holding the password on one line (- reads standard input); "
                        "without it the password is asked at the terminal")
        ->type_name("FILE");
    restore->add_flag("--insecure-password-file", request.insecure_password_file,
                      "Accept a password file that others may read");
    // The range includes both ends, and a value outside it is a parse error, so it is refused
    // before any device is opened. The empty description keeps the range text out of the help.
    restore->add_option("--active", request.active, "Make preset N (0-9) the active preset afterwards")
        ->type_name("N")
        ->check(CLI::Range(0, NUM_PRESETS - 1).description(""));
    // Both start as false and are inverted into request.backup and request.verify at dispatch, so
    // the backup and the verify happen unless they are switched off.
    bool no_backup = false;
    bool no_verify = false;
    restore->add_flag("--no-backup", no_backup,
                      "Do not read and save the device's settings as a backup before writing");
    restore->add_flag("--no-verify", no_verify, "Do not read the presets back and compare them after writing");
    restore->add_flag("--force", request.force,
                      "Send a file even when its load replaced or filled most of its values");
    add_file(restore, "Settings file (.oVq); - reads standard input");

    std::string side_a, side_b;
    // A flag bound to an int counts its occurrences, so --device given twice yields 2 and can be
    // refused below.
    int diff_devices = 0;
    CLI::App* diff =
        app.add_subcommand("diff",
                           "Compare two settings sets A and B, each a settings file or --device; one line per "
                           "differing value: preset:name: A -> B");
    add_ports(diff, "COM<n> or a device path (with --device; default COM1); several at once, each after --port");
    // The three pointers are kept to recover the order of the operands. A lone file lands in
    // side_a whether it stands before or after --device, so the values alone do not tell which
    // side it is.
    CLI::Option* device_flag = diff->add_flag("--device", diff_devices, "The connected device in this place");
    CLI::Option* a_operand = diff->add_option("A", side_a, "Settings file (.oVq), or --device")->type_name("");
    CLI::Option* b_operand = diff->add_option("B", side_b, "Settings file (.oVq), or --device")->type_name("");

    std::string reference;
    CLI::App* get = app.add_subcommand("get", "Print one value of a settings file");
    add_file(get, "Settings file (.oVq); - reads standard input");
    get->add_option("PRESET:NAME", reference, "The preset (0-9) and the setting's name")->type_name("")->required();
    std::vector<std::string> assignments;
    CLI::App* set = app.add_subcommand(
        "set", "Change values of a settings file, each checked by the settings rules, and save it with its checksum");
    // Positionals are filled in the order of declaration, so FILE must come before the assignments
    // to receive the first free word.
    add_file(set, "Settings file (.oVq), changed in place");
    // A vector takes all the words that remain, so one run can change several values; at least one
    // is required.
    set->add_option("PRESET:NAME=VALUE", assignments, "The values to set")->type_name("")->required();

    CLI::App* info = app.add_subcommand("info", "Print what the connected device says about itself");
    add_port(info, "COM<n> or a device path");

    CLI::App* version = app.add_subcommand("version", "Print the version of the tool");
    std::string help_topic;
    CLI::App* help = app.add_subcommand("help", "Print the help of the tool, or of SUBCOMMAND");
    help->add_option("SUBCOMMAND", help_topic, "A subcommand")->type_name("");

    // CallForHelp derives from ParseError, so its handler must stand first; otherwise a request
    // for help would end as a usage error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // The help of the subcommand that was named, or of the tool.
        std::fputs(app.help().c_str(), stdout);
        return EXIT_CLEAN;
    } catch (const CLI::ParseError& e) {
        // named comes from the early look at the words, so the right usage line is known even
        // though the parse failed.
        return usage_error(e.what(), named);
    }

    // A CLI::App tests as true when it was parsed on this command line; the dispatch below relies
    // on the same test.
    if (*version) {
        std::printf("%s\n", VERSION_TEXT);
        return EXIT_CLEAN;
    }
    if (*help) {
        if (help_topic.empty()) {
            std::fputs(app.help().c_str(), stdout);
            return EXIT_CLEAN;
        }
        // With an empty filter this lists every declared subcommand, not just the parsed one,
        // which here is help itself.
        for (CLI::App* sub : app.get_subcommands({}))
            if (sub->get_name() == help_topic) {
                std::fputs(sub->help("ovqctl").c_str(), stdout);
                return EXIT_CLEAN;
            }
        const std::string nearest = nearest_subcommand(help_topic);
        return usage_error("no subcommand \"" + help_topic + "\"" +
                               (nearest.empty() ? "" : "; did you mean \"" + nearest + "\"?"),
                           "help");
    }

    // Opened after parsing, version and help, so those early exits do not touch the trace file.
    if (!trace_file.empty()) {
        std::string error;
        if (!start_link_trace(trace_file, "ovqctl", &error)) {
            print_error("cannot open the trace " + trace_file + ": " + error);
            return EXIT_REFUSED;
        }
    }

    // A single --port of backup, restore or diff reaches the one-device path through here. With an
    // empty list, port keeps the value given to info or the default COM1.
    if (!port_list.empty()) port = port_list.front();
    // --all takes the fleet path however many devices it finds, while one --port does not: with
    // --port COM3 alone the list has size 1, port is COM3 and the dispatch below runs.
    if ((all_ports || port_list.size() > 1) && (*backup || *restore || *diff)) {
        std::vector<fleet_device> devices;
        if (!fleet_devices(all_ports, port_list, &devices)) return finish(EXIT_REFUSED, trace_file);
        request.file = file;
        return finish(cmd_fleet(named, args, devices, request), trace_file);
    }

    // Each remaining subcommand has a branch that sets the code. One declared above without a
    // branch here would end as refused, not as clean.
    int code = EXIT_REFUSED;
    if (*ports) {
        code = cmd_ports();
    } else if (*check) {
        code = cmd_check(file);
    } else if (*dump) {
        code = cmd_dump(file);
    } else if (*backup) {
        code = cmd_backup(port, file, name_by_serial);
    } else if (*get) {
        code = cmd_get(file, reference);
    } else if (*set) {
        code = cmd_set(file, assignments);
    } else if (*info) {
        code = cmd_info(port);
    } else if (*restore) {
        request.port = port;
        request.file = file;
        request.backup = !no_backup;
        request.verify = !no_verify;
        code = cmd_restore(request);
    } else if (*diff) {
        // The operands in the order given: a file name, or the device.
        std::vector<std::string> sides;
        for (const CLI::Option* option : diff->parse_order()) {
            // An empty string stands for the device. For diff --device old.oVq --port COM2 the
            // parse order is --device, A, --port; the last matches none of the three tests, so
            // sides becomes an empty string and old.oVq.
            if (option == device_flag) sides.push_back(std::string());
            if (option == a_operand) sides.push_back(side_a);
            if (option == b_operand) sides.push_back(side_b);
        }
        // The count of sides is not enough: --device given twice also makes two, hence the
        // separate test of diff_devices.
        if (sides.size() != 2 || diff_devices > 1) {
            // This return does not pass through finish, so the trace is closed here.
            stop_link_trace();
            return usage_error("diff compares two settings sets: two files, or a file and --device", "diff");
        }
        code = cmd_diff(sides[0], sides[1], port);
    }
    return finish(code, trace_file);
}

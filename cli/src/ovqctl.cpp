// ovqctl: backs up, restores and checks oVq settings from scripts, with the
// same core code as the administration program, without a window.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "serial-link/comport.h"
#include "serial-link/device_accounts.h"
#include "serial-link/link_diagnostics.h"
#include "serial-link/link_trace.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/system_shims.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"
#include "serial-link/whole_number.h"
#include "settings/device_verify.h"
#include "settings/dorvax_settings.h"
#include "settings/preset_transfer.h"
#include "settings/report_presenter.h"
#include "settings/settings_backups.h"
#include "settings/settings_compare.h"
#include "settings/settings_file.h"
#include "settings/settings_rules.h"
#include "settings/validation.h"
#include "terminal_password.h"

namespace {

enum exit_code {
    EXIT_CLEAN = 0,
    EXIT_REPORTED = 1,   // done, with report lines
    EXIT_REFUSED = 2,    // refused, failed, or wrong usage
    EXIT_PORT_IN_USE = 3,   // the port is held by another program
};

// The exit code of a connect_device that failed: whether another program
// holds the port, or any other failure.
int connect_failure = EXIT_REFUSED;

// Standard output carries only the tool's own results; the link's
// diagnostics go to standard error, in order with the tool's errors.
void diagnostics_to_standard_error(const char* text)
{
    std::fputs(text, stderr);
}

void print_error(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
}

// Prints the report lines as the report holds them, as UTF-8.
class stream_presenter : public report_presenter {
public:
    explicit stream_presenter(FILE* stream) : stream_(stream) {}
    void show_report(const std::wstring&, const std::wstring& report) override
    {
        std::fputs(host_to_utf8(report).c_str(), stream_);
        std::fflush(stream_);
    }
    void show_design_error(const std::wstring& message) override
    {
        std::fputs(host_to_utf8(L"DESIGN ERROR\n" + message).c_str(), stderr);
    }

private:
    FILE* stream_;
};

struct quiet_observer : transfer_observer {};

// Keeps a read's report to itself (a read whose values are not the result).
class silent_presenter : public report_presenter {
public:
    void show_report(const std::wstring&, const std::wstring&) override {}
    void show_design_error(const std::wstring& message) override
    {
        std::fputs(host_to_utf8(L"DESIGN ERROR\n" + message).c_str(), stderr);
    }
};

// Names the values that a read could not get, one "preset:name" a line.
void print_unread_list(const std::vector<preset_setting>& unread)
{
    std::fprintf(stderr, "Could not read %zu values from the device:\n", unread.size());
    for (const preset_setting& v : unread) std::fprintf(stderr, "%d:%s\n", v.preset, setting_name(v.setting));
}

// The same for a backup, and what became of its file.
void print_unread_values(const std::vector<preset_setting>& unread, const std::string& target)
{
    print_unread_list(unread);
    std::error_code ec;
    if (std::filesystem::exists(file_path(target), ec))
        print_error("The backup was not saved; " + target + " is left as it was.");
    else
        print_error("The backup was not saved.");
}

// Reads every preset of the connected device into *out as "backup" reads
// them, the report lines to report_stream (none when null); the current
// settings are left as they were. False (message printed) when the device
// stopped answering or a value could not be read (defaults in its place would
// pass for the device's values).
bool read_device_settings(settings_snapshot* out, FILE* report_stream)
{
    std::unique_ptr<settings_snapshot> kept(new settings_snapshot(take_settings_snapshot()));
    stream_presenter to_stream(report_stream);
    silent_presenter silent;
    set_report_presenter(report_stream ? static_cast<report_presenter*>(&to_stream) : &silent);
    quiet_observer observer;
    read_all_presets(observer);
    set_report_presenter(nullptr);
    const bool lost = device_read_found_link_dead();
    const std::vector<preset_setting> unread = device_read_unanswered();
    *out = take_settings_snapshot();
    restore_settings_snapshot(*kept);
    if (lost) print_error("Connection to device lost");
    if (!lost && !unread.empty()) print_unread_list(unread);
    return !lost && unread.empty();
}

// Before a restore writes: a full read of the device saved as its automatic
// backup. False when the read failed (nothing may be written then); a
// backup that could not be saved is only said.
bool backup_before_writing()
{
    std::unique_ptr<settings_snapshot> device(new settings_snapshot);
    if (!read_device_settings(device.get(), nullptr)) {
        print_error(
            "The device's settings could not be read for the backup; nothing was written "
            "(--no-backup restores without a backup).");
        return false;
    }
    std::unique_ptr<settings_snapshot> file_values(new settings_snapshot(take_settings_snapshot()));
    restore_settings_snapshot(*device);
    const backup_outcome backup = save_device_backup();
    restore_settings_snapshot(*file_values);
    if (!backup.saved) print_error(backup.error + " The restore goes on without a backup.");
    return true;
}

// After a restore: the presets it wrote, read back and compared with what
// was sent. Prints one line per value the device does not hold to standard
// output. The exit code: clean, reported (differences) or refused (read failed).
int verify_restore(const settings_snapshot& sent)
{
    const verify_outcome outcome = verify_device_holds(sent, first_preset_sent(auth_level), NUM_PRESETS - 1);
    for (const setting_difference& d : outcome.differences) std::fprintf(stdout, "%s\n", difference_line(d).c_str());
    if (!outcome.read) {
        print_error("Connection to device lost while verifying the restore.");
        return EXIT_REFUSED;
    }
    return outcome.differences.empty() ? EXIT_CLEAN : EXIT_REPORTED;
}

// Loads FILE as "Load settings from computer" does; report lines to report_stream.
// Returns the exit code of the load.
int load_file(const std::string& path, FILE* report_stream)
{
    stream_presenter presenter(report_stream);
    set_report_presenter(&presenter);
    const settings_file_result result = load_settings_file(path);
    set_report_presenter(nullptr);
    switch (result) {
    case SETTINGS_FILE_LOADED: return EXIT_CLEAN;
    case SETTINGS_FILE_LOADED_WITH_REPORT: return EXIT_REPORTED;
    default: print_error(settings_file_message(result)); return EXIT_REFUSED;
    }
}

// Opens the port given by its name (port_label: "COM<n>") or as a path.
bool open_device_port(const std::string& port)
{
    std::string tried;   // the path whose refusal is explained
    if (open_port_named(port, &tried) < 0) {
        const int error = last_port_open_error();
        connect_failure = error == EBUSY ? EXIT_PORT_IN_USE : EXIT_REFUSED;
        print_error("Could not open port " + port + ".");
        const std::string advice = port_open_advice(tried, error);
        if (!advice.empty()) print_error(advice);
        return false;
    }
    return true;
}

bool connect_device(const std::string& port)
{
    if (!open_device_port(port)) return false;
    bool linked;
    {
        comport_lock lock;
        linked = establish_link() != 0;
    }
    if (!linked) {
        connect_failure = EXIT_REFUSED;
        print_error("Could not establish a link with the device on " + port + ".");
        close_port();
        auth_level = AUTH_LEVEL_NO_LINK;
        return false;
    }
    return true;
}

void disconnect_device()
{
    close_port();
    auth_level = AUTH_LEVEL_NO_LINK;
}

// The password from a file: its content without one trailing line end.
bool password_from_file(const std::string& path, std::string* password)
{
    FILE* file = open_file(path, "rb");
    if (!file) {
        print_error("Could not read the password file " + path + ".");
        return false;
    }
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) password->append(buffer, n);
    wipe_memory(buffer, sizeof buffer);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        wipe_secret(*password);
        print_error("Could not read the password file " + path + ".");
        return false;
    }
    if (!password->empty() && password->back() == '\n') {
        password->pop_back();
        if (!password->empty() && password->back() == '\r') password->pop_back();
    } else if (!password->empty() && password->back() == '\r') {
        password->pop_back();
    }
    return true;
}

// The password typed at the terminal, without echo.
bool password_from_terminal(std::string* password)
{
    switch (read_terminal_password(password)) {
    case TERMINAL_PASSWORD_READ: return true;
    case TERMINAL_NO_TERMINAL:
        print_error("No password file given and no terminal to ask for the password.");
        return false;
    case TERMINAL_NOTHING_ENTERED: break;
    }
    print_error("No password was entered.");
    return false;
}

bool login(const std::string& user, const std::string& password_utf8)
{
    std::wstring password = utf8_to_host(password_utf8);
    int level = 0;
    if (account_login(utf8_to_host(user), password, &level) != LOGIN_OK) return false;
    auth_level = level;
    return true;
}

int cmd_ports()
{
    const int count = get_num_ports();
    if (count < 0) {
        print_error("Could not enumerate the serial ports.");
        return EXIT_REFUSED;
    }
    for (int i = 0; i < count; ++i) std::fprintf(stdout, "%s %s\n", port_label(i).c_str(), bsdDevicePaths[i]);
    return EXIT_CLEAN;
}

int cmd_check(const std::string& file)
{
    return load_file(file, stdout);
}

int cmd_dump(const std::string& file)
{
    const int code = load_file(file, stderr);
    if (code == EXIT_REFUSED) return code;
    std::fputs(build_settings_file_content().c_str(), stdout);
    return code;
}

int cmd_backup(const std::string& port, const std::string& file)
{
    if (!connect_device(port)) return connect_failure;
    stream_presenter presenter(stderr);
    set_report_presenter(&presenter);
    quiet_observer observer;
    read_all_presets(observer);
    set_report_presenter(nullptr);
    const bool lost = device_read_found_link_dead();
    const std::vector<preset_setting> unread = device_read_unanswered();
    const bool reported = !wxStrErrList.empty();
    disconnect_device();
    if (lost) print_error("Connection to device lost");
    if (lost || !unread.empty()) {
        // Defaults in place of values that never came would look like a backup.
        print_unread_values(unread, settings_file_name_with_extension(file));
        return EXIT_REFUSED;
    }
    const settings_file_result saved = save_settings_file(file);
    if (saved != SETTINGS_FILE_SAVED) {
        print_error(settings_file_message(saved));
        return EXIT_REFUSED;
    }
    return reported ? EXIT_REPORTED : EXIT_CLEAN;
}

// Says which presets a send that stopped wrote, in part, or not at all.
void print_send_progress(const send_progress& progress)
{
    auto list = [](int from, int to) {
        std::string text;
        for (int p = from; p <= to; ++p) text += (text.empty() ? "" : " ") + std::to_string(p);
        return text;
    };
    const int failed = progress.failed_preset;
    if (failed < 0) return;
    if (failed > progress.first_preset)
        print_error("Presets written completely: " + list(progress.first_preset, failed - 1));
    print_error("Preset written in part: " + std::to_string(failed) + " (settings before " +
                setting_name(progress.failed_setting) + ")");
    if (failed < NUM_PRESETS - 1) print_error("Presets not written: " + list(failed + 1, NUM_PRESETS - 1));
    if (progress.link_dead) print_error("Connection to device lost");
    print_error("The active preset was not changed.");
}

int cmd_restore(const std::string& port, const std::string& user, const std::string& password_file, int active,
                bool backup, bool verify, const std::string& file)
{
    const int loaded = load_file(file, stderr);
    if (loaded == EXIT_REFUSED) return loaded;

    std::string password;
    const bool have_password =
        password_file.empty() ? password_from_terminal(&password) : password_from_file(password_file, &password);
    if (!have_password) return EXIT_REFUSED;

    if (!connect_device(port)) {
        wipe_secret(password);
        return connect_failure;
    }
    const bool logged_in = login(user, password);
    wipe_secret(password);
    if (!logged_in) {
        print_error("Wrong username or password!");
        disconnect_device();
        return EXIT_REFUSED;
    }
    if (backup && !backup_before_writing()) {
        disconnect_device();
        return EXIT_REFUSED;
    }
    std::unique_ptr<settings_snapshot> sent_values(new settings_snapshot(take_settings_snapshot()));
    quiet_observer observer;
    send_progress progress;
    const bool sent = send_all_presets(active, observer, &progress);
    const int verified = sent && verify ? verify_restore(*sent_values) : EXIT_CLEAN;
    disconnect_device();
    if (!sent) {
        print_error(TRANSFER_ERROR_MESSAGE);
        print_send_progress(progress);
        return EXIT_REFUSED;
    }
    return std::max(loaded, verified);
}

// One side of a comparison: a settings file, or the connected device (an
// empty path). The exit code of getting it.
int diff_side(const std::string& path, const std::string& port, settings_snapshot* out)
{
    if (!path.empty()) {
        stream_presenter presenter(stderr);
        set_report_presenter(&presenter);
        const settings_file_result result = snapshot_of_settings_file(path, out);
        set_report_presenter(nullptr);
        if (result == SETTINGS_FILE_LOADED || result == SETTINGS_FILE_LOADED_WITH_REPORT) return EXIT_CLEAN;
        print_error(path + ": " + settings_file_message(result));
        return EXIT_REFUSED;
    }
    if (!connect_device(port)) return connect_failure;
    const bool read = read_device_settings(out, stderr);
    disconnect_device();
    return read ? EXIT_CLEAN : EXIT_REFUSED;
}

// Compares two settings sets; each path is a settings file, or empty for
// the device. One line per differing value on standard output.
int cmd_diff(const std::string& a, const std::string& b, const std::string& port)
{
    std::unique_ptr<settings_snapshot> first(new settings_snapshot), second(new settings_snapshot);
    if (const int failed = diff_side(a, port, first.get())) return failed;
    if (const int failed = diff_side(b, port, second.get())) return failed;
    const std::vector<setting_difference> differences = compare_settings(*first, *second);
    for (const setting_difference& d : differences) std::fprintf(stdout, "%s\n", difference_line(d).c_str());
    return differences.empty() ? EXIT_CLEAN : EXIT_REPORTED;
}

}   // namespace

int main(int argc, char** argv)
{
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
    check->add_option("FILE", file, "Settings file (.oVq)")->required();

    CLI::App* dump = app.add_subcommand("dump", "Load a settings file and print its 860 value lines");
    dump->add_option("FILE", file, "Settings file (.oVq)")->required();

    std::string port = "COM1";
    CLI::App* backup = app.add_subcommand("backup", "Read all presets from the device and save them to FILE");
    backup->add_option("--port", port, "COM<n> or a device path")->capture_default_str();
    backup->add_option("FILE", file, "Settings file; .oVq is appended when missing")->required();

    std::string user;
    std::string password_file;
    int active = -1;
    CLI::App* restore =
        app.add_subcommand("restore", "Load FILE, back the device up, send the presets to it and verify what it holds");
    restore->add_option("--port", port, "COM<n> or a device path")->capture_default_str();
    restore->add_option("--user", user, "Account name on the device")->required();
    restore->add_option("--password-file", password_file,
                        "File holding the password (one trailing line end is ignored); "
                        "without it the password is asked at the terminal");
    restore->add_option("--active", active, "Make preset N (0-9) the active preset afterwards")
        ->check(CLI::Range(0, NUM_PRESETS - 1));
    bool no_backup = false;
    bool no_verify = false;
    restore->add_flag("--no-backup", no_backup,
                      "Do not read and save the device's settings as a backup before writing");
    restore->add_flag("--no-verify", no_verify, "Do not read the presets back and compare them after writing");
    restore->add_option("FILE", file, "Settings file (.oVq)")->required();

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
            print_error("ovqctl: cannot open the trace " + trace_file + ": " + error);
            return EXIT_REFUSED;
        }
    }

    int code = EXIT_REFUSED;
    if (*ports)
        code = cmd_ports();
    else if (*check)
        code = cmd_check(file);
    else if (*dump)
        code = cmd_dump(file);
    else if (*backup)
        code = cmd_backup(port, file);
    else if (*restore)
        code = cmd_restore(port, user, password_file, active, !no_backup, !no_verify, file);
    else if (*diff) {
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
    std::fflush(stdout);
    return code;
}

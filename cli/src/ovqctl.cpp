// ovqctl: backs up, restores and checks oVq settings from scripts, with the
// same core code as the administration program, without a window.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "serial-link/comport.h"
#include "serial-link/device_accounts.h"
#include "serial-link/link_diagnostics.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"
#include "serial-link/whole_number.h"
#include "settings/dorvax_settings.h"
#include "settings/preset_transfer.h"
#include "settings/report_presenter.h"
#include "settings/settings_file.h"
#include "settings/validation.h"

namespace {

enum exit_code {
    EXIT_CLEAN = 0,
    EXIT_REPORTED = 1,   // done, with report lines
    EXIT_REFUSED = 2,    // refused, failed, or wrong usage
};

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

// Opens the port given as COM<n> (the n-th enumerated port) or as a path.
bool open_device_port(const std::string& port)
{
    int fd = -1;
    if (port.size() > 3 && port.compare(0, 3, "COM") == 0 &&
        port.find_first_not_of("0123456789", 3) == std::string::npos) {
        const int count = get_num_ports();
        long long number = 0;
        if (parse_whole_number(port.c_str() + 3, WHOLE_NUMBER_EXACT, 1, count, &number))
            fd = open_port(static_cast<int>(number - 1));
    } else {
        fd = open_port_path(port);
    }
    if (fd < 0) {
        print_error("Could not open port " + port + ".");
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
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        print_error("Could not read the password file " + path + ".");
        return false;
    }
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) password->append(buffer, n);
    explicit_bzero(buffer, sizeof buffer);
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
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        print_error("No password file given and no terminal to ask for the password.");
        return false;
    }
    struct termios saved;
    const bool is_terminal = ::tcgetattr(tty, &saved) == 0;
    if (is_terminal) {
        struct termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    const char prompt[] = "Password: ";
    if (::write(tty, prompt, sizeof prompt - 1) < 0) {
        // The prompt is a courtesy; reading goes on.
    }
    bool ok = true;
    char c;
    for (;;) {
        const ssize_t n = ::read(tty, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = !password->empty();
            break;
        }
        if (c == '\n') break;
        password->push_back(c);
    }
    c = 0;
    if (!password->empty() && password->back() == '\r') password->pop_back();
    if (is_terminal) ::tcsetattr(tty, TCSAFLUSH, &saved);
    ::close(tty);
    if (!ok) print_error("No password was entered.");
    return ok;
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
    for (int i = 0; i < count; ++i) std::fprintf(stdout, "COM%d %s\n", i + 1, bsdDevicePaths[i]);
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

// Names the values that a backup could not read, one "preset:name" a line.
void print_unread_values(const std::vector<preset_setting>& unread, const std::string& target)
{
    std::fprintf(stderr, "Could not read %zu values from the device:\n", unread.size());
    for (const preset_setting& v : unread) std::fprintf(stderr, "%d:%s\n", v.preset, setting_name(v.setting));
    if (::access(target.c_str(), F_OK) == 0)
        print_error("The backup was not saved; " + target + " is left as it was.");
    else
        print_error("The backup was not saved.");
}

int cmd_backup(const std::string& port, const std::string& file)
{
    if (!connect_device(port)) return EXIT_REFUSED;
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
                const std::string& file)
{
    const int loaded = load_file(file, stderr);
    if (loaded == EXIT_REFUSED) return loaded;

    std::string password;
    const bool have_password =
        password_file.empty() ? password_from_terminal(&password) : password_from_file(password_file, &password);
    if (!have_password) return EXIT_REFUSED;

    if (!connect_device(port)) {
        wipe_secret(password);
        return EXIT_REFUSED;
    }
    const bool logged_in = login(user, password);
    wipe_secret(password);
    if (!logged_in) {
        print_error("Wrong username or password!");
        disconnect_device();
        return EXIT_REFUSED;
    }
    quiet_observer observer;
    send_progress progress;
    const bool sent = send_all_presets(active, observer, &progress);
    disconnect_device();
    if (!sent) {
        print_error(TRANSFER_ERROR_MESSAGE);
        print_send_progress(progress);
        return EXIT_REFUSED;
    }
    return loaded;
}

}   // namespace

int main(int argc, char** argv)
{
    set_link_diagnostics_sink(diagnostics_to_standard_error);
    init_settings_mapping();
    for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);

    CLI::App app{"Backs up, restores and checks the settings of oVq devices.", "ovqctl"};
    app.require_subcommand(1);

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
    CLI::App* restore = app.add_subcommand("restore", "Load FILE and send its presets to the device");
    restore->add_option("--port", port, "COM<n> or a device path")->capture_default_str();
    restore->add_option("--user", user, "Account name on the device")->required();
    restore->add_option("--password-file", password_file,
                        "File holding the password (one trailing line end is ignored); "
                        "without it the password is asked at the terminal");
    restore->add_option("--active", active, "Make preset N (0-9) the active preset afterwards")
        ->check(CLI::Range(0, NUM_PRESETS - 1));
    restore->add_option("FILE", file, "Settings file (.oVq)")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // The help of the subcommand that was named, or of the tool.
        std::fputs(app.help().c_str(), stdout);
        return EXIT_CLEAN;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "ovqctl: %s\n", e.what());
        std::fprintf(stderr, "Usage: ovqctl {ports|check|dump|backup|restore} [OPTIONS] [FILE] (see ovqctl --help)\n");
        return EXIT_REFUSED;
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
        code = cmd_restore(port, user, password_file, active, file);
    std::fflush(stdout);
    return code;
}

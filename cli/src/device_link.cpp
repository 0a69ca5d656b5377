/*
 * Opens and closes the connection to a device, logs in, and reads its settings into a snapshot.
 * connect_device comes first; when it fails, connect_failure_code gives the exit code for that
 * attempt. login then raises the shared auth_level, and disconnect_device closes the port and
 * drops the level again. Reading goes through the shared working set of values, which is put back
 * afterwards.
 */
#include "device_link.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "exit_codes.h"
#include "messages.h"
#include "progress_line.h"
#include "serial-link/comport.h"
#include "serial-link/device_accounts.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/utils.h"
#include "settings/validation.h"

namespace {

// Belongs to the latest connection attempt: each attempt resets it to refused, and a busy port
// changes it to EXIT_PORT_IN_USE.
int connect_failure = EXIT_REFUSED;

bool open_device_port(const std::string& port)
{
    connect_failure = EXIT_REFUSED;
    int opened = -1;
    std::string tried = port;   // the path whose refusal is explained
    // A label is looked up among the listed ports and opened by its slot; anything else is taken
    // as a path and opened directly, without being listed.
    if (is_port_label(port)) {
        const int count = get_num_ports();
        if (count <= 0) {
            print_refusal(port, "no device found (ovqctl ports lists none)");
            return false;
        }
        int slot = 0;
        while (slot < count && port_label(slot) != port) ++slot;
        if (slot == count) {
            print_refusal(port, "no such port: ovqctl ports lists " + std::to_string(count) +
                                    (count == 1 ? " port" : " ports"));
            return false;
        }
        opened = open_port(slot);
        // Advice needs the real device path, while the refusal names the port as the user typed
        // it.
        tried = bsdDevicePaths[slot];
    } else {
        opened = open_port_path(port);
    }
    if (opened < 0) {
        const int error = last_port_open_error();
        if (error == EBUSY) connect_failure = EXIT_PORT_IN_USE;
        print_refusal(port, std::string("could not open the port: ") + std::strerror(error));
        const std::string advice = port_open_advice(tried, error);
        if (!advice.empty()) print_error(advice);
        return false;
    }
    return true;
}

}   // namespace

bool connect_device(const std::string& port)
{
    if (!open_device_port(port)) return false;
    bool linked;
    {
        // The lock covers just the link setup; the inner block releases it before a failure closes
        // the port.
        comport_lock lock;
        linked = establish_link() != 0;
    }
    if (!linked) {
        connect_failure = EXIT_REFUSED;
        print_refusal(port, "could not establish a link with the device");
        close_port();
        auth_level = AUTH_LEVEL_NO_LINK;
        return false;
    }
    return true;
}

int connect_failure_code()
{
    return connect_failure;
}

void disconnect_device()
{
    close_port();
    auth_level = AUTH_LEVEL_NO_LINK;
}

bool login(const std::string& port, const std::string& user, std::string& password_utf8)
{
    std::wstring password = utf8_to_host(password_utf8);
    // The caller's string is wiped before the login is tried, so it is gone whatever the result
    // and cannot be used for a second attempt.
    wipe_secret(password_utf8);
    int level = 0;
    const login_result result = account_login(utf8_to_host(user), password, &level);
    switch (result) {
    // auth_level changes on success alone; a failed login leaves it as it was.
    case LOGIN_OK: auth_level = level; return true;
    case LOGIN_INVALID_NAME: print_refusal(user, "not a valid account name"); return false;
    case LOGIN_REFUSED: print_error("Wrong username or password!"); return false;
    case LOGIN_NO_ANSWER: break;
    }
    print_refusal(port, "connection to the device lost during the login");
    return false;
}

void print_unread_list(const std::vector<preset_setting>& unread)
{
    print_error("could not read " + std::to_string(unread.size()) + " values from the device:");
    for (const preset_setting& v : unread) std::fprintf(stderr, "%d:%s\n", v.preset, setting_name(v.setting));
}

bool read_device_settings(settings_snapshot* out, FILE* report_stream)
{
    // read_all_presets overwrites the working set, so the caller's values are kept here and
    // restored below. A restore depends on this: its loaded file must survive the backup read.
    std::unique_ptr<settings_snapshot> kept(new settings_snapshot(take_settings_snapshot()));
    stream_presenter to_stream(report_stream);
    silent_presenter silent;
    // Both presenters are locals, so the pointer is cleared right after the read. A null stream
    // selects the silent one.
    set_report_presenter(report_stream ? static_cast<report_presenter*>(&to_stream) : &silent);
    progress_line observer("reading");
    read_all_presets(observer);
    set_report_presenter(nullptr);
    const bool lost = device_read_found_link_dead();
    const std::vector<preset_setting> unread = device_read_unanswered();
    *out = take_settings_snapshot();
    restore_settings_snapshot(*kept);
    if (lost) print_error("connection to the device lost");
    // After a lost link the list of unread values is left out; the one message explains them.
    if (!lost && !unread.empty()) print_unread_list(unread);
    return !lost && unread.empty();
}

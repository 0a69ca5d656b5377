// The path table of the listed ports, and the one port the program has open.
// What differs between the platforms is in port_platform.h and serial_port.h.
#include "serial-link/utils.h"

#include <errno.h>
#include <string.h>

#include "port_platform.h"
#include "serial-link/link_diagnostics.h"
#include "serial-link/protocol.h"
#include "serial-link/serial_port.h"
#include "serial-link/system_shims.h"

// Keeps a table of candidate port paths and at most one open port. An enumeration or
// open_port_path fills the table, and open_port turns an index into the open port that the other
// functions report, swap or close. The last open error is kept beside it for the caller to
// explain.
char bsdDevicePaths[MAX_PORTS][PORT_PATH_SIZE];
int bsdNumPaths = 0;
const char PORT_IN_USE_TEXT[] = "The device is in use by another program";

namespace {
serial_port* open_serial_port = nullptr;
int port_open_error = 0;
}   // namespace

std::string maker_data_dir()
{
    return joined_file_name(platform_user_data_dir(), "Tandrivel");
}

std::string default_ports_dir()
{
    return joined_file_name(maker_data_dir(), "ports");
}

port_search_roots default_port_search_roots()
{
    port_search_roots roots;
    roots.sysfs_tty = "/sys/class/tty";
    roots.dev_dir = "/dev";
    roots.ports_dir = default_ports_dir();
    return roots;
}

int GetDevicePaths(const serial_service_iterator& services)
{
    // The table is rebuilt from scratch, so an index from an earlier enumeration may now mean
    // another port.
    bsdNumPaths = 0;
    memset(bsdDevicePaths, 0, sizeof bsdDevicePaths);
    for (const serial_service& service : services) {
        // Only stored paths count towards the limit; one skipped for its length uses no slot.
        if (bsdNumPaths >= MAX_PORTS) break;
        // A path cut to fit would name another file, or none: leave it out.
        if (service.callout_path.size() >= PORT_PATH_SIZE) continue;
        char* slot = bsdDevicePaths[bsdNumPaths];
        // The extra byte is the terminating zero; a path of 63 characters just fills its 64-byte
        // slot.
        memcpy(slot, service.callout_path.c_str(), service.callout_path.size() + 1);
        ++bsdNumPaths;
    }
    return bsdNumPaths;
}

int enumerate_ports(const port_search_roots& roots)
{
    serial_service_iterator services;
    // On failure the table keeps its earlier contents, since GetDevicePaths has not run.
    if (!FindDevices(roots, &services)) return -1;
    return GetDevicePaths(services);
}

int get_num_ports()
{
    return enumerate_ports(default_port_search_roots());
}

std::string port_label(int index)
{
    return platform_port_label(index);
}

bool is_port_label(const std::string& name)
{
    return platform_is_port_label(name);
}

int open_port(int index)
{
    if (index < 0 || index >= bsdNumPaths || index >= MAX_PORTS) {
        link_diagnostic("[utils] ERROR: open-port - invalid argument.\n");
        port_open_error = EINVAL;
        return -1;
    }
    // The old port goes first, so a failed open leaves no port open. A bad index has returned
    // above and leaves the old port as it was.
    if (open_serial_port) close_port();

    const char* path = bsdDevicePaths[index];
    int error = 0;
    std::string step;
    open_serial_port = serial_port_open(path, &error, &step);
    if (!open_serial_port) {
        port_open_error = error;
        link_diagnostic("[utils] ERROR: open-port - %s %s - %s(%d).\n", step.c_str(), path, strerror(error), error);
        return -1;
    }
    serial_link_set_lost(false);
    port_open_error = 0;
    return 1;
}

int last_port_open_error()
{
    // 0 after a successful open; closing the port does not change it.
    return port_open_error;
}

std::string port_open_advice(const std::string& path, int error)
{
    if (error == EBUSY) return PORT_IN_USE_TEXT;
    return port_permission_advice(path, error);
}

int open_port_path(const std::string& given)
{
    const std::string path = platform_port_path(given);
    // Refused before the table is touched, so a bad path leaves both the table and the open port
    // alone.
    if (path.empty() || path.size() >= PORT_PATH_SIZE) {
        port_open_error = path.empty() ? ENOENT : ENAMETOOLONG;
        return -1;
    }
    memset(bsdDevicePaths, 0, sizeof bsdDevicePaths);
    memcpy(bsdDevicePaths[0], path.c_str(), path.size() + 1);
    // The path becomes the sole entry, which makes index 0 valid for open_port.
    bsdNumPaths = 1;
    return open_port(0);
}

int close_port()
{
    if (!open_serial_port) return 0;
    const int result = serial_port_close(open_serial_port);
    // The pointer is cleared whatever the close returned, so a second call finds nothing open and
    // returns 0.
    open_serial_port = nullptr;
    return result;
}

bool port_is_open()
{
    return open_serial_port != nullptr;
}

serial_port* current_port()
{
    return open_serial_port;
}

serial_port* exchange_current_port(serial_port* port)
{
    // Nothing is closed here: the caller takes over the port that was current, which may be null.
    serial_port* had = open_serial_port;
    open_serial_port = port;
    return had;
}

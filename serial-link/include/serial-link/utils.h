// Finding, opening and closing the device's serial ports.
//
// The listing is the platform's (port_list_linux.cpp: USB CDC-ACM ttys in
// sysfs; port_list_win32.cpp: the system's COM ports with their USB identity
// from SetupAPI); both add the ports published in the port folder of the
// user's data area (the simulator's, and test ports), after the real ones.
#pragma once

#include <string>
#include <vector>

struct serial_port;

enum {
    MAX_PORTS = 5,
    PORT_PATH_SIZE = 64,
};

// Paths of the last enumeration (/dev/ttyACMn, a link in the simulator's port
// folder, or on Windows the port's own name such as "COM7"), at most 63
// bytes each; slot i is shown by the port chooser as port_label(i).
extern char bsdDevicePaths[MAX_PORTS][PORT_PATH_SIZE];
extern int bsdNumPaths;

// Where the ports are looked for. get_num_ports uses the real places.
struct port_search_roots {
    std::string sysfs_tty;   // "/sys/class/tty" (Linux only)
    std::string dev_dir;     // "/dev" (Linux only)
    std::string ports_dir;   // "<user data>/Tandrivel/ports": ports published by the simulator and tests
};
port_search_roots default_port_search_roots();
// The maker's folder in the user's data area, UTF-8. Linux:
// "$XDG_DATA_HOME/Tandrivel", XDG_DATA_HOME defaulting to ~/.local/share (a
// relative XDG_DATA_HOME is ignored); Windows: "%APPDATA%\Tandrivel".
// Everything the programs keep on the computer lives below it, named with
// the platform's separator (joined_file_name, system_shims.h).
std::string maker_data_dir();
// The port folder: "ports" in maker_data_dir(). On Linux it holds the
// simulator's links to its pseudo-terminals; on Windows an entry named like a
// port ("COM1", any kind of file) lists that port (wine maps COM1 to a Linux
// path for the tests).
std::string default_ports_dir();

// One candidate serial device found by the enumeration, in the order it was found.
struct serial_service {
    std::string callout_path;
};
typedef std::vector<serial_service> serial_service_iterator;

// Candidates in order: the platform's device ports (Linux: ttys whose driver
// is "cdc_acm" in sysfs, sorted by name; Windows: USB serial ports, sorted
// by port number), then the entries of the port folder sorted by name (Linux:
// links to character devices). False (message printed) when the platform's
// list cannot be read.
bool FindDevices(const port_search_roots& roots, serial_service_iterator* out);
// Keeps the first five candidates that fit a slot (at most 63 characters;
// a longer path is left out, never cut); returns bsdNumPaths.
int GetDevicePaths(const serial_service_iterator& services);

// Enumerates afresh below the given roots; refills the path table; 0..5, or -1.
int enumerate_ports(const port_search_roots& roots);
int get_num_ports();

// The name the port chooser shows for slot index: "COM<index+1>" on Linux,
// the system's own port name on Windows (COM7 is COM7).
std::string port_label(int index);
// Whether a name a user gives (ovqctl --port) has the form of a label that
// stands for a listed slot rather than for a port of its own: "COM<n>" on
// Linux; never on Windows, where COM7 is the system's own name and opened as
// it is (open_port_path).
bool is_port_label(const std::string& name);

// Opens slot index for this program alone (serial_port.h: raw, 115200 8N1,
// reads end after 0.2 s of silence); 1, or -1.
int open_port(int index);
// Points the path table at this one path (slot 0) and opens it; 1, or -1
// (also for an empty path or one that does not fit a slot). A link to a
// terminal whose own path does not fit opens the terminal it points at, as
// the enumeration lists it.
int open_port_path(const std::string& path);
// The errno of the last open_port that failed (EBUSY: another program has the
// port); 0 after one that succeeded.
int last_port_open_error();
// "The device is in use by another program": what a port refused with EBUSY means.
extern const char PORT_IN_USE_TEXT[];
// When a port could not be opened because of its permissions (EACCES or
// EPERM), the reason and the fix in one text: where the port's group may read
// and write it, that group and how to join it (Debian gives serial ports to
// "dialout"); otherwise that the port's permissions forbid it. "" for any
// other error, and on platforms without such permissions.
std::string port_permission_advice(const std::string& path, int error);
// What a user is told about a port that would not open: PORT_IN_USE_TEXT for
// EBUSY, else port_permission_advice; "" for other errors.
std::string port_open_advice(const std::string& path, int error);
// Restores the settings found at opening and closes; no effect when closed.
int close_port();
// True between a successful open_port and close_port.
bool port_is_open();
// The port open_port opened, nullptr while none is open.
serial_port* current_port();
// Makes `port` (an open port, or nullptr) the link's port and gives back the
// one it had, which is then the caller's to keep and close: for benchmarks
// and tests that hold two ports and lend the link one.
serial_port* exchange_current_port(serial_port* port);

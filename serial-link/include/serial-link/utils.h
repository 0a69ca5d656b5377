// Finding, opening and closing the device's serial ports.
#pragma once

#include <termios.h>
#include <string>
#include <vector>

enum {
    MAX_PORTS = 5,
    PORT_PATH_SIZE = 64,
};

// Paths of the last enumeration (/dev/ttyACMn, or a link in the simulator's
// port folder), at most 63 characters each; slot i is listed as "COM<i+1>".
extern char bsdDevicePaths[MAX_PORTS][PORT_PATH_SIZE];
extern int bsdNumPaths;
// The open port, -1 when none is open.
extern int serial_device;
extern struct termios oldtio;
extern struct termios newtio;

// Where the ports are looked for. get_num_ports uses the real places.
struct port_search_roots {
    std::string sysfs_tty;   // "/sys/class/tty"
    std::string dev_dir;     // "/dev"
    std::string ports_dir;   // "<user data>/Tandrivel/ports": links made by the simulator
};
port_search_roots default_port_search_roots();
// The maker's folder in the user's data area: "$XDG_DATA_HOME/Tandrivel",
// XDG_DATA_HOME defaulting to ~/.local/share (a relative XDG_DATA_HOME is
// ignored). Everything the programs keep on the computer lives below it.
std::string maker_data_dir();
// The simulator's port folder: maker_data_dir() + "/ports".
std::string default_ports_dir();

// One candidate serial device found by the enumeration, in the order it was found.
struct serial_service {
    std::string callout_path;
};
typedef std::vector<serial_service> serial_service_iterator;

// Candidates in order: USB CDC-ACM ttys (driver "cdc_acm" in sysfs) sorted
// by name, then the links to character devices in the port folder sorted by
// name. False (message printed) when sysfs cannot be read.
bool FindDevices(const port_search_roots& roots, serial_service_iterator* out);
// Keeps the first five candidates that fit a slot (at most 63 characters;
// a longer path is left out, never cut); returns bsdNumPaths.
int GetDevicePaths(const serial_service_iterator& services);

// Enumerates afresh below the given roots; refills the path table; 0..5, or -1.
int enumerate_ports(const port_search_roots& roots);
int get_num_ports();

// Opens slot index in raw mode (VMIN 0, VTIME 2); the descriptor or -1.
int open_port(int index);
// Points the path table at this one path (slot 0) and opens it; the
// descriptor, or -1 (also for an empty path or one that does not fit a slot).
// A link to a terminal whose own path does not fit opens the terminal it
// points at, as the enumeration lists it.
int open_port_path(const std::string& path);
// The errno of the last open_port that failed; 0 after one that succeeded.
int last_port_open_error();
// When a port could not be opened because of its permissions (EACCES or
// EPERM), the reason and the fix in one text naming the port's group (Debian
// gives serial ports to "dialout"); "" for any other error.
std::string port_permission_advice(const std::string& path, int error);
// Restores the settings found at opening and closes; no effect when closed.
int close_port();
// True between a successful open_port and close_port.
bool port_is_open();

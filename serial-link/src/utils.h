// Finding, opening and closing the device's serial ports.
#pragma once

#include <termios.h>
#include <string>
#include <vector>

enum {
    MAX_PORTS = 5,
    PORT_PATH_SIZE = 64,
};

extern char bsdDevicePaths[MAX_PORTS][PORT_PATH_SIZE];
extern int bsdNumPaths;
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
// The simulator's port folder in the user's data area ($XDG_DATA_HOME or ~/.local/share).
std::string default_ports_dir();

// One candidate serial device found by the enumeration, in the order it was found.
struct serial_service {
    std::string callout_path;
};
typedef std::vector<serial_service> serial_service_iterator;

bool FindDevices(const port_search_roots& roots, serial_service_iterator* out);
int GetDevicePaths(const serial_service_iterator& services);

// Enumerates afresh below the given roots; refills the path table; 0..5, or -1.
int enumerate_ports(const port_search_roots& roots);
int get_num_ports();

int open_port(int index);
int close_port();
// True between a successful open_port and close_port.
bool port_is_open();

// Finding the device's serial ports, opening one in raw mode, closing it.
//
// On Linux the device appears as a USB CDC-ACM port (/dev/ttyACMn). The
// device simulator publishes its pseudo-terminals as symbolic links in a
// folder of the user's data area; those are listed after the real ports.
#include "serial-link/utils.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "serial-link/link_diagnostics.h"
#include "serial-link/protocol.h"

char bsdDevicePaths[MAX_PORTS][PORT_PATH_SIZE];
int bsdNumPaths = 0;
int serial_device = -1;
struct termios oldtio;
struct termios newtio;
static int port_open_error = 0;

namespace {

std::string user_data_dir()
{
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = getenv("HOME");
    std::string base;
    if (home && home[0]) {
        base = home;
    } else {
        struct passwd* pw = getpwuid(getuid());
        if (pw && pw->pw_dir) base = pw->pw_dir;
    }
    return base + "/.local/share";
}

// Names of a folder's entries, sorted, without "." and "..". False when the
// folder cannot be read.
bool sorted_entries(const std::string& dir, std::vector<std::string>* names, int* error)
{
    names->clear();
    DIR* d = opendir(dir.c_str());
    if (!d) {
        *error = errno;
        return false;
    }
    while (struct dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        names->push_back(e->d_name);
    }
    closedir(d);
    std::sort(names->begin(), names->end());
    return true;
}

std::string last_component(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True when the tty's device is bound to the USB CDC-ACM driver. Virtual
// ttys (ptys, consoles) have no device link at all.
bool is_cdc_acm_tty(const std::string& tty_dir)
{
    std::string driver = tty_dir + "/device/driver";
    char* real = realpath(driver.c_str(), nullptr);
    if (!real) return false;
    bool match = last_component(real) == "cdc_acm";
    free(real);
    return match;
}

bool is_link_to_char_device(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    if (stat(path.c_str(), &st) != 0) return false;   // dangling
    return S_ISCHR(st.st_mode);
}

// A link in a deep home folder may not fit the path table; the terminal it
// points at (/dev/pts/N) always does. Other paths are kept as they are.
std::string path_that_fits(const std::string& path)
{
    if (path.size() < PORT_PATH_SIZE || !is_link_to_char_device(path)) return path;
    char* target = realpath(path.c_str(), nullptr);
    const std::string fitting = target ? target : path;
    free(target);
    return fitting;
}

}   // namespace

std::string maker_data_dir()
{
    return user_data_dir() + "/Tandrivel";
}

std::string default_ports_dir()
{
    return maker_data_dir() + "/ports";
}

port_search_roots default_port_search_roots()
{
    port_search_roots roots;
    roots.sysfs_tty = "/sys/class/tty";
    roots.dev_dir = "/dev";
    roots.ports_dir = default_ports_dir();
    return roots;
}

bool FindDevices(const port_search_roots& roots, serial_service_iterator* out)
{
    out->clear();

    std::vector<std::string> names;
    int error = 0;
    if (!sorted_entries(roots.sysfs_tty, &names, &error)) {
        link_diagnostic("[utils] ERROR: FindDevices - cannot list %s - %s(%d).\n", roots.sysfs_tty.c_str(),
                        strerror(error), error);
        return false;
    }
    for (const std::string& name : names) {
        if (is_cdc_acm_tty(roots.sysfs_tty + "/" + name)) out->push_back(serial_service{roots.dev_dir + "/" + name});
    }

    // The simulator's folder is optional: missing or unreadable means no simulated ports.
    if (!roots.ports_dir.empty() && sorted_entries(roots.ports_dir, &names, &error)) {
        for (const std::string& name : names) {
            std::string path = roots.ports_dir + "/" + name;
            if (!is_link_to_char_device(path)) continue;
            out->push_back(serial_service{path_that_fits(path)});
        }
    }
    return true;
}

int GetDevicePaths(const serial_service_iterator& services)
{
    bsdNumPaths = 0;
    memset(bsdDevicePaths, 0, sizeof bsdDevicePaths);
    for (const serial_service& service : services) {
        if (bsdNumPaths >= MAX_PORTS) break;
        // A path cut to fit would name another file, or none: leave it out.
        if (service.callout_path.size() >= PORT_PATH_SIZE) continue;
        char* slot = bsdDevicePaths[bsdNumPaths];
        memcpy(slot, service.callout_path.c_str(), service.callout_path.size() + 1);
        ++bsdNumPaths;
    }
    return bsdNumPaths;
}

int enumerate_ports(const port_search_roots& roots)
{
    serial_service_iterator services;
    if (!FindDevices(roots, &services)) return -1;
    return GetDevicePaths(services);
}

int get_num_ports()
{
    return enumerate_ports(default_port_search_roots());
}

static int fail_open(const char* what, const char* path, int fd)
{
    int error = errno;
    port_open_error = error;
    link_diagnostic("[utils] ERROR: open-port - %s %s - %s(%d).\n", what, path, strerror(error), error);
    if (fd >= 0) close(fd);
    serial_device = -1;
    return -1;
}

int open_port(int index)
{
    if (index < 0 || index >= bsdNumPaths || index >= MAX_PORTS) {
        link_diagnostic("[utils] ERROR: open-port - invalid argument.\n");
        port_open_error = EINVAL;
        return -1;
    }
    if (serial_device >= 0) close_port();

    const char* path = bsdDevicePaths[index];
    // Non-blocking so that the open does not wait for carrier.
    int fd = open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    serial_device = fd;
    if (fd < 0) return fail_open("open FAILED", path, -1);

    // Back to blocking reads, bounded by VMIN/VTIME below.
    if (fcntl(fd, F_SETFL, 0) == -1) return fail_open("clearing O_NONBLOCK", path, fd);
    if (tcgetattr(fd, &oldtio) == -1) return fail_open("getting tty attributes", path, fd);

    newtio = oldtio;
    cfmakeraw(&newtio);
    newtio.c_cflag |= CLOCAL | CREAD;
    newtio.c_cflag &= ~CRTSCTS;
    newtio.c_cc[VMIN] = 0;
    newtio.c_cc[VTIME] = 2;   // a read returns 0 after 0.2 s of silence
    if (tcsetattr(fd, TCSANOW, &newtio) == -1) return fail_open("setting tty attributes", path, fd);
    if (tcflush(fd, TCIOFLUSH) == -1) return fail_open("tcflush FAILED", path, fd);

    serial_link_set_lost(false);
    port_open_error = 0;
    return serial_device;
}

int last_port_open_error()
{
    return port_open_error;
}

std::string port_permission_advice(const std::string& path, int error)
{
    if (error != EACCES && error != EPERM) return "";
    std::string group = "dialout";
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        if (struct group* g = getgrgid(info.st_gid)) group = g->gr_name;
    }
    return "Permission denied opening " + path + ": the port belongs to the group " + group +
           ". Add your account to it (sudo adduser $USER " + group + ") and log in again.";
}

int open_port_path(const std::string& given)
{
    const std::string path = path_that_fits(given);
    if (path.empty() || path.size() >= PORT_PATH_SIZE) {
        port_open_error = path.empty() ? ENOENT : ENAMETOOLONG;
        return -1;
    }
    memset(bsdDevicePaths, 0, sizeof bsdDevicePaths);
    memcpy(bsdDevicePaths[0], path.c_str(), path.size() + 1);
    bsdNumPaths = 1;
    return open_port(0);
}

int close_port()
{
    if (serial_device < 0) return 0;
    tcsetattr(serial_device, TCSANOW, &oldtio);
    int result = close(serial_device);
    serial_device = -1;
    return result;
}

bool port_is_open()
{
    return serial_device >= 0;
}

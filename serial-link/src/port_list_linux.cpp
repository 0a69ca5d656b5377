// The device's ports on Linux: USB CDC-ACM ttys found in sysfs (/dev/ttyACMn),
// then the simulator's links to its pseudo-terminals in the port folder. The
// chooser names slot i "COM<i+1>".
#include <dirent.h>
#include <errno.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "port_platform.h"
#include "serial-link/link_diagnostics.h"
#include "serial-link/utils.h"

namespace {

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

}   // namespace

std::string platform_user_data_dir()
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

// A link in a deep home folder may not fit the path table; the terminal it
// points at (/dev/pts/N) always does. Other paths are kept as they are.
std::string platform_port_path(const std::string& path)
{
    if (path.size() < PORT_PATH_SIZE || !is_link_to_char_device(path)) return path;
    char* target = realpath(path.c_str(), nullptr);
    const std::string fitting = target ? target : path;
    free(target);
    return fitting;
}

std::string platform_port_label(int index)
{
    return "COM" + std::to_string(index + 1);
}

bool platform_is_port_label(const std::string& name)
{
    return name.size() > 3 && name.compare(0, 3, "COM") == 0 &&
           name.find_first_not_of("0123456789", 3) == std::string::npos;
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
            out->push_back(serial_service{platform_port_path(path)});
        }
    }
    return true;
}

// The group advice is right only when the port's group may read and write
// it; a port that only its owner (or nobody) may use is refused by its
// permissions, which no group membership changes.
std::string port_permission_advice(const std::string& path, int error)
{
    if (error != EACCES && error != EPERM) return "";
    const std::string refused = "Permission denied opening " + path + ": ";
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return refused + "the port belongs to the group dialout. Add your account to it (sudo adduser $USER dialout) "
                         "and log in again.";
    const struct group* g = getgrgid(info.st_gid);
    const std::string group = g ? g->gr_name : "dialout";
    if ((info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP))
        return refused + "the port belongs to the group " + group + ". Add your account to it (sudo adduser $USER " +
               group + ") and log in again.";
    const struct passwd* owner = getpwuid(info.st_uid);
    return refused + "the port's permissions forbid it (it belongs to " +
           (owner ? owner->pw_name : std::to_string(info.st_uid)) + ", group " + group +
           "). Only an administrator can change them.";
}

#include "port.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "device_tree.h"
#include "serial-link/whole_number.h"

namespace {

const char kLinkPrefix[] = "ovq-sim-";

// Links of simulators that were killed without cleaning up would otherwise
// show as ports, possibly pointing at a pseudo-terminal another program now
// uses. Each link carries the pid of its simulator: remove those whose
// process is gone.
void remove_links_of_dead_simulators(const std::string& port_dir)
{
    DIR* dir = opendir(port_dir.c_str());
    if (!dir) return;
    const size_t prefix_length = sizeof kLinkPrefix - 1;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (strncmp(name, kLinkPrefix, prefix_length) != 0) continue;
        long long pid = 0;
        if (!parse_whole_number(name + prefix_length, WHOLE_NUMBER_FIELD, 1, LONG_MAX, &pid)) continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string path = port_dir + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(path.c_str());
    }
    closedir(dir);
}

}   // namespace

bool device_port::open_link(const std::string& port_dir, std::string* error)
{
    close_link();
    auto fail = [&](const char* what) {
        *error = std::string(what) + ": " + strerror(errno);
        close_link();
        return false;
    };
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return fail("posix_openpt");
    if (grantpt(master_) != 0) return fail("grantpt");
    if (unlockpt(master_) != 0) return fail("unlockpt");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) return fail("ptsname");

    // Raw mode on the master applies to the terminal side: no echo, no line editing.
    struct termios tio;
    if (tcgetattr(master_, &tio) != 0) return fail("tcgetattr");
    cfmakeraw(&tio);
    if (tcsetattr(master_, TCSANOW, &tio) != 0) return fail("tcsetattr");
    // The master stays blocking; the server reads it once poll says there is data.

    // Without a watch the master's hang-up alone tells that a client left.
    clients_.watch(name);

    if (!make_host_dirs(port_dir, 0700)) return fail(("port folder " + port_dir).c_str());
    remove_links_of_dead_simulators(port_dir);
    std::string link = port_dir + "/" + kLinkPrefix + std::to_string(getpid());
    unlink(link.c_str());   // a stale link of an earlier process with our pid
    if (symlink(name, link.c_str()) != 0) return fail(("link " + link).c_str());
    link_path_ = link;
    return true;
}

void device_port::close_link()
{
    if (!link_path_.empty()) {
        unlink(link_path_.c_str());
        link_path_.clear();
    }
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
    clients_.stop();
}


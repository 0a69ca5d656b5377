#include "port.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "device_tree.h"

bool device_port::open_link(const std::string& port_dir, std::string* error) {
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
    // The master stays blocking: the server waits for requests in read(),
    // which only wakes for data (poll would also wake each time the client
    // flushes its input, before every request).

    terminal_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (terminal_ < 0) return fail("open terminal side");

    if (!make_host_dirs(port_dir, 0700)) return fail(("port folder " + port_dir).c_str());
    std::string link = port_dir + "/ovq-sim-" + std::to_string(getpid());
    unlink(link.c_str());  // a stale link of an earlier process with our pid
    if (symlink(name, link.c_str()) != 0) return fail(("link " + link).c_str());
    link_path_ = link;
    return true;
}

void device_port::close_link() {
    if (!link_path_.empty()) {
        unlink(link_path_.c_str());
        link_path_.clear();
    }
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
    if (terminal_ >= 0) {
        close(terminal_);
        terminal_ = -1;
    }
}

void device_port::discard_unread() {
    if (terminal_ >= 0) tcflush(terminal_, TCIFLUSH);
}

// A port that this thread may not open, as a serial port looks to an account
// outside its group: while a refused_port lives, the terminal behind `path`
// has no permission bits, and a test process running as root loses the
// capabilities that pass over permission bits (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH) from its effective set. open() then fails with EACCES
// as it does for an unprivileged user, while the path can still be looked up
// and stat'ed. Capabilities belong to the calling thread only: the simulator
// and the process's other threads are not affected. Everything is put back
// at the end of the scope.
#pragma once

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

class refused_port {
public:
    explicit refused_port(const std::string& path) : path_(path)
    {
        struct stat info;
        if (stat(path_.c_str(), &info) != 0) return;
        mode_ = info.st_mode & 07777;
        if (chmod(path_.c_str(), 0) != 0) return;
        changed_ = true;
        // Two kernel calls; the test needs nothing more of a capability library.
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~refused_port()
    {
        if (dropped_ && syscall(SYS_capset, &header_, saved_) != 0) {
        }
        if (changed_ && chmod(path_.c_str(), mode_) != 0) {
        }
    }
    refused_port(const refused_port&) = delete;
    refused_port& operator=(const refused_port&) = delete;

    // The port's permissions could be taken away.
    bool active() const { return changed_; }

private:
    std::string path_;
    mode_t mode_ = 0;
    bool changed_ = false;
    bool dropped_ = false;
    __user_cap_header_struct header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
};

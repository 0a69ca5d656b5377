// The descriptor behind the link's open port, for Linux tests that watch the
// terminal from outside the link library (hang-ups, termios, descriptor
// flags). The link keeps it to itself; /proc/self/fd shows it.
#pragma once

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "serial-link/utils.h"

// The descriptor this process has open on the device of path table slot 0,
// leaving out the test's own descriptors in `others`; -1 when none.
inline int link_port_descriptor(const std::vector<int>& others = {})
{
    char* device = realpath(bsdDevicePaths[0], nullptr);
    if (!device) return -1;
    const std::string wanted = device;
    free(device);
    int found = -1;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (const struct dirent* entry = readdir(dir)) {
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] == '.' || std::find(others.begin(), others.end(), fd) != others.end()) continue;
            char target[PATH_MAX];
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            if (n <= 0) continue;
            target[n] = '\0';
            if (wanted == target && fd != dirfd(dir)) found = fd;
        }
        closedir(dir);
    }
    return found;
}

// The file guards on POSIX systems: descriptors opened without blocking,
// fstat, access.
#include "file_guards.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "serial-link/regular_file.h"

namespace {

// Reads fd until its end or until more than limit bytes came.
bool read_up_to(int fd, size_t limit, std::string* content, std::string* reason)
{
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt the read before a byte came; that is no failure, so the read is
        // repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *reason = std::strerror(errno);
            return false;
        }
        if (n == 0) return true;
        content->append(buffer, static_cast<size_t>(n));
        // Stopping here still returns true. The content may then exceed the limit by up to one
        // buffer, and the caller's size check turns that into the refusal: with a limit of 10000,
        // a first read of 16384 bytes ends the loop.
        if (content->size() > limit) return true;
    }
}

}   // namespace

// *content may be used only after true: a read that fails midway leaves the bytes that came before
// it.
bool read_bounded_file(const std::string& path, size_t limit, const char* too_large, std::string* content,
                       std::string* reason)
{
    content->clear();
    if (path == STANDARD_STREAM_PATH) {
        if (!read_up_to(STDIN_FILENO, limit, content, reason)) return false;
    } else {
        *reason = regular_file_refusal(path, false);
        if (!reason->empty()) return false;
        // Not blocking: a FIFO put in the file's place meanwhile is refused, not waited for.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            *reason = std::strerror(errno);
            return false;
        }
        *reason = open_file_refusal(fd);
        struct stat st;
        // A file already too large is refused before a byte is read. Its size may still grow
        // afterwards, so the bytes read are counted as well.
        if (reason->empty() && ::fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) > limit) {
            ::close(fd);
            *reason = too_large;
            return false;
        }
        const bool read = reason->empty() && read_up_to(fd, limit, content, reason);
        ::close(fd);
        if (!read) return false;
    }
    // Standard input has no size to ask for beforehand, so this is the only limit check it gets.
    if (content->size() > limit) {
        content->clear();
        *reason = too_large;
        return false;
    }
    return true;
}

std::string save_target_refusal(const std::string& path)
{
    const std::string refusal = regular_file_refusal(path, true);
    if (!refusal.empty()) return refusal;
    std::string target = path;
    struct stat st;
    // lstat looks at the link itself, where stat would follow it. A save replaces the file the
    // link names, so that file's folder is the one to check: for /home/x.cfg linked to /data/x.cfg
    // it is /data.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) target = resolved;
    }
    const size_t slash = target.rfind('/');
    // "a.cfg" gives ".", "/a.cfg" gives "/" and "/data/a.cfg" gives "/data".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string refusal_of_folder = folder_refusal(folder);
    return refusal_of_folder.empty() ? "" : "its folder " + folder + ": " + refusal_of_folder;
}

std::string folder_refusal(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
    // Putting a new file into a folder takes both permissions: writing to change its entries, and
    // searching to reach them.
    if (::access(path.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return "";
}

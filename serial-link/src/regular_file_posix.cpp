// Regular files on POSIX systems: lstat follows what a name is, stat what a link ends at.
#include "serial-link/regular_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

// Returns an empty string for a regular file, otherwise a predicate such as "is a FIFO, not a
// regular file" that the caller puts a name in front of. Both the check by name and the check by
// descriptor end here.
std::string kind_refusal(mode_t mode)
{
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "is a folder, not a regular file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

}   // namespace

std::string regular_file_refusal(const std::string& path, bool absent_ok)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT && absent_ok) return "";
        return std::strerror(errno);
    }
    // lstat succeeds on a link whose target is missing, so the target gets a second look.
    // absent_ok has no say there: a dangling link is refused either way.
    if (S_ISLNK(st.st_mode)) {
        if (::stat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return "is a link to nothing";
            if (errno == ELOOP) return "is a link loop";
            return std::strerror(errno);
        }
    }
    return kind_refusal(st.st_mode);
}

std::string open_file_refusal(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    return kind_refusal(st.st_mode);
}

// Replacing a settings file whole on POSIX systems: mkstemp beside the
// target, fsync, rename over it, fsync of the folder.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "file_replace.h"
#include "settings/save_leftovers.h"

namespace {

// Writes all of data to fd; false on any error.
bool write_all(int fd, const char* data, size_t size)
{
    // write may take fewer bytes than asked, so the loop goes on with the rest.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // Interrupted before any byte was taken: the same piece is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "a.ini" gives ".", "/a.ini" gives "/" and "/etc/a.ini" gives "/etc".
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode of a new settings file: the existing file's, else what fopen would give.
mode_t file_mode_for(const std::string& target)
{
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    // umask can only be read by setting it, so it is set to 0 and put back at once. A mask of 022
    // gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}   // namespace

std::string replacement_target(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link that cannot be resolved, such as one to a file that does not exist, falls through
        // to the path itself.
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) return resolved;
    }
    return path;
}

bool save_atomically(const std::string& target, const std::string& text, std::string* error)
{
    auto failed = [error](int code) {
        if (error) *error = std::strerror(code);
        return false;
    };
    const std::string folder = folder_of(target);
    remove_save_leftovers(folder, std::time(nullptr));
    // The temporary file has to be in the target's folder because rename does not work across file
    // systems. "conf/a.ini" gives "conf/.a.ini.XXXXXX".
    std::string temp = folder + "/." + base_of(target) + ".XXXXXX";
    if (temp.size() >= PATH_MAX) return failed(ENAMETOOLONG);
    // mkstemp replaces the six X in place, so it needs a writable, zero-terminated buffer.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return failed(errno);
    temp = name.data();

    int code = 0;
    // mkstemp creates the file for its owner alone, so the mode is set here. The fsync must come
    // before the rename, or a crash could leave the target's name on incomplete data. The chain
    // stops at the first failure, whose errno is kept.
    if (::fchmod(fd, file_mode_for(target)) != 0 || !write_all(fd, text.data(), text.size()) || ::fsync(fd) != 0)
        code = errno;
    // The descriptor is closed in every case; its error counts only when no earlier step failed.
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && ::rename(temp.c_str(), target.c_str()) != 0) code = errno;
    if (code != 0) {
        ::unlink(temp.c_str());
        return failed(code);
    }
    // Make the rename itself durable; the new file is complete either way.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

int remove_save_leftovers(const std::string& folder, time_t now)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const int dir_fd = ::dirfd(dir);
    int removed = 0;
    while (const struct dirent* entry = ::readdir(dir)) {
        if (!is_save_leftover_name(entry->d_name)) continue;
        struct stat st;
        // Does not follow links, so a symbolic link is judged as itself and skipped below.
        if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        // A young file may belong to a save that another process is still running.
        if (now - st.st_mtime < SAVE_LEFTOVER_MIN_AGE_SECONDS) continue;
        if (::unlinkat(dir_fd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

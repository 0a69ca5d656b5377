// Regular files on Windows: what the file system says of a name (a folder,
// a device such as NUL or COM1, a link to nothing), through std::filesystem.
#include "serial-link/regular_file.h"

#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "serial-link/system_shims.h"

namespace {

std::string kind_refusal(std::filesystem::file_type type)
{
    switch (type) {
    case std::filesystem::file_type::regular: return "";
    case std::filesystem::file_type::directory: return "is a folder, not a regular file";
    case std::filesystem::file_type::fifo: return "is a FIFO, not a regular file";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character: return "is a device, not a regular file";
    case std::filesystem::file_type::socket: return "is a socket, not a regular file";
    // Takes in a missing name and an unknown type as well, so whatever is not positively a regular
    // file is refused.
    default: return "is not a regular file";
    }
}

}   // namespace

std::string regular_file_refusal(const std::string& path, bool absent_ok)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path name = file_path(path);
    const fs::file_status own = fs::symlink_status(name, error);
    // Tested before error, since a missing name may set error too: the other order could refuse it
    // even when absent_ok is true.
    if (own.type() == fs::file_type::not_found) return absent_ok ? "" : std::strerror(ENOENT);
    if (error) return error.message();
    if (own.type() != fs::file_type::symlink) return kind_refusal(own.type());
    // Follows the link and judges what it ends at. A missing target is refused even with
    // absent_ok, which covers only a name that does not exist itself.
    const fs::file_status target = fs::status(name, error);
    if (target.type() == fs::file_type::not_found) return "is a link to nothing";
    if (error) return error.message();
    return kind_refusal(target.type());
}

std::string open_file_refusal(int fd)
{
    struct _stat64 st;
    if (::_fstat64(fd, &st) != 0) return std::strerror(errno);
    // These mode flags are separate bits in the Microsoft runtime, so a plain AND tells them
    // apart. A pipe has none of the three and gets the general refusal.
    if (st.st_mode & _S_IFREG) return "";
    if (st.st_mode & _S_IFDIR) return "is a folder, not a regular file";
    if (st.st_mode & _S_IFCHR) return "is a device, not a regular file";
    return "is not a regular file";
}

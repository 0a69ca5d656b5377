// Regular files on Windows: the file system's own kinds (std::filesystem,
// names as UTF-16). A link (reparse point) is followed to what it names.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "serial-link/regular_file.h"
#include "serial-link/system_shims.h"

namespace fs = std::filesystem;

namespace {

std::string kind_refusal(fs::file_type type)
{
    switch (type) {
    case fs::file_type::regular: return "";
    case fs::file_type::directory: return "is a folder, not a regular file";
    case fs::file_type::fifo: return "is a FIFO, not a regular file";
    case fs::file_type::character:
    case fs::file_type::block: return "is a device, not a regular file";
    case fs::file_type::socket: return "is a socket, not a regular file";
    default: return "is not a regular file";
    }
}

}   // namespace

std::string regular_file_refusal(const std::string& path, bool absent_ok)
{
    const fs::path name = file_path(path);
    std::error_code ec;
    const fs::file_status own = fs::symlink_status(name, ec);
    if (ec || own.type() == fs::file_type::not_found) {
        if (own.type() == fs::file_type::not_found && absent_ok) return "";
        return ec ? ec.message() : std::strerror(ENOENT);
    }
    if (own.type() != fs::file_type::symlink) return kind_refusal(own.type());
    const fs::file_status target = fs::status(name, ec);
    if (target.type() == fs::file_type::not_found) return "is a link to nothing";
    if (ec) return ec.message();
    return kind_refusal(target.type());
}

std::string open_file_refusal(int fd)
{
    struct _stat64 st;
    if (::_fstat64(fd, &st) != 0) return std::strerror(errno);
    if ((st.st_mode & _S_IFMT) == _S_IFREG) return "";
    if ((st.st_mode & _S_IFMT) == _S_IFDIR) return "is a folder, not a regular file";
    if ((st.st_mode & _S_IFMT) == _S_IFCHR) return "is a device, not a regular file";
    if ((st.st_mode & _S_IFMT) == _S_IFIFO) return "is a FIFO, not a regular file";
    return "is not a regular file";
}

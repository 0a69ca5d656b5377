// The file guards on Windows: std::filesystem with UTF-16 names, and C
// streams opened through open_file. Windows has no FIFOs or device nodes in
// its folders; links are followed as on POSIX.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "file_guards.h"
#include "serial-link/regular_file.h"
#include "serial-link/system_shims.h"

namespace fs = std::filesystem;

namespace {

// Reads the stream until its end or until more than limit bytes came.
bool read_up_to(std::FILE* file, size_t limit, std::string* content, std::string* reason)
{
    char buffer[16384];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, file);
        // What came is appended before an error is looked for, so a piece cut short by the end of
        // the file is kept.
        content->append(buffer, n);
        if (content->size() > limit) return true;
        // fread fills the whole buffer unless the end or an error stopped it, so a short count is
        // the only case in which ferror has to tell the two apart. A file of exactly 16384 bytes
        // takes a second call, which returns 0.
        if (n < sizeof buffer) {
            if (std::ferror(file)) {
                *reason = std::strerror(errno);
                return false;
            }
            return true;
        }
    }
}

}   // namespace

bool read_bounded_file(const std::string& path, size_t limit, const char* too_large, std::string* content,
                       std::string* reason)
{
    content->clear();
    if (path == STANDARD_STREAM_PATH) {
        // In text mode the C runtime would turn CR LF into LF and take Ctrl-Z for the end. Binary
        // mode keeps the bytes as they are, as "rb" does for a named file.
        _setmode(_fileno(stdin), _O_BINARY);
        if (!read_up_to(stdin, limit, content, reason)) return false;
    } else {
        *reason = regular_file_refusal(path, false);
        if (!reason->empty()) return false;
        std::error_code ec;
        const uintmax_t size = fs::file_size(file_path(path), ec);
        // When the size cannot be had, nothing is refused here: opening the file then gives the
        // reason, and the count of the bytes read still keeps the limit.
        if (!ec && size > limit) {
            *reason = too_large;
            return false;
        }
        std::FILE* file = open_file(path, "rb");
        if (!file) {
            *reason = std::strerror(errno);
            return false;
        }
        const bool read = read_up_to(file, limit, content, reason);
        std::fclose(file);
        if (!read) return false;
    }
    // This catches standard input, whose size is not known beforehand, and a file that grew after
    // its size was taken.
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
    std::error_code ec;
    fs::path target = file_path(path);
    // symlink_status describes the link itself and does not follow it. The folder checked below
    // must be that of the file the link names, since that is where the save takes place.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }
    fs::path folder = target.parent_path();
    // A bare name such as "a.cfg" has an empty parent path, which stands for the current folder.
    if (folder.empty()) folder = fs::path(L".");
    // The name goes back to UTF-8 because folder_refusal and the message both take it in that
    // form.
    const std::string name = utf8_file_name(folder);
    const std::string refusal_of_folder = folder_refusal(name);
    return refusal_of_folder.empty() ? "" : "its folder " + name + ": " + refusal_of_folder;
}

std::string folder_refusal(const std::string& path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(file_path(path), ec);
    if (ec) return ec.message();
    // A missing folder is refused either way: through ec above, or here because its status is not
    // that of a directory.
    if (!fs::is_directory(status)) return std::strerror(ENOTDIR);
    if (_waccess(file_path(path).c_str(), 2) != 0) return std::strerror(errno);   // 2: may be written
    return "";
}

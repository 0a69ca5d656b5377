// The system shims on POSIX systems: the calls as they are.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "serial-link/regular_file.h"
#include "serial-link/system_shims.h"

// Thin forwarding to the C library and POSIX for wiping, time, file names and streams; names pass
// through as plain bytes. The private append open does more: it checks the name, opens, then
// checks what was actually opened before handing out a stream.
void wipe_memory(void* bytes, size_t size)
{
    explicit_bzero(bytes, size);
}

bool local_time(std::time_t when, std::tm* out)
{
    if (localtime_r(&when, out)) return true;
    *out = std::tm{};
    return false;
}

bool utc_time(std::time_t when, std::tm* out)
{
    if (gmtime_r(&when, out)) return true;
    *out = std::tm{};
    return false;
}

long process_id()
{
    return static_cast<long>(getpid());
}

std::filesystem::path file_path(const std::string& utf8_name)
{
    return std::filesystem::path(utf8_name);   // the system takes the bytes as they are
}

std::string utf8_file_name(const std::filesystem::path& path)
{
    return path.string();
}

std::FILE* open_file(const std::string& utf8_name, const char* mode)
{
    return std::fopen(utf8_name.c_str(), mode);
}

std::FILE* open_private_for_append(const std::string& utf8_name, std::string* refusal)
{
    *refusal = regular_file_refusal(utf8_name, true);
    if (!refusal->empty()) return nullptr;
    // O_NONBLOCK keeps the open from hanging, for example on a FIFO without a reader; it is
    // cleared below once the descriptor has passed its check. 0600 applies only when the file is
    // created.
    const int fd =
        ::open(utf8_name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        *refusal = strerror(errno);
        return nullptr;
    }
    std::FILE* file = nullptr;
    if (!(*refusal = open_file_refusal(fd)).empty() || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !(file = fdopen(fd, "a"))) {
        // An empty refusal here means fcntl or fdopen failed. errno is read before close, which
        // may change it.
        if (refusal->empty()) *refusal = strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return file;
}

std::FILE* open_memory_stream(std::string& bytes)
{
    // The stream reads the string's own buffer, so bytes must outlive it and not be resized
    // meanwhile.
    return bytes.empty() ? nullptr : ::fmemopen(&bytes[0], bytes.size(), "rb");
}

void keep_running_past_file_size_limit()
{
    ::signal(SIGXFSZ, SIG_IGN);
}

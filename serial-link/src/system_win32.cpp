// The system shims on Windows. File names go to the system as UTF-16.
#include <windows.h>

#include <errno.h>
#include <stdio.h>
#include <time.h>

#include <cstring>

#include "serial-link/regular_file.h"
#include "serial-link/system_shims.h"
#include "serial-link/win32_text.h"

// Converts names between UTF-8 and UTF-16 at the system boundary and covers wiping, time, process
// id and streams with Windows calls. The path and open functions go through the two converters, so
// callers handle only UTF-8.
std::wstring utf8_to_wide(const std::string& utf8)
{
    if (utf8.empty()) return std::wstring();
    // The first call only measures, the second fills. The length is passed explicitly, so n counts
    // no terminator: the two bytes of "é" give n = 1. A failed measurement gives an empty string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
    return out;
}

void wipe_memory(void* bytes, size_t size)
{
    SecureZeroMemory(bytes, size);
}

bool local_time(std::time_t when, std::tm* out)
{
    // The Windows form takes the result first and returns 0 on success, the reverse of
    // localtime_r.
    if (localtime_s(out, &when) == 0) return true;
    *out = std::tm{};
    return false;
}

bool utc_time(std::time_t when, std::tm* out)
{
    if (gmtime_s(out, &when) == 0) return true;
    *out = std::tm{};
    return false;
}

long process_id()
{
    return static_cast<long>(GetCurrentProcessId());
}

std::filesystem::path file_path(const std::string& utf8_name)
{
    return std::filesystem::path(utf8_to_wide(utf8_name));
}

std::string utf8_file_name(const std::filesystem::path& path)
{
    const std::wstring& w = path.native();
    if (w.empty()) return std::string();
    // Measured and then filled, as in utf8_to_wide; a failure gives an empty name.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::FILE* open_file(const std::string& utf8_name, const char* mode)
{
    return _wfopen(utf8_to_wide(utf8_name).c_str(), utf8_to_wide(mode).c_str());
}

std::FILE* open_private_for_append(const std::string& utf8_name, std::string* refusal)
{
    *refusal = regular_file_refusal(utf8_name, true);
    if (!refusal->empty()) return nullptr;
    // The user's data area is private to the user by its inherited access
    // rules; "N": not inherited by programs started later.
    std::FILE* file = _wfopen(utf8_to_wide(utf8_name).c_str(), L"abN");
    // errno is that of the failed _wfopen; a refusal by the name check has already returned above.
    if (!file) *refusal = std::strerror(errno);
    return file;
}

std::FILE* open_memory_stream(std::string& bytes)
{
    if (bytes.empty()) return nullptr;
    wchar_t folder[MAX_PATH], name[MAX_PATH];
    // With 0 as its number GetTempFileNameW picks a unique name and creates the file, which the
    // open below then truncates and reuses.
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"ovq", 0, name)) return nullptr;
    // "T": kept in memory where it can be, "D": gone when closed.
    std::FILE* file = _wfopen(name, L"w+bTD");
    if (!file) return nullptr;
    // The stream holds a copy, so later changes to bytes do not reach it. The seek puts reading at
    // the start and is also required between writing and reading on one stream.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

void keep_running_past_file_size_limit() {}

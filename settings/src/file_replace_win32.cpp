// Replacing a settings file whole on Windows: a new temporary file beside the
// target, FlushFileBuffers, then MoveFileExW(MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH) over it (a plain rename refuses an existing
// target). Names go to the system as UTF-16.
#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>

#include "file_replace.h"
#include "serial-link/win32_text.h"
#include "settings/save_leftovers.h"

namespace {

// Replaces a settings file by writing a randomly named temporary file beside it, flushing it and
// moving it over the target. save_atomically first lets remove_save_leftovers sweep the folder,
// which deletes only ordinary files that are old enough and owned by this user. Paths arrive as
// UTF-8 and are widened for the system calls. A failed step is kept as an error code until
// system_reason puts it into words.
size_t last_separator(const std::string& path)
{
    return path.find_last_of("/\\");
}

std::string folder_of(const std::string& path)
{
    const size_t slash = last_separator(path);
    if (slash == std::string::npos) return ".";
    // A root keeps its separator: "C:/a.ini" gives "C:/", since "C:" alone would mean the current
    // folder of that drive.
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::string base_of(const std::string& path)
{
    const size_t slash = last_separator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Six letters or digits, as mkstemp would put them.
std::string random_suffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Static, so that a retry continues the sequence; a new seed within the same clock tick would
    // repeat the name just refused. The process id sets apart programs started in the same tick.
    static std::mt19937 generator(static_cast<unsigned>(GetTickCount64() ^ GetCurrentProcessId()));
    std::string suffix;
    // sizeof counts the terminating zero, which must not be drawn: the index runs from 0 to 61.
    for (int i = 0; i < 6; ++i) suffix += letters[generator() % (sizeof letters - 1)];
    return suffix;
}

bool write_all(HANDLE file, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        // WriteFile takes a 32-bit length, so the text goes out in pieces of at most 1 MiB; 2.5
        // MiB take three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 20));
        // A call that writes nothing counts as a failure, or the loop would not end.
        if (!WriteFile(file, text.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// Whether the file's owner is the user this process runs as.
bool owned_by_this_user(const std::wstring& path)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // owner points into descriptor, so descriptor may be freed only after the comparison.
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    // Stays false when the token cannot be opened or read; the sweep then leaves the file alone.
    bool same = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        unsigned char buffer[256];
        DWORD size = 0;
        if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
            same = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) != 0;
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return same;
}

std::time_t unix_time(const FILETIME& time)
{
    // Joins the two 32-bit halves. 116444736010000000 ticks are 11644473601 seconds since 1601,
    // which gives Unix time 1.
    const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<std::time_t>(ticks / 10000000ULL - 11644473600ULL);   // 100 ns since 1601
}

}   // namespace

std::string replacement_target(const std::string& path)
{
    return path;   // links to settings files are no Windows habit: the path itself is replaced
}

// The text of a Windows error code.
std::string system_reason(DWORD code)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer; LocalFree releases it. On failure n is 0, and the text falls back to the bare
    // number at the end.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason(text ? text : L"", n);
    LocalFree(text);
    // System messages end with a full stop and a line break, which would disturb a sentence built
    // around them.
    while (!reason.empty() && (reason.back() == L'\r' || reason.back() == L'\n' || reason.back() == L'.'))
        reason.pop_back();
    // The first call only measures. With an explicit length no terminator is counted, so size is
    // exactly the length of out.
    const int size = WideCharToMultiByte(CP_UTF8, 0, reason.data(), static_cast<int>(reason.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, reason.data(), static_cast<int>(reason.size()), &out[0], size, nullptr,
                            nullptr);
    return out.empty() ? "error " + std::to_string(code) : out;
}

bool save_atomically(const std::string& target, const std::string& text, std::string* error)
{
    auto failed = [error](DWORD code) {
        if (error) *error = system_reason(code);
        return false;
    };
    const std::string folder = folder_of(target);
    remove_save_leftovers(folder, std::time(nullptr));
    // The current folder is left out of the name: "a.ini" gives ".a.ini." plus the suffix.
    const std::string prefix = (folder == "." ? std::string() : folder + "/") + "." + base_of(target) + ".";
    std::wstring temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temp = utf8_to_wide(prefix + random_suffix());
        // CREATE_NEW refuses an existing file, so no other file is overwritten. Only that refusal
        // leads to another name; any other error ends the save.
        file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return failed(GetLastError());
    }
    if (file == INVALID_HANDLE_VALUE) return failed(ERROR_FILE_EXISTS);
    DWORD code = 0;
    // The code is taken at once, before CloseHandle can change it.
    if (!write_all(file, text) || !FlushFileBuffers(file)) code = GetLastError();
    // The file was opened without sharing, so it must be closed before it can be moved.
    if (!CloseHandle(file) && code == 0) code = GetLastError();
    if (code == 0 &&
        !MoveFileExW(temp.c_str(), utf8_to_wide(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        code = GetLastError();
    if (code != 0) {
        // Deleting may set a new last error; the reported one is already in code.
        DeleteFileW(temp.c_str());
        return failed(code);
    }
    return true;
}

int remove_save_leftovers(const std::string& folder, time_t now)
{
    const std::wstring dir = utf8_to_wide(folder) + L"\\";
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((dir + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int removed = 0;
    do {
        const std::wstring name = entry.cFileName;
        // With length -1 the count includes the terminating zero: a name of 7 bytes gives n = 8,
        // hence n - 1.
        const int n = WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
        if (n > 1) WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, &utf8[0], n, nullptr, nullptr);
        // In a do-while loop, continue goes to the condition, so a skipped entry still moves the
        // search on.
        if (!is_save_leftover_name(utf8)) continue;
        // A regular file: no folder, no link (reparse point).
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
            continue;
        if (now - unix_time(entry.ftLastWriteTime) < SAVE_LEFTOVER_MIN_AGE_SECONDS) continue;
        const std::wstring path = dir + name;
        // Asked last, because it needs several system calls per file.
        if (!owned_by_this_user(path)) continue;
        if (DeleteFileW(path.c_str())) ++removed;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return removed;
}

// The password's sources on Windows: the console (CONIN$, CONOUT$) with
// ENABLE_ECHO_INPUT off, the line read as UTF-16 and kept as UTF-8; a
// password file in the user's own folders needs no mode check.
#include <windows.h>

#include "serial-link/system_shims.h"
#include "password_platform.h"
#include "serial-link/device_accounts.h"

terminal_password_result read_terminal_password(std::string* password, size_t max_length)
{
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return TERMINAL_NO_TERMINAL;
    DWORD saved = 0;
    if (!GetConsoleMode(in, &saved)) {
        CloseHandle(in);
        return TERMINAL_NO_TERMINAL;
    }
    // Line input is forced on so that the read returns after Enter, with the console handling
    // backspace. No return lies between here and the call that puts the saved mode back.
    SetConsoleMode(in, (saved | ENABLE_LINE_INPUT) & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    DWORD written = 0;
    if (out != INVALID_HANDLE_VALUE) WriteConsoleW(out, L"Password: ", 10, &written, nullptr);

    // Units are gathered as UTF-16 and converted together at the end, because a surrogate pair
    // arrives as two separate reads.
    std::wstring line;
    wchar_t c = 0;
    DWORD got = 0;
    bool ended = false;
    while (ReadConsoleW(in, &c, 1, &got, nullptr) && got == 1) {
        if (c == L'\n') {
            ended = true;
            break;
        }
        // Enter arrives as \r\n: the \r is dropped here and the \n ends the loop.
        if (c != L'\r') line.push_back(c);
    }
    c = 0;
    SetConsoleMode(in, saved);
    if (out != INVALID_HANDLE_VALUE) {
        WriteConsoleW(out, L"\r\n", 2, &written, nullptr);   // the line end that was not echoed
        CloseHandle(out);
    }
    CloseHandle(in);

    if (!line.empty()) {
        // The first call only measures. The length is passed explicitly, so n counts no
        // terminating null.
        const int n = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr,
                                          nullptr);
        if (n > 0) {
            std::string utf8(static_cast<size_t>(n), '\0');
            WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), &utf8[0], n, nullptr, nullptr);
            password->append(utf8);
            wipe_memory(&utf8[0], utf8.size());
        }
        wipe_memory(&line[0], line.size() * sizeof(wchar_t));
    }
    // The limit is in UTF-8 bytes, so it can be checked only after conversion: 600 letters "é" are
    // 600 units but 1200 bytes, too long for a limit of 1024.
    if (password->size() > max_length) {
        wipe_secret(*password);
        return TERMINAL_PASSWORD_TOO_LONG;
    }
    // Enter alone counts as a line read, with an empty password.
    return ended || !password->empty() ? TERMINAL_PASSWORD_READ : TERMINAL_NOTHING_ENTERED;
}

// With a constant false, password_from_file never refuses a file for its permissions here, and
// *reason stays unwritten.
bool password_file_open_to_others(const std::string&, std::string*)
{
    return false;
}

// What a password's source is on this platform (password_platform_posix.cpp,
// password_platform_win32.cpp): the terminal prompt without echo, and
// whether a password file is readable by others.
#pragma once

#include <cstddef>
#include <string>

enum terminal_password_result {
    TERMINAL_PASSWORD_READ,       // *password holds the line typed, without its line end
    TERMINAL_NO_TERMINAL,         // no terminal to ask at
    TERMINAL_NOTHING_ENTERED,     // the input ended before anything was typed
    TERMINAL_PASSWORD_TOO_LONG,   // more than max_length bytes (wiped; the rest of the line was read)
};

// Writes "Password: " to the terminal (POSIX: /dev/tty; Windows: the
// console) and reads one line from it with echo off, the line end still
// shown; then the terminal is put back as it was.
terminal_password_result read_terminal_password(std::string* password, size_t max_length);

// True, with *reason, when others than the file's owner may read or write
// the password file; false when it is private or the platform's files carry
// no such permissions (Windows: the user's folders are the user's own).
bool password_file_open_to_others(const std::string& path, std::string* reason);

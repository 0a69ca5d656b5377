// Asking for a password at the terminal without showing it: the platform's
// own way (terminal_password_posix.cpp: /dev/tty with echo off;
// terminal_password_win32.cpp: the console with echo input off).
#pragma once

#include <string>

enum terminal_password_result {
    TERMINAL_PASSWORD_READ,      // *password holds the line typed, without its line end
    TERMINAL_NO_TERMINAL,        // no terminal to ask at
    TERMINAL_NOTHING_ENTERED,    // the input ended before anything was typed
};

// Writes "Password: " to the terminal and reads one line from it with echo
// off (the line end is still shown), then puts the terminal back as it was.
terminal_password_result read_terminal_password(std::string* password);

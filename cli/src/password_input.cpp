/*
 * Fetches a password from a file, standard input or the terminal and hands it back without its
 * line end. A file goes through a permission check, a bounded read and a one-line check, in that
 * order, and a refusal is printed with the source it concerns. From the read onwards a refusal
 * also wipes the buffer, which may already hold password bytes. Prompting is left to
 * read_terminal_password, whose result becomes a message here.
 */
#include "password_input.h"

#include <cerrno>
#include <cstring>

#include "file_guards.h"
#include "messages.h"
#include "password_platform.h"
#include "serial-link/device_accounts.h"
#include "serial-link/regular_file.h"

namespace {

const char TOO_LONG[] = "is longer than one line of a password";

}   // namespace

bool password_from_file(const std::string& path, bool insecure_ok, std::string* password)
{
    const std::string subject = path == STANDARD_STREAM_PATH ? "the password from standard input" : path;
    std::string reason;
    if (path != STANDARD_STREAM_PATH && !insecure_ok && regular_file_refusal(path, false).empty() &&
        password_file_open_to_others(path, &reason)) {
        print_refusal(subject, reason);
        return false;
    }
    // One byte beyond the line: a line end that follows a full line still fits.
    if (!read_bounded_file(path, MAX_PASSWORD_LINE + 2, TOO_LONG, password, &reason)) {
        wipe_secret(*password);
        print_refusal(subject, reason);
        return false;
    }
    // rest is where the text after the first line end starts: "abc\r\n" gives end 3 and rest 5,
    // the size, so it is one line; "abc\n\n" gives rest 4 of 5 and is refused.
    const size_t end = password->find_first_of("\r\n");
    size_t rest = end;
    if (end != std::string::npos) {
        rest = end + 1;
        if ((*password)[end] == '\r' && rest < password->size() && (*password)[rest] == '\n') ++rest;
    }
    if (end != std::string::npos && rest < password->size()) reason = "holds more than one line";
    else if ((end == std::string::npos ? password->size() : end) > MAX_PASSWORD_LINE) reason = TOO_LONG;
    if (!reason.empty()) {
        wipe_secret(*password);
        print_refusal(subject, reason);
        return false;
    }
    if (end != std::string::npos) {
        // Shrinking a string need not clear the bytes it drops, so they are zeroed while still
        // inside it.
        std::memset(&(*password)[end], 0, password->size() - end);
        password->resize(end);
    }
    return true;
}

bool password_from_terminal(std::string* password)
{
    switch (read_terminal_password(password, MAX_PASSWORD_LINE)) {
    case TERMINAL_PASSWORD_READ: return true;
    case TERMINAL_NO_TERMINAL: print_error("no password file given and no terminal to ask for the password"); break;
    case TERMINAL_PASSWORD_TOO_LONG: print_error("the password is longer than one line"); break;
    case TERMINAL_NOTHING_ENTERED: print_error("no password was entered"); break;
    }
    return false;
}

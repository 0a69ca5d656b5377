#include "password_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_guards.h"
#include "messages.h"
#include "serial-link/device_accounts.h"
#include "serial-link/regular_file.h"

namespace {

const char TOO_LONG[] = "is longer than one line of a password";

// Others may read (or write) the file: the password is not the owner's alone.
bool open_to_others(const std::string& path, std::string* reason)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;   // the read says why
    if ((st.st_mode & (S_IROTH | S_IWOTH)) == 0) return false;
    *reason = "may be read or written by others (chmod o-rw, or --insecure-password-file)";
    return true;
}

}   // namespace

bool password_from_file(const std::string& path, bool insecure_ok, std::string* password)
{
    const std::string subject = path == STANDARD_STREAM_PATH ? "the password from standard input" : path;
    std::string reason;
    if (path != STANDARD_STREAM_PATH && !insecure_ok && regular_file_refusal(path, false).empty() &&
        open_to_others(path, &reason)) {
        print_refusal(subject, reason);
        return false;
    }
    // One byte beyond the line: a line end that follows a full line still fits.
    if (!read_bounded_file(path, MAX_PASSWORD_LINE + 2, TOO_LONG, password, &reason)) {
        wipe_secret(*password);
        print_refusal(subject, reason);
        return false;
    }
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
        std::memset(&(*password)[end], 0, password->size() - end);
        password->resize(end);
    }
    return true;
}

bool password_from_terminal(std::string* password)
{
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        print_error("no password file given and no terminal to ask for the password");
        return false;
    }
    struct termios saved;
    const bool is_terminal = ::tcgetattr(tty, &saved) == 0;
    if (is_terminal) {
        struct termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    const char prompt[] = "Password: ";
    if (::write(tty, prompt, sizeof prompt - 1) < 0) {
        // The prompt is a courtesy; reading goes on.
    }
    bool ok = true;
    bool too_long = false;
    char c;
    for (;;) {
        const ssize_t n = ::read(tty, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = !password->empty();
            break;
        }
        if (c == '\n') break;
        if (password->size() >= MAX_PASSWORD_LINE) {
            too_long = true;
            continue;   // the rest of the line is read and thrown away
        }
        password->push_back(c);
    }
    c = 0;
    if (!password->empty() && password->back() == '\r') password->pop_back();
    if (is_terminal) ::tcsetattr(tty, TCSAFLUSH, &saved);
    ::close(tty);
    if (too_long) {
        wipe_secret(*password);
        print_error("the password is longer than one line");
        return false;
    }
    if (!ok) print_error("no password was entered");
    return ok;
}

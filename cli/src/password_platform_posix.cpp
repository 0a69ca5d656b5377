// The password's sources on POSIX systems: /dev/tty with ECHO off and ECHONL
// on; a password file's mode bits.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "password_platform.h"
#include "serial-link/device_accounts.h"

terminal_password_result read_terminal_password(std::string* password, size_t max_length)
{
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return TERMINAL_NO_TERMINAL;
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
        if (password->size() >= max_length) {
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
        return TERMINAL_PASSWORD_TOO_LONG;
    }
    return ok ? TERMINAL_PASSWORD_READ : TERMINAL_NOTHING_ENTERED;
}

bool password_file_open_to_others(const std::string& path, std::string* reason)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;   // the read says why
    if ((st.st_mode & (S_IROTH | S_IWOTH)) == 0) return false;
    *reason = "may be read or written by others (chmod o-rw, or --insecure-password-file)";
    return true;
}

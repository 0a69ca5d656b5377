// The password prompt on POSIX systems: /dev/tty with ECHO off and ECHONL on.
#include <errno.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "terminal_password.h"

// Typed bytes are appended to *password, so it must come in empty: earlier content would also make
// an input that ended at once look like a typed line.
terminal_password_result read_terminal_password(std::string* password)
{
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return TERMINAL_NO_TERMINAL;
    struct termios saved;
    const bool is_terminal = ::tcgetattr(tty, &saved) == 0;
    if (is_terminal) {
        struct termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL shows the newline although ECHO is off, so later output starts on a fresh line.
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    const char prompt[] = "Password: ";
    if (::write(tty, prompt, sizeof prompt - 1) < 0) {
        // The prompt is a courtesy; reading goes on.
    }
    bool ok = true;
    char c;
    for (;;) {
        const ssize_t n = ::read(tty, &c, 1);
        // A signal can interrupt the read before a byte arrives; the read is then simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Input that ends without a newline still counts if something was typed.
            ok = !password->empty();
            break;
        }
        if (c == '\n') break;
        password->push_back(c);
    }
    c = 0;
    if (!password->empty() && password->back() == '\r') password->pop_back();
    if (is_terminal) ::tcsetattr(tty, TCSAFLUSH, &saved);
    ::close(tty);
    return ok ? TERMINAL_PASSWORD_READ : TERMINAL_NOTHING_ENTERED;
}

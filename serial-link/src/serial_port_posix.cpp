// The serial port on POSIX systems: a terminal device in raw mode (termios).
//
// A program has the port to itself: TIOCEXCL makes further opens fail with
// EBUSY, and since root may open an exclusive terminal all the same, an
// advisory flock(LOCK_EX) on it is taken too, as well-behaved serial programs
// do. The exclusive flag belongs to the terminal, not to the descriptor: it
// is cleared before closing, or it would outlive this program wherever
// another descriptor keeps the terminal open (a simulator's own handle).
#include "serial-link/serial_port.h"

#include "serial-link/posix/serial_port_descriptor.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

struct serial_port {
    int fd = -1;
    struct termios saved;   // the settings found at opening, put back on close
    bool exclusive = false;
    int failed_errno = 0;   // errno of the last call that failed, 0 after a good one
};

namespace {

serial_port* fail(serial_port* port, const char* what, int error, int* error_out, std::string* step)
{
    if (port->exclusive) ioctl(port->fd, TIOCNXCL);
    if (port->fd >= 0) close(port->fd);
    delete port;
    *error_out = error;
    *step = what;
    return nullptr;
}

long note_result(serial_port* port, long result)
{
    port->failed_errno = result < 0 ? errno : 0;
    return result;
}

}   // namespace

serial_port* serial_port_open(const std::string& name, int* error, std::string* step)
{
    serial_port* port = new serial_port;
    // Non-blocking so that the open does not wait for carrier.
    port->fd = open(name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (port->fd < 0) return fail(port, "open FAILED", errno, error, step);
    const int fd = port->fd;

    // Back to blocking reads, bounded by VMIN/VTIME below.
    if (fcntl(fd, F_SETFL, 0) == -1) return fail(port, "clearing O_NONBLOCK", errno, error, step);
    if (tcgetattr(fd, &port->saved) == -1) return fail(port, "getting tty attributes", errno, error, step);
    if (ioctl(fd, TIOCEXCL) == -1) return fail(port, "taking the port for this program", errno, error, step);
    port->exclusive = true;
    if (flock(fd, LOCK_EX | LOCK_NB) == -1) {
        const int e = errno;
        return fail(port, "locking the port", e == EWOULDBLOCK ? EBUSY : e, error, step);
    }

    struct termios raw = port->saved;
    cfmakeraw(&raw);
    cfsetispeed(&raw, B115200);
    cfsetospeed(&raw, B115200);
    raw.c_cflag |= CLOCAL | CREAD;
    raw.c_cflag &= ~(CRTSCTS | CSTOPB);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 2;   // a read returns 0 after 0.2 s of silence
    if (tcsetattr(fd, TCSANOW, &raw) == -1) return fail(port, "setting tty attributes", errno, error, step);
    if (tcflush(fd, TCIOFLUSH) == -1) return fail(port, "tcflush FAILED", errno, error, step);
    *error = 0;
    step->clear();
    return port;
}

int serial_port_close(serial_port* port)
{
    if (!port) return 0;
    tcsetattr(port->fd, TCSANOW, &port->saved);
    if (port->exclusive) ioctl(port->fd, TIOCNXCL);
    const int result = close(port->fd);   // also releases the lock
    delete port;
    return result;
}

long serial_port_read(serial_port* port, unsigned char* bytes, size_t size)
{
    ssize_t n;
    do {
        n = read(port->fd, bytes, size);
    } while (n < 0 && errno == EINTR);
    return note_result(port, static_cast<long>(n));
}

long serial_port_write(serial_port* port, const unsigned char* bytes, size_t size)
{
    ssize_t n;
    do {
        n = write(port->fd, bytes, size);
    } while (n < 0 && errno == EINTR);
    return note_result(port, static_cast<long>(n));
}

long serial_port_bytes_waiting(serial_port* port)
{
    int pending = 0;
    if (note_result(port, ioctl(port->fd, FIONREAD, &pending)) < 0) return -1;
    return pending;
}

bool serial_port_flush_input(serial_port* port)
{
    return note_result(port, tcflush(port->fd, TCIFLUSH)) == 0;
}

bool serial_port_gone(serial_port* port)
{
    // A call that failed: an I/O error, or a descriptor the system took back.
    const int e = port->failed_errno;
    if (e != 0) return e == EIO || e == EBADF || e == ENXIO;
    // A read that returned 0: a hang-up shows at once, silence does not.
    struct pollfd pfd = {port->fd, POLLIN, 0};
    return poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int serial_port_descriptor(const serial_port* port)
{
    return port ? port->fd : -1;
}

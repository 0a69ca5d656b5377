/*
 * Forks a child that serves records on the master side of a pty while a client opens the other
 * side by its path. The child repeats read, serve and write until a transfer fails or stop ends
 * it.
 */
#include "peer_process.h"

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <utility>

bool read_record(int fd, unsigned char* buffer)
{
    // A record may arrive in pieces, so reads add up until it is whole; a read that times out with
    // 0 bytes also counts as failure.
    int got = 0;
    while (got < RECORD_SIZE) {
        const ssize_t n = read(fd, buffer + got, RECORD_SIZE - got);
        if (n <= 0) return false;
        got += static_cast<int>(n);
    }
    return true;
}

bool write_record(int fd, const unsigned char* buffer)
{
    return write(fd, buffer, RECORD_SIZE) == RECORD_SIZE;
}

bool peer_process::start(serve_record serve)
{
    int master = -1;
    char name[128];
    if (openpty(&master, &slave_, name, nullptr, nullptr) != 0) return false;
    path_ = name;
    struct termios t;
    tcgetattr(master, &t);
    cfmakeraw(&t);
    tcsetattr(master, TCSANOW, &t);

    pid_ = fork();
    if (pid_ < 0) {
        close(master);
        return false;
    }
    if (pid_ == 0) {
        // With its own copy open, the child would never see the client side close.
        close(slave_);
        unsigned char request[RECORD_SIZE], reply[RECORD_SIZE];
        while (read_record(master, request))
            if (serve(request, reply) && !write_record(master, reply)) break;
        _exit(0);
    }
    close(master);
    return true;
}

void peer_process::stop()
{
    if (slave_ >= 0) close(slave_);
    slave_ = -1;
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

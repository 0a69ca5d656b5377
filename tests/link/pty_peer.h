// A pseudo-terminal standing in for the device's port, and a small peer
// thread on its master side that answers records the way a test wants.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "serial-link/protocol.h"
#include "serial-link/utils.h"

// A pty pair: the master raw (so the terminal side neither echoes nor
// translates), and a handle on the terminal side kept open so that the link
// may close and reopen it.
struct pty_pair {
    int master = -1;
    int slave = -1;
    std::string path;

    bool open_pair()
    {
        char name[128];
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return false;
        path = name;
        struct termios t;
        tcgetattr(master, &t);
        cfmakeraw(&t);
        tcsetattr(master, TCSANOW, &t);
        return true;
    }
    void close_master()
    {
        if (master >= 0) close(master);
        master = -1;
    }
    ~pty_pair()
    {
        close_master();
        if (slave >= 0) close(slave);
    }
};

// Points the port table at the pty and opens it with the link.
inline int open_link_on(const pty_pair& pty)
{
    return open_port_path(pty.path);
}

inline bool write_record(int fd, const T_COMMAND& record)
{
    unsigned char wire[RECORD_SIZE];
    record_to_wire(&record, wire);
    return write(fd, wire, RECORD_SIZE) == RECORD_SIZE;
}

inline T_COMMAND text_record(int code, const char* name, const char* text = "")
{
    T_COMMAND r;
    make_text_record(&r, code, name, text);
    return r;
}

inline T_COMMAND value_record(int code, const char* name, int value)
{
    T_COMMAND r;
    make_value_record(&r, code, name, value);
    return r;
}

// Reads whole records from the master and writes back whatever the
// responder returns for each. Keeps every request it saw.
class scripted_peer {
public:
    using responder = std::function<std::vector<T_COMMAND>(const T_COMMAND& request, int index)>;

    scripted_peer(int master, responder respond) : master_(master), respond_(std::move(respond))
    {
        thread_ = std::thread([this] { run(); });
    }
    ~scripted_peer() { stop(); }

    void stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::vector<T_COMMAND> requests()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void run()
    {
        unsigned char wire[RECORD_SIZE];
        int got = 0;
        while (!stop_) {
            struct pollfd p = {master_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
                if (!(p.revents & POLLIN)) {
                    usleep(1000);
                    continue;
                }
            }
            ssize_t n = read(master_, wire + got, RECORD_SIZE - got);
            if (n <= 0) {
                usleep(1000);
                continue;
            }
            got += static_cast<int>(n);
            if (got < RECORD_SIZE) continue;
            got = 0;
            T_COMMAND request;
            record_from_wire(wire, &request);
            int index;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
                index = static_cast<int>(requests_.size()) - 1;
            }
            for (const T_COMMAND& reply : respond_(request, index))
                if (!send_record(reply)) break;
        }
    }

    // Writes one record without ever blocking for good: a link that stops
    // reading must not keep the peer (and the test that joins it) waiting.
    bool send_record(const T_COMMAND& record)
    {
        unsigned char wire[RECORD_SIZE];
        record_to_wire(&record, wire);
        int flags = fcntl(master_, F_GETFL);
        fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        int done = 0;
        while (done < RECORD_SIZE && !stop_) {
            ssize_t n = write(master_, wire + done, RECORD_SIZE - done);
            if (n > 0) {
                done += static_cast<int>(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                struct pollfd p = {master_, POLLOUT, 0};
                poll(&p, 1, 20);
            } else {
                break;
            }
        }
        fcntl(master_, F_SETFL, flags);
        return done == RECORD_SIZE;
    }

    int master_;
    responder respond_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<T_COMMAND> requests_;
    std::thread thread_;
};

#include "link_server.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "agent.h"
#include "port.h"
#include "status_signals.h"
#include "trace.h"

namespace {

const int kPartialRecordMs = 200;      // silence after which a partial record is dropped
const int kBlockedWriteMs = 1000;      // a client that reads nothing for this long loses the reply
const int kFragmentPauseMs = 1;        // between the pieces of a fragmented reply
const size_t kRecordBytes = RECORD_SIZE;

long long now_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

link_server::link_server(const server_settings& settings, device_port& port, device_agent& agent,
                         status_signals& signals, link_trace& trace, std::function<void()> on_boot)
    : settings_(settings),
      port_(port),
      agent_(agent),
      signals_(signals),
      trace_(trace),
      on_boot_(std::move(on_boot)),
      dice_(settings.seed),
      resends_left_(settings.faults.resend) {}

void link_server::publish_port() {
    printf("port: %s\n", port_.link_path().c_str());
    fflush(stdout);
}

bool link_server::pause_ms(int ms) {
    long long until = now_ms() + ms;
    for (;;) {
        long long left = until - now_ms();
        if (left <= 0) return true;
        struct pollfd p = {stop_fd_, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left));
        if (r > 0) {
            stop_ = true;
            return false;
        }
    }
}

bool link_server::write_bytes(const unsigned char* bytes, size_t count) {
    size_t done = 0;
    bool flushed = false;
    while (done < count) {
        ssize_t n = write(port_.fd(), bytes + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            struct pollfd p = {port_.fd(), POLLOUT, 0};
            if (poll(&p, 1, kBlockedWriteMs) > 0) continue;
            // Nobody reads: what waits in the line is stale; make room once.
            if (flushed) return false;
            port_.discard_unread();
            flushed = true;
            continue;
        }
        return false;
    }
    return true;
}

void link_server::send(const T_COMMAND& original) {
    const fault_config& f = settings_.faults;
    if (dice_.roll(f.drop)) {
        trace_.record("out", original, "dropped");
        return;
    }
    T_COMMAND record = original;
    const char* note = nullptr;
    if (dice_.roll(f.corrupt)) {
        size_t length = strnlen(record.name, RECORD_NAME_SIZE - 1);
        if (length == 0) {
            record.name[0] = '?';
        } else {
            record.name[dice_.below(static_cast<int>(length))] ^= 0x01;
        }
        note = "corrupted";
    }
    if (f.delay_ms > 0 && !pause_ms(f.delay_ms)) return;
    unsigned char wire[RECORD_SIZE];
    record_to_wire(&record, wire);
    trace_.record("out", record, note);

    size_t piece = f.fragment > 0 ? static_cast<size_t>(f.fragment) : kRecordBytes;
    size_t stall_at = f.stall_ms > 0 ? kRecordBytes / 2 : kRecordBytes;
    size_t done = 0;
    while (done < RECORD_SIZE) {
        size_t n = std::min(piece, kRecordBytes - done);
        if (done < stall_at && done + n > stall_at) n = stall_at - done;
        if (!write_bytes(wire + done, n)) {
            trace_.event("reply not delivered: the port does not take it");
            break;
        }
        done += n;
        if (done == stall_at && done < RECORD_SIZE) {
            if (!pause_ms(f.stall_ms)) break;
        } else if (f.fragment > 0 && done < RECORD_SIZE) {
            if (!pause_ms(kFragmentPauseMs)) break;
        }
    }
    explicit_bzero(wire, sizeof wire);
}

void link_server::serve(const unsigned char* wire) {
    T_COMMAND request;
    record_from_wire(wire, &request);
    const fault_config& f = settings_.faults;
    if (f.die_after >= 0 && answered_ >= f.die_after) {
        trace_.record("in", request, "cable pulled");
        port_.close_link();
        trace_.event("link closed after " + std::to_string(answered_) + " answered requests");
        pulled_ = true;
        return;
    }
    trace_.record("in", request);
    if (f.silent) return;

    agent_reply reply;
    if (request.code == CMD_LOOPBACK && resends_left_ > 0) {
        --resends_left_;
        T_COMMAND again = request;
        again.code = CMD_LOOPBACK_RESEND;
        reply.records.push_back(again);
    } else {
        agent_.handle(request, &reply);
    }
    explicit_bzero(&request, sizeof request);
    for (const T_COMMAND& record : reply.records) {
        send(record);
        if (stop_) return;
    }
    ++answered_;
    if (reply.install && !reboot()) stop_ = true;
}

bool link_server::reboot() {
    trace_.event("device restarts; port away for " + std::to_string(settings_.reboot_ms) + " ms");
    port_.close_link();
    agent_.run_installation();
    if (!pause_ms(settings_.reboot_ms)) return false;
    if (on_boot_) on_boot_();
    std::string error;
    if (!port_.open_link(settings_.port_dir, &error)) {
        fprintf(stderr, "ovq-simulator: %s\n", error.c_str());
        return false;
    }
    trace_.event("device is back");
    publish_port();
    return true;
}

int link_server::run(int stop_fd) {
    stop_fd_ = stop_fd;
    publish_port();
    unsigned char buffer[8192];
    size_t have = 0;
    long long last_data = 0;
    long long next_tick = now_ms() + status_signals::kTickMs;
    long long last_tick = now_ms();
    bool ticking = !signals_.frozen();

    while (!stop_ && !pulled_) {
        long long now = now_ms();
        int timeout = -1;
        if (ticking) timeout = static_cast<int>(std::max(0LL, next_tick - now));
        if (have > 0) {
            int partial_left = static_cast<int>(std::max(0LL, last_data + kPartialRecordMs - now));
            timeout = timeout < 0 ? partial_left : std::min(timeout, partial_left);
        }
        struct pollfd fds[2] = {{stop_fd_, POLLIN, 0}, {port_.fd(), POLLIN, 0}};
        int r = poll(fds, 2, timeout);
        if (r < 0 && errno != EINTR) {
            perror("ovq-simulator: poll");
            return 1;
        }
        if (r > 0 && (fds[0].revents & POLLIN)) break;
        now = now_ms();
        if (r > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t n = read(port_.fd(), buffer + have, sizeof buffer - have);
            if (n > 0) {
                have += static_cast<size_t>(n);
                last_data = now;
                size_t used = 0;
                while (have - used >= RECORD_SIZE && !stop_ && !pulled_) {
                    serve(buffer + used);
                    used += RECORD_SIZE;
                    if (!port_.is_open() || pulled_) {
                        have = used = 0;   // the line went away with whatever was in it
                        break;
                    }
                }
                if (used > 0) {
                    memmove(buffer, buffer + used, have - used);
                    have -= used;
                }
            } else if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
                perror("ovq-simulator: read");
                return 1;
            } else if (n < 0 && errno == EIO) {
                pause_ms(10);   // no client side at the moment; keep waiting
            }
        } else if (have > 0 && now - last_data >= kPartialRecordMs) {
            trace_.event("partial record of " + std::to_string(have) + " bytes dropped after silence");
            have = 0;
        }
        if (ticking && now >= next_tick) {
            signals_.tick(static_cast<double>(now - last_tick) / 1000.0);
            last_tick = now;
            next_tick = now + status_signals::kTickMs;
        }
    }
    port_.close_link();
    return 0;
}

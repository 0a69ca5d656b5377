#include "link_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "agent.h"
#include "port.h"
#include "status_signals.h"
#include "trace.h"

namespace {

const int kPartialRecordMs = 200;   // silence after which a partial record is dropped
const int kBlockedWriteMs = 1000;   // a client that reads nothing for this long loses the reply
const int kFragmentPauseMs = 1;     // between the pieces of a fragmented reply
const int kLookForClientMs = 10;    // without a watch on the port: how often to look for a new client
const int kInterruptEveryMs = 10;   // how often a stop request pokes the serving thread
const size_t kRecordBytes = RECORD_SIZE;

long long now_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void on_interrupt(int) {}   // only there to end a blocking read with EINTR

}   // namespace

link_server::link_server(const server_settings& settings, device_port& port, device_agent& agent,
                         status_signals& signals, link_trace& trace, std::function<void()> on_boot)
    : settings_(settings),
      port_(port),
      agent_(agent),
      signals_(signals),
      trace_(trace),
      on_boot_(std::move(on_boot)),
      dice_(settings.seed),
      resends_left_(settings.faults.resend)
{
}

void link_server::publish_port()
{
    printf("port: %s\n", port_.link_path().c_str());
    fflush(stdout);
}

bool link_server::pause_ms(int ms)
{
    long long until = now_ms() + ms;
    while (!stop_) {
        long long left = until - now_ms();
        if (left <= 0) return true;
        struct timespec step = {0, std::min<long long>(left, kInterruptEveryMs) * 1000000L};
        nanosleep(&step, nullptr);
    }
    return false;
}

bool link_server::write_bytes(const unsigned char* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        if (stop_) return false;
        // The port is blocking; never write into a full line: that would
        // wait for a client that may have stopped reading.
        struct pollfd p = {port_.fd(), POLLOUT, 0};
        int ready = poll(&p, 1, kBlockedWriteMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return false;   // nobody reads: the reply is not delivered
        if (ready < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
        ssize_t n = write(port_.fd(), bytes + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return false;
        }
    }
    return true;
}

void link_server::send(const T_COMMAND& original)
{
    const fault_config& f = settings_.faults;
    if (dice_.roll(f.drop)) {
        trace_.record(TRACE_OUT, original, "dropped");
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
    trace_.record(TRACE_OUT, record, note);

    size_t piece = f.fragment > 0 ? static_cast<size_t>(f.fragment) : kRecordBytes;
    size_t stall_at = f.stall_ms > 0 ? kRecordBytes / 2 : kRecordBytes;
    size_t done = 0;
    while (done < kRecordBytes) {
        size_t n = std::min(piece, kRecordBytes - done);
        if (done < stall_at && done + n > stall_at) n = stall_at - done;
        if (!write_bytes(wire + done, n)) {
            if (!stop_) trace_.event("reply not delivered: the port does not take it");
            break;
        }
        done += n;
        if (done == stall_at && done < kRecordBytes) {
            if (!pause_ms(f.stall_ms)) break;
        } else if (f.fragment > 0 && done < kRecordBytes) {
            if (!pause_ms(kFragmentPauseMs)) break;
        }
    }
    explicit_bzero(wire, sizeof wire);
}

void link_server::serve(const unsigned char* wire)
{
    T_COMMAND request;
    record_from_wire(wire, &request);
    const fault_config& f = settings_.faults;
    if (f.die_after >= 0 && answered_ >= f.die_after) {
        trace_.record(TRACE_IN, request, "cable pulled");
        port_.close_link();
        agent_.end_session();
        trace_.event("link closed after " + std::to_string(answered_) + " answered requests");
        pulled_ = true;
        return;
    }
    trace_.record(TRACE_IN, request);
    if (f.silent) return;

    if (request.code == CMD_LOOPBACK && resends_left_ > 0) {
        --resends_left_;
        reply_.records.assign(1, request);
        reply_.records[0].code = CMD_LOOPBACK_RESEND;
        reply_.install = false;
        reply_.delay_ms = 0;
    } else {
        agent_.handle(request, &reply_);
    }
    explicit_bzero(&request, sizeof request);
    if (reply_.delay_ms > 0 && !pause_ms(reply_.delay_ms)) return;
    for (const T_COMMAND& record : reply_.records) {
        send(record);
        if (stop_) return;
    }
    ++answered_;
    if (reply_.install && !reboot()) stop_ = true;
}

bool link_server::reboot()
{
    trace_.event("device restarts; port away for " + std::to_string(settings_.reboot_ms) + " ms");
    port_.close_link();
    agent_.end_session();
    leaving_ = false;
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

int link_server::serve_port()
{
    unsigned char buffer[8192];
    size_t have = 0;
    bool hung_up = false;   // without a watch on the port: the master's hang-up was seen
    while (!stop_ && !pulled_) {
        client_presence& clients = port_.clients();
        const bool watching = clients.watching();
        if (!watching && hung_up) {
            // Without a watch: the hang-up ends when a client opens the port.
            if (!pause_ms(kLookForClientMs)) break;
            hung_up = port_hung_up();
            continue;
        }
        // With a watch, the master is looked at only while a client has the
        // port open or has left bytes in it (a port nobody holds reports a
        // hang-up all the time).
        const bool look_at_master = !watching || clients.present() || leaving_;
        struct pollfd fds[2] = {{look_at_master ? port_.fd() : -1, POLLIN, 0}, {clients.fd(), POLLIN, 0}};
        // A record has begun: the rest must follow within the silence limit.
        int r = poll(fds, 2, have > 0 ? kPartialRecordMs : -1);
        if (r < 0 && errno == EINTR) continue;   // a stop request, or nothing
        if (r < 0) {
            perror("ovq-simulator: poll");
            return 1;
        }
        if (r == 0) {
            trace_.event("partial record of " + std::to_string(have) + " bytes dropped after silence");
            have = 0;
            continue;
        }
        const size_t before = have;
        if (fds[0].revents & POLLIN) {
            ssize_t n = read(port_.fd(), buffer + have, sizeof buffer - have);
            if (n > 0) {
                have += static_cast<size_t>(n);
            } else if (n == 0 || (errno != EINTR && errno != EIO && errno != EAGAIN)) {
                perror("ovq-simulator: read");
                return 1;
            }
        }
        // Nobody has the terminal side open, and nothing is left in the line.
        const bool drained = fds[0].fd >= 0 && (fds[0].revents & (POLLHUP | POLLERR)) && !(fds[0].revents & POLLIN);
        // The events read after the bytes: a client that left before the
        // bytes were written shows among them.
        client_presence::change change = clients.take_events(leaving_ ? client_presence::left : client_presence::none);
        if (watching && drained && clients.present() && change == client_presence::none && port_hung_up()) {
            clients.hung_up();   // events were lost; the hang-up, still there, tells
            change = client_presence::left;
        }
        if (!watching && drained) {
            hung_up = true;
            change = client_presence::left;
        }
        if (change == client_presence::replaced) {
            // Another client has come meanwhile: what came before this read
            // was the one that left; what came with it may be the new one's.
            client_left();
            leaving_ = false;
            memmove(buffer, buffer + before, have - before);
            have -= before;
        } else if (change == client_presence::left) {
            leaving_ = true;
        }
        if (leaving_ && drained) {
            client_left();
            leaving_ = false;
            have = 0;   // a piece of a record that will never be whole
        }
        size_t used = 0;
        while (have - used >= RECORD_SIZE && !stop_ && !pulled_) {
            serve(buffer + used);
            used += RECORD_SIZE;
            if (!port_.is_open()) {
                have = used = 0;   // the line went away with whatever was in it
                leaving_ = false;
                break;
            }
        }
        if (used > 0) {
            memmove(buffer, buffer + used, have - used);
            have -= used;
        }
    }
    return 0;
}

bool link_server::port_hung_up() const
{
    struct pollfd p = {port_.fd(), POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN);
}

void link_server::client_left()
{
    trace_.event("the client closed the port; nobody is logged in");
    agent_.end_session();
}

void link_server::control_loop(int stop_fd, int wake_fd)
{
    long long last_tick = now_ms();
    bool ticking = !signals_.frozen();
    for (;;) {
        int timeout = -1;
        if (stop_) {
            timeout = kInterruptEveryMs;
        } else if (ticking) {
            timeout = static_cast<int>(std::max(0LL, last_tick + status_signals::kTickMs - now_ms()));
        }
        struct pollfd fds[2] = {{stop_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
        int r = poll(fds, 2, timeout);
        if (r > 0 && (fds[1].revents & POLLIN)) return;   // the serving thread has finished
        if (r > 0 && (fds[0].revents & POLLIN)) stop_ = true;
        if (stop_) {
            // Until the serving thread notices: each poke ends a blocking call.
            pthread_kill(serving_thread_, SIGUSR1);
            continue;
        }
        long long now = now_ms();
        if (ticking && now - last_tick >= status_signals::kTickMs) {
            signals_.tick(static_cast<double>(now - last_tick) / 1000.0);
            last_tick = now;
        }
    }
}

int link_server::run(int stop_fd)
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_interrupt;   // no SA_RESTART: a blocking read returns EINTR
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);

    // The control thread keeps SIGUSR1 blocked; only the serving thread gets it.
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
    serving_thread_ = pthread_self();
    int wake_fd = eventfd(0, EFD_CLOEXEC);
    if (wake_fd < 0) {
        perror("ovq-simulator: eventfd");
        return 1;
    }
    std::thread control([this, stop_fd, wake_fd] { control_loop(stop_fd, wake_fd); });
    pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);

    publish_port();
    int status = serve_port();

    uint64_t one = 1;
    if (write(wake_fd, &one, sizeof one) != sizeof one) perror("ovq-simulator: eventfd");
    control.join();
    close(wake_fd);
    port_.close_link();
    return status;
}

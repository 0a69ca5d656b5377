/*
 * Turns the inotify opens and closes of one node into a running count of opens and a verdict on
 * whether the client left or was replaced. The count persists between calls to take_events, while
 * the verdict starts from what the caller passes in.
 */
#include "client_presence.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool client_presence::watch(const std::string& path)
{
    stop();
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return false;
    if (inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        stop();
        return false;
    }
    return true;
}

void client_presence::stop()
{
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    open_count_ = 0;
}

client_presence::change client_presence::take_events(change since)
{
    change seen = since;
    if (fd_ < 0) return seen;
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
        // The descriptor is non-blocking, so an empty queue fails the read and ends the loop.
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            struct inotify_event event;
            memcpy(&event, buffer + at, sizeof event);
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                // Events were lost: whoever had the port may have gone and
                // another come (the master's hang-up tells if nobody is there).
                seen = replaced;
                open_count_ = 1;
            } else if (event.mask & IN_OPEN) {
                if (seen == left) seen = replaced;
                ++open_count_;
            } else if ((event.mask & IN_CLOSE) && open_count_ > 0 && --open_count_ == 0) {
                // Only none becomes left: from a count of 1, close, open, close stays replaced,
                // with the count at 0.
                if (seen == none) seen = left;
            }
        }
    }
    return seen;
}

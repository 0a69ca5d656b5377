// The link semaphore: whoever holds it owns the serial line.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

enum link_sema_result {
    LINK_SEMA_NO_ERROR = 0,
    LINK_SEMA_TIMEOUT,
    LINK_SEMA_BUSY,
    LINK_SEMA_OVERFLOW,
};

// A counting semaphore. With a maximum of 1 it also remembers which thread
// took it last, so that code already holding the line can be recognised.
class link_semaphore {
public:
    link_semaphore(int initial_count, int max_count);
    link_sema_result Wait();
    link_sema_result TryWait();
    link_sema_result Post();
    // True while the count is 0 and the calling thread was the last to take it.
    bool HeldByCurrentThread();

private:
    std::mutex mutex_;
    std::condition_variable available_;
    int count_;
    int max_count_;
    std::thread::id owner_;
};

// Count 1, maximum 1; created at program start.
extern link_semaphore COMPORT;

// Holds COMPORT for one scope. When the calling thread already holds it (a
// caller that keeps the line across two transactions), it neither waits nor
// releases, so the transactions inside do not block their own thread.
class comport_lock {
public:
    comport_lock() : taken_(!COMPORT.HeldByCurrentThread())
    {
        if (taken_) COMPORT.Wait();
    }
    ~comport_lock()
    {
        if (taken_) COMPORT.Post();
    }
    comport_lock(const comport_lock&) = delete;
    comport_lock& operator=(const comport_lock&) = delete;

private:
    bool taken_;
};

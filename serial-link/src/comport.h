// The link semaphore: whoever holds it owns the serial line.
#pragma once

#include <condition_variable>
#include <mutex>

// Declares a counting semaphore built on a mutex and a condition variable, the one shared instance
// COMPORT, and a guard that waits when it is constructed and posts when it is destroyed.
enum link_sema_result {
    LINK_SEMA_NO_ERROR = 0,
    LINK_SEMA_TIMEOUT,
    LINK_SEMA_BUSY,
    LINK_SEMA_OVERFLOW,
};

class link_semaphore {
public:
    link_semaphore(int initial_count, int max_count);
    link_sema_result Wait();
    link_sema_result TryWait();
    link_sema_result WaitTimeout(unsigned long milliseconds);
    link_sema_result Post();
private:
    std::mutex mutex_;
    std::condition_variable available_;
    int count_;
    int max_count_;
};

extern link_semaphore COMPORT;

// Holds COMPORT for one scope.
class comport_lock {
public:
    comport_lock() { COMPORT.Wait(); }
    ~comport_lock() { COMPORT.Post(); }
    // A copy would post a second time for a single wait, so copying is ruled out.
    comport_lock(const comport_lock&) = delete;
    comport_lock& operator=(const comport_lock&) = delete;
};

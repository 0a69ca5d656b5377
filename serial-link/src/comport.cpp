/*
 * Counts permits under a mutex, with waiters asleep on a condition variable; the latest taker's
 * thread is remembered, so a caller can ask whether it already holds COMPORT's single permit.
 */
#include "serial-link/comport.h"

link_semaphore COMPORT(1, 1);

link_semaphore::link_semaphore(int initial_count, int max_count) : count_(initial_count), max_count_(max_count) {}

link_sema_result link_semaphore::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Tested again after each wake-up, since a TryWait may have taken the permit first.
    available_.wait(lock, [this] { return count_ > 0; });
    --count_;
    owner_ = std::this_thread::get_id();
    return LINK_SEMA_NO_ERROR;
}

link_sema_result link_semaphore::TryWait()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ <= 0) return LINK_SEMA_BUSY;
    --count_;
    owner_ = std::this_thread::get_id();
    return LINK_SEMA_NO_ERROR;
}

link_sema_result link_semaphore::Post()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A surplus Post on COMPORT finds 1 >= 1 and leaves count and owner unchanged.
    if (count_ >= max_count_) return LINK_SEMA_OVERFLOW;
    ++count_;
    owner_ = std::thread::id();
    available_.notify_one();
    return LINK_SEMA_NO_ERROR;
}

bool link_semaphore::HeldByCurrentThread()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return count_ == 0 && owner_ == std::this_thread::get_id();
}

/*
 * Counts failed logins in a row and derives the wait: 3 give 25 ms, 7 give 250.
 */
#include "login_backoff.h"

int login_backoff::delay_ms() const
{
    if (failures_ < kFreeFailures) return 0;
    int delay = kFirstDelayMs;
    for (int i = kFreeFailures; i < failures_ && delay < kMaxDelayMs; ++i) delay *= 2;
    return delay < kMaxDelayMs ? delay : kMaxDelayMs;
}

void login_backoff::failed()
{
    if (failures_ < 1000) ++failures_;
}

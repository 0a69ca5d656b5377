// How long the device holds back the answer to a login: after a few failed
// logins in a row each answer comes later than the one before, up to a
// bound that keeps it inside the programs' wait for a login reply (two
// receive attempts of 0.2 s). A successful login ends the run of failures;
// the count belongs to the device, not to one client, so that opening the
// port again gives no fresh tries. Every login is held back alike, whether
// its name exists or not and whether it succeeds, so that the time of an
// answer tells nothing.
#pragma once

class login_backoff {
public:
    // How long to hold back the answer to the login that comes next.
    int delay_ms() const;
    int failures_in_a_row() const { return failures_; }
    void failed();
    void succeeded() { failures_ = 0; }

    // Failed logins in a row that are answered at once.
    static constexpr int kFreeFailures = 3;
    // The first delay, doubled with each further failure up to the bound.
    static constexpr int kFirstDelayMs = 25;
    static constexpr int kMaxDelayMs = 250;

private:
    int failures_ = 0;
};

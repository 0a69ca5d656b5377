// Faults that the simulated device can show on its link, chosen on the command line.
#pragma once

#include <random>
#include <string>

struct fault_config {
    double drop = 0;       // probability that a reply is not sent
    double corrupt = 0;    // probability that a reply's name is damaged
    int delay_ms = 0;      // every reply waits this long
    int fragment = 0;      // replies are written in pieces of this many bytes
    int stall_ms = 0;      // a pause of this length in the middle of each reply
    int resend = 0;        // the first N loopback tests are answered with code 5
    long die_after = -1;   // after N answered requests the next one pulls the cable
    bool silent = false;   // requests are read and never answered
};

// Parses "drop=0.1,delay=5,silent"; false with a message on error.
bool parse_fault_list(const std::string& text, fault_config* out, std::string* error);

// The random decisions of the faults, from their own generator so that the
// simulated signals do not change which replies are hit.
class fault_dice {
public:
    explicit fault_dice(unsigned seed) : engine_(seed) {}
    bool roll(double probability);
    int below(int n);

private:
    std::mt19937 engine_;
};

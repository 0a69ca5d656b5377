// The floor of the link benchmarks: the round trip of one 444-byte request
// and a 444-byte reply over a pty between two processes, the peer only
// echoing, the client side opened as the link opens its port.
#pragma once

#include <string>
#include <vector>

struct floor_figures {
    double raw_us = -1;    // plain write and read
    double link_us = -1;   // the same through send_command and recv_command_safe
};

// Median round trips in microseconds over `exchanges` exchanges, after 100
// that warm up; the link figure only `with_link`. A figure that could not be
// measured stays negative.
floor_figures measure_floor(int exchanges, bool with_link);

double median(std::vector<double> v);

// The number of runs given as the first argument, at least 1 (a text without
// a number counts as 0, as atoi reads it); fallback when none is given.
int runs_argument(int argc, char** argv, int fallback);

// A fresh folder for the simulated device's state on the memory file system
// (the device's flash is not the computer's disk), or "" where there is none.
std::string make_memory_state_dir(const char* tag);

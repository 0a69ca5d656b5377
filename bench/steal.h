// What the machine's neighbours took during a measurement: the steal time
// and the load, so that every benchmark figure can be read with them.
#pragma once

#include <string>

// The whole machine's CPU time from the first line of /proc/stat, in clock
// ticks: all of it, and the part the hypervisor gave to other guests.
struct cpu_times {
    unsigned long long total = 0;
    unsigned long long steal = 0;
};
// Zeroes when /proc/stat cannot be read.
cpu_times read_cpu_times();

// The steal time between two readings as a percentage of all CPU time
// then; -1 when no time passed between them.
double steal_percent(const cpu_times& before, const cpu_times& after);

// The three load averages of /proc/loadavg ("1.00 0.50 0.20"), "?" when
// they cannot be read.
std::string load_averages();

// Brackets a measurement from its construction on.
class steal_meter {
public:
    steal_meter() : start_(read_cpu_times()) {}
    // The steal time since construction, as steal_percent gives it.
    double percent() const { return steal_percent(start_, read_cpu_times()); }
    // Prints two lines to standard output: "steal_percent P" (since
    // construction) and "load_average A B C" (now).
    void report() const;

private:
    cpu_times start_;
};

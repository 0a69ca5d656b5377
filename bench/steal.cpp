/*
 * Reads the kernel's CPU counters and load averages as text and turns two counter readings into a
 * steal share, which steal_meter prints beside the current load.
 */
#include "steal.h"

#include <cstdio>
#include <fstream>
#include <sstream>

cpu_times read_cpu_times()
{
    cpu_times times;
    std::ifstream stat("/proc/stat");
    std::string label;
    if (!(stat >> label) || label != "cpu") return times;
    // user nice system idle iowait irq softirq steal guest guest_nice; the
    // guest times are already counted in user and nice.
    unsigned long long field[8] = {};
    // A short line discards the fields already read, so a partial sum never gets out.
    for (unsigned long long& f : field)
        if (!(stat >> f)) return cpu_times();
    for (unsigned long long f : field) times.total += f;
    times.steal = field[7];
    return times;
}

double steal_percent(const cpu_times& before, const cpu_times& after)
{
    // Besides a zero divisor, this catches a failed second reading, whose total is 0, before the
    // unsigned subtraction could wrap.
    if (after.total <= before.total) return -1;
    return 100.0 * static_cast<double>(after.steal - before.steal) / static_cast<double>(after.total - before.total);
}

std::string load_averages()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(file >> one >> five >> fifteen)) return "?";
    return one + " " + five + " " + fifteen;
}

void steal_meter::report() const
{
    std::printf("steal_percent %.1f\n", percent());
    std::printf("load_average %s\n", load_averages().c_str());
}

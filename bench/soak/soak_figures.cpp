/*
 * Turns /proc text and a growing trace file into the soak's figures. The process and CPU readers
 * load a whole file and pass its text to a separate parser, which therefore works on any string.
 * The trace counter instead carries a byte offset and an unfinished line from one update to the
 * next, and sorts each completed line into its counters.
 */
#include "soak_figures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

bool read_text(const std::string& path, std::string* text)
{
    std::ifstream in(path);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

bool starts_with(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The note the simulator's trace puts behind a reply it did not send.
const char DROPPED_NOTE[] = " [dropped]";

}   // namespace

long status_kb_from_text(const std::string& status_text, const char* field)
{
    // The colon keeps a field from matching a longer name; atol then skips the padding and stops
    // at the unit, so "VmRSS:   5120 kB" gives 5120.
    const std::string key = std::string(field) + ":";
    std::istringstream lines(status_text);
    std::string line;
    while (std::getline(lines, line))
        if (starts_with(line, key.c_str())) return std::atol(line.c_str() + key.size());
    return -1;
}

long status_kb(pid_t pid, const char* field)
{
    std::string text;
    if (!read_text("/proc/" + std::to_string(pid) + "/status", &text)) return -1;
    return status_kb_from_text(text, field);
}

bool cpu_times_from_stat(const std::string& stat_text, cpu_times* into)
{
    std::istringstream lines(stat_text);
    std::string line;
    while (std::getline(lines, line)) {
        // The blank after "cpu" passes over the per-CPU lines such as "cpu0".
        if (!starts_with(line, "cpu ")) continue;
        std::istringstream fields(line.substr(4));
        // user nice system idle iowait irq softirq steal (guest time is inside user already)
        uint64_t value[8] = {};
        int n = 0;
        while (n < 8 && fields >> value[n]) ++n;
        // On failure *into stays untouched; with four to seven values the steal time counts as 0.
        if (n < 4) return false;
        into->total = 0;
        for (int i = 0; i < n; ++i) into->total += value[i];
        into->steal = n == 8 ? value[7] : 0;
        return true;
    }
    return false;
}

bool read_cpu_times(cpu_times* into)
{
    std::string text;
    return read_text("/proc/stat", &text) && cpu_times_from_stat(text, into);
}

double steal_percent(const cpu_times& from, const cpu_times& to)
{
    // Also keeps the unsigned difference of the totals from wrapping. Totals 1000 to 3000 with
    // steal 10 to 50 give 40 / 2000, or 2 %.
    if (to.total <= from.total) return 0.0;
    return 100.0 * static_cast<double>(to.steal - from.steal) / static_cast<double>(to.total - from.total);
}

bool trace_counter::update()
{
    std::ifstream in(path_, std::ios::binary);
    if (!in) return false;
    in.seekg(offset_);
    char buffer[65536];
    // The last, short block makes read() fail but still delivers bytes, hence the gcount() test.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        const std::streamsize n = in.gcount();
        offset_ += n;
        size_t start = 0;
        for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
            if (buffer[i] != '\n') continue;
            partial_.append(buffer + start, i - start);
            count_line(partial_);
            partial_.clear();
            start = i + 1;
        }
        // offset_ is already past this tail, so it must survive here until a later call brings its
        // line end.
        partial_.append(buffer + start, static_cast<size_t>(n) - start);
    }
    return true;
}

void trace_counter::count_line(const std::string& timed_line)
{
    // Each line opens with its time stamp ("2026-12-21T07:30:05.123 in code=…").
    const size_t space = timed_line.find(' ');
    const bool timed = !timed_line.empty() && timed_line[0] >= '0' && timed_line[0] <= '9' && space != std::string::npos;
    const std::string line = timed ? timed_line.substr(space + 1) : timed_line;
    if (starts_with(line, "in ")) {
        ++requests_;
        if (starts_with(line, watched_.c_str())) ++watched_count_;
    } else if (starts_with(line, "out ")) {
        const size_t note = std::strlen(DROPPED_NOTE);
        // The size test comes first because the unsigned subtraction would wrap on a shorter line.
        if (line.size() >= note && line.compare(line.size() - note, note, DROPPED_NOTE) == 0)
            ++dropped_;
        else
            ++answered_;
    }
}

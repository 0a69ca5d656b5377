// What the soak measures from outside the measured process: its resident
// memory, the machine's CPU times (for the steal time) and the exchanges the
// simulator traced.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// A memory figure of a process in kB from /proc/PID/status: field "VmRSS"
// (resident now) or "VmHWM" (the highest resident so far); -1 when the
// process is gone or the line is missing.
long status_kb(pid_t pid, const char* field);
// The same from the text of a status file.
long status_kb_from_text(const std::string& status_text, const char* field);

// The machine's CPU times summed over all CPUs, in clock ticks (the "cpu"
// line of /proc/stat).
struct cpu_times {
    uint64_t total = 0;   // user nice system idle iowait irq softirq steal
    uint64_t steal = 0;
};
// False when /proc/stat cannot be read.
bool read_cpu_times(cpu_times* into);
// Parses the "cpu" line of a /proc/stat text; false without one.
bool cpu_times_from_stat(const std::string& stat_text, cpu_times* into);
// The share of CPU time stolen between two readings, in percent (0 when no time passed).
double steal_percent(const cpu_times& from, const cpu_times& to);

// Counts the records of a simulator trace as it grows: each call to
// update() reads what was appended since the last one. Only whole lines
// count; a line still being written is read next time.
class trace_counter {
public:
    // watched: a record name whose requests are counted apart (the level file).
    trace_counter(std::string path, const std::string& watched)
        : path_(std::move(path)), watched_("in code=1 name=\"" + watched + "\"")
    {
    }
    // Reads the new lines; false when the file cannot be read.
    bool update();
    // Counts one trace line (without its line end).
    void count_line(const std::string& line);

    long requests() const { return requests_; }       // "in" lines
    long answered() const { return answered_; }       // "out" lines that went out
    long dropped() const { return dropped_; }         // "out" lines of replies the fault dropped
    long watched() const { return watched_count_; }   // read requests of the watched name

private:
    std::string path_;
    std::string watched_;
    long watched_count_ = 0;
    long long offset_ = 0;
    std::string partial_;
    long requests_ = 0;
    long answered_ = 0;
    long dropped_ = 0;
};

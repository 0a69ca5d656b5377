// The figures the device keeps current in its status files: charge of both
// power sources, recording memory, input level. They change over time like
// a device in use (from a seeded generator); frozen, they stay as written.
// The ticks come from the simulator's control thread, the rest from the
// thread that serves the link.
#pragma once

#include <mutex>
#include <random>
#include <string>

class status_signals {
public:
    status_signals(const std::string& state_root, unsigned seed, bool frozen);

    // Writes every status file afresh (at boot).
    void boot(const std::string& hw_type);
    // Once a second: power drains or charges, the recording buffer fills memory.
    void tick(double seconds);
    // set_mem_info: the memory files take the current figures.
    void refresh_memory();
    // Before "/proc/dsp_level" is read: a new input level.
    void refresh_level();
    void set_buffer(bool on);
    void set_monitoring(bool on);
    bool frozen() const { return frozen_; }

    static const int kTickMs = 1000;

private:
    void write_number(const char* device_path, long long value);
    void write_power();
    void write_memory();

    std::mutex mutex_;
    std::string root_;
    std::mt19937 engine_;
    bool frozen_;
    bool buffer_on_ = false;
    bool monitoring_on_ = false;
    double accu_ = 80;   // percent
    bool accu_charging_ = false;
    double battery_ = 70;   // percent
    long long memory_size_kb_ = 8388608;
    double memory_free_kb_ = 6000000;
    double level_db_ = -30;
};

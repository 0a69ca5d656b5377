/*
 * Keeps the simulated charge, memory and input level, and writes them as whole numbers into the
 * status files below the state root. The constructor draws the start figures, boot writes them
 * all, and tick and the refresh methods move on from there. The public methods that touch the
 * figures take mutex_, while the private write methods expect it to be held, because std::mutex
 * cannot be locked twice by one thread. When frozen, tick and refresh_level return before they
 * change anything, but boot and refresh_memory still write.
 */
#include "status_signals.h"

#include <algorithm>
#include <cmath>

#include "device_tree.h"
#include "serial-link/device_paths.h"

namespace {

// One percent in 20 seconds: draining from 100 to the limit of 5 takes 1900 seconds, and charging
// back at one percent in 4 seconds takes 380.
const double kAccuDrainPerSecond = 1.0 / 20;   // percent
const double kAccuChargePerSecond = 1.0 / 4;
const double kAccuLow = 5;   // the charger is plugged in here
const double kBatteryDrainPerSecond = 1.0 / 60;
// 48000 samples of 2 bytes are 96000 bytes a second, or 93.75 KB, rounded up.
const double kBufferKbPerSecond = 94;   // 48 kHz, 16 bit, mono
const double kFullScale = 32767;

}   // namespace

status_signals::status_signals(const std::string& state_root, unsigned seed, bool frozen)
    : root_(state_root), engine_(seed ^ 0x5157u), frozen_(frozen)
{
    // The order of the draws matters: the same seed gives the same figures only while no draw is
    // added or moved before them. Free memory starts between 2097152 and 6291456 KB, a quarter to
    // three quarters of the size.
    accu_ = std::uniform_int_distribution<int>(60, 95)(engine_);
    battery_ = std::uniform_int_distribution<int>(40, 100)(engine_);
    memory_free_kb_ = std::uniform_int_distribution<long long>(memory_size_kb_ / 4, memory_size_kb_ * 3 / 4)(engine_);
}

void status_signals::write_number(const char* device_path, long long value)
{
    write_host_file(root_ + device_path, std::to_string(value));
}

void status_signals::write_power()
{
    // Rounded down, so the file changes only when a whole percent is crossed: 59.95 is written as
    // 59.
    write_number(DEVICE_POWER_ACCU_FILE, static_cast<long long>(std::floor(accu_)));
    write_number(DEVICE_POWER_BATT_FILE, static_cast<long long>(std::floor(battery_)));
}

void status_signals::set_buffer(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    buffer_on_ = on;
}

void status_signals::set_monitoring(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    monitoring_on_ = on;
}

void status_signals::boot(const std::string& hw_type)
{
    std::lock_guard<std::mutex> lock(mutex_);
    write_host_file(root_ + DEVICE_HW_TYPE_FILE, hw_type);
    write_power();
    write_memory();
    write_number(DEVICE_DSP_SOURCE_FILE, 0);
    // Decibels below full scale to a sample value: -30 dB gives 32767 * 10^-1.5, written as 1036.
    write_number(DEVICE_DSP_LEVEL_FILE, static_cast<long long>(kFullScale * std::pow(10.0, level_db_ / 20)));
}

void status_signals::tick(double seconds)
{
    if (frozen_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // The flag makes the charge swing between the two limits. It changes after the step, so the
    // new direction starts with the next tick.
    if (accu_charging_) {
        accu_ = std::min(100.0, accu_ + kAccuChargePerSecond * seconds);
        if (accu_ >= 100) accu_charging_ = false;
    } else {
        accu_ = std::max(0.0, accu_ - kAccuDrainPerSecond * seconds);
        if (accu_ <= kAccuLow) accu_charging_ = true;
    }
    battery_ -= kBatteryDrainPerSecond * seconds;
    if (battery_ <= 0) battery_ = 100;   // a fresh battery was put in
    // Free memory shrinks only while the buffer is on and stops at 0; no method here gives it
    // back.
    if (buffer_on_) memory_free_kb_ = std::max(0.0, memory_free_kb_ - kBufferKbPerSecond * seconds);
    write_power();
    write_memory();
}

void status_signals::refresh_memory()
{
    std::lock_guard<std::mutex> lock(mutex_);
    write_memory();
}

void status_signals::write_memory()
{
    write_number(DEVICE_MEM_INFO_SIZE_FILE, memory_size_kb_);
    write_number(DEVICE_MEM_INFO_FREE_FILE, static_cast<long long>(memory_free_kb_));
}

void status_signals::refresh_level()
{
    if (frozen_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Speech-like: a random walk in decibels with short dips into pauses.
    level_db_ += std::normal_distribution<double>(0.0, 3.0)(engine_);
    // Keeps the walk between -55 and -3 dB, so it can neither fade out for good nor reach full
    // scale.
    level_db_ = std::min(-3.0, std::max(-55.0, level_db_));
    double db = level_db_;
    // About one reading in twenty is a pause. The 20 dB come off a copy, so the walk goes on from
    // the undisturbed level.
    if (std::uniform_int_distribution<int>(0, 19)(engine_) == 0) db -= 20;
    long long value = std::llround(kFullScale * std::pow(10.0, db / 20));
    // The lowest reading, -75 dB, still gives 6; the limit of 1 would matter only if the ranges
    // above were widened.
    write_number(DEVICE_DSP_LEVEL_FILE, std::max(1LL, value));
}

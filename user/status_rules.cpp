/*
 * Converts device texts and raw numbers into what the status display shows. Texts go through
 * device_number first, and a rejected one ends the calculation before its result is written. The
 * level functions form a chain from reading to decibels to pixel rows, while memory_figures_of
 * supplies the free bytes that record_time_left divides by the data rate. Nothing is kept between
 * calls, so callers pass in the shown level, the drawn height and the free bytes.
 */
#include "status_rules.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "serial-link/whole_number.h"

namespace {

// Device texts arrive with their line end; trailing white space is not part of the number.
bool device_number(const char* text, long long minimum, long long maximum, long long* value)
{
    return parse_whole_number(text, WHOLE_NUMBER_STRICT, minimum, maximum, value);
}

const double LEVEL_EXPONENT = 1.4142137;
const double LEVEL_FULL_SCALE = 32767.0;
const float LEVEL_FALL_MS_PER_DB = 60.0f;

}   // namespace

// ---------------------------------------------------------------- level meter

int level_scale_offset(float db, float span_db)
{
    float v = db + span_db;
    // NaN fails every ordinary comparison, so it needs its own test to keep it out of the integer
    // conversion below. Example: -30 dB gives v = 30, 0.5 to the power 1.414 is about 0.375, h is
    // about 124.2 and the offset 206, which leaves 125 rows lit.
    if (v > span_db || std::isnan(v)) v = span_db;
    if (v < 0) v = 0;
    const double h = LEVEL_METER_HEIGHT * std::pow(v / span_db, LEVEL_EXPONENT);
    return static_cast<int>(LEVEL_METER_HEIGHT - h);
}

int level_lit_height(float db)
{
    return LEVEL_METER_HEIGHT - level_scale_offset(db);
}

bool level_needs_repaint(int lit_height, int drawn_height)
{
    // Works with the rounding in level_drawn_height to stop flicker: lit 125 is drawn as 123, and
    // lit heights from 121 to 125 then cause no redraw.
    return std::abs(lit_height - drawn_height) >= LEVEL_METER_STEP;
}

int level_drawn_height(int lit_height)
{
    return lit_height - lit_height % LEVEL_METER_STEP;
}

float level_meter_step(float shown_db, float target_db, long long elapsed_ms)
{
    // Example: -10 dB shown, -20 dB as target and 120 ms give a fall of 2 and a result of -12 dB.
    // A NaN target makes every comparison here false, so the shown level comes back unchanged.
    if (target_db > shown_db) return target_db;
    const float fall = static_cast<float>(elapsed_ms) / LEVEL_FALL_MS_PER_DB;
    if (shown_db - fall >= target_db) return shown_db - fall;
    if (shown_db > target_db && fall > shown_db) return target_db;
    return shown_db;
}

bool level_from_raw(long long raw, float* db)
{
    // The logarithm of 0 would be minus infinity.
    if (raw == 0) return false;
    *db = static_cast<float>(20.0 * std::log10(static_cast<double>(raw) / LEVEL_FULL_SCALE));
    return true;
}

bool level_from_text(const char* text, float* db)
{
    long long raw = 0;
    return device_number(text, LLONG_MIN, LLONG_MAX, &raw) && level_from_raw(raw, db);
}

// ---------------------------------------------------------------- battery gauge

unsigned battery_bar_count(int percent)
{
    // Exact integer ceiling; the conversion to unsigned wraps negative results.
    const long long n = static_cast<long long>(percent) * 5;
    // Division truncates towards zero, which is already the ceiling for negative n; only positive
    // n needs the 99 added. 45 % gives n = 225 and k = 3, -5 % gives 0, and -20 % gives -1, which
    // wraps.
    const long long k = n >= 0 ? (n + 99) / 100 : -(-n / 100);
    return static_cast<unsigned>(k);
}

int battery_overlay_index(int percent)
{
    const unsigned k = battery_bar_count(percent);
    return k < BATTERY_PICTURES ? static_cast<int>(k) : -1;
}

// ---------------------------------------------------------------- memory

bool memory_megabytes(const char* kilobytes_text, long long* megabytes)
{
    long long kilobytes = 0;
    if (!device_number(kilobytes_text, 0, LLONG_MAX, &kilobytes)) return false;
    *megabytes = kilobytes / 1024;
    return true;
}

bool memory_figures_of(long long size_mb, long long free_mb, memory_figures* out)
{
    // Must come before the divisions by size_mb. A size under 1024 KB has already become 0 MB and
    // is refused here too.
    if (size_mb <= 0 || free_mb < 0) return false;
    // Integer part of free / size * 100, exactly (no rounding of 0.29 * 100 down to 28).
    const long long percent = free_mb / size_mb * 100 + free_mb % size_mb * 100 / size_mb;
    char text[64];
    std::snprintf(text, sizeof text, "%lld of %lld MB free", free_mb, size_mb);
    char percent_text[32];
    std::snprintf(percent_text, sizeof percent_text, "%lld%%", percent);
    out->size_mb = size_mb;
    out->free_mb = free_mb;
    // Based on whole megabytes, so the recording time ignores any remainder below one.
    out->free_bytes = static_cast<uint64_t>(free_mb) * 1048576u;
    out->text = text;
    out->percent = percent_text;
    return true;
}

bool memory_figures_from(const char* size_kb_text, const char* free_kb_text, memory_figures* out)
{
    long long size_mb = 0;
    long long free_mb = 0;
    return memory_megabytes(size_kb_text, &size_mb) && memory_megabytes(free_kb_text, &free_mb) &&
           memory_figures_of(size_mb, free_mb, out);
}

// ---------------------------------------------------------------- recording time left

std::string hours_minutes_text(uint64_t seconds)
{
    const unsigned long long hours = seconds / 3600;
    // Example: 44730 seconds are 12 hours and 745 whole minutes; 745 - 720 leaves 25, shown as
    // "12h25m".
    const unsigned long long minutes = seconds / 60 - hours * 60;
    char text[48];
    std::snprintf(text, sizeof text, "%02lluh%02llum", hours, minutes);
    return text;
}

bool record_time_left(const record_time_inputs& in, int* sample_rate_hz, std::string* text)
{
    long long rate = 0;
    if (!device_number(in.sample_rate, INT_MIN, INT_MAX, &rate)) return false;
    *sample_rate_hz = static_cast<int>(rate);

    long long stereo = 0;
    if (!device_number(in.stereo, INT_MIN, INT_MAX, &stereo)) return false;
    const uint64_t channels = static_cast<uint64_t>(stereo + 1);

    // Products in unsigned 64-bit arithmetic: negative inputs wrap as they do on the device.
    uint64_t bytes_per_second = 0;
    if (in.mp2) {
        long long bitrate = 0;
        if (!device_number(in.bitrate, INT_MIN, INT_MAX, &bitrate)) return false;
        // 128 is 1024 / 8, from kilobits to bytes. The sample rate plays no part here, though its
        // text must still have parsed above.
        bytes_per_second = channels * static_cast<uint64_t>(bitrate) * 128u;
    } else {
        // Two bytes per sample: 48000 Hz in stereo gives 192000 bytes per second, so 4096 MB last
        // "06h12m".
        bytes_per_second = channels * static_cast<uint64_t>(*sample_rate_hz) * 2u;
    }
    // Guards the division below; a stereo value of -1 also ends here, as it makes 0 channels.
    if (bytes_per_second == 0) return false;
    *text = hours_minutes_text(in.free_bytes / bytes_per_second);
    return true;
}

// ---------------------------------------------------------------- input in use

input_source_change input_source_rule(const char* text, bool mic_head_present)
{
    // Starts with changed false, so an unreadable text or another number returns it as it is and
    // the caller keeps its caption and input_live.
    input_source_change change;
    long long source = 0;
    if (!device_number(text, LLONG_MIN, LLONG_MAX, &source)) return change;
    if (source == 0) {
        change.changed = true;
        change.caption = "  Mic\nLevel";
        change.input_live = mic_head_present;
    } else if (source == 1) {
        change.changed = true;
        change.caption = "Line\nLevel";
        change.input_live = true;
    }
    return change;
}

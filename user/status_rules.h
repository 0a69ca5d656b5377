// The arithmetic behind Pellitt's status display: level meter scale and
// movement, battery gauge, memory figures, recording time left and the input
// caption. Pure functions over the texts the device reports; no wxWidgets.
//
// Device numbers are whole decimal numbers: an optional sign and digits, then
// at most trailing white space. Anything else leaves the display unchanged,
// which the functions report by returning false.
#pragma once

#include <cstdint>
#include <string>

// What a figure shows while it is not known: an em dash (UTF-8).
constexpr char UNKNOWN_FIGURE[] = "\xE2\x80\x94";

// ---------------------------------------------------------------- level meter

enum {
    LEVEL_METER_WIDTH = 22,     // pixels
    LEVEL_METER_HEIGHT = 331,   // pixels: 110 segments of 3 rows and a closing row
    LEVEL_METER_STEP = 3,       // the drawn height moves in whole segments
};

// Distance in pixels from the top of the meter to the mark of a level in dBFS:
// 0 at 0 dB (and above, and for NaN), 331 at -span dB and below, on a power law
// with exponent sqrt(2) so that the upper decibels get more room.
int level_scale_offset(float db, float span_db = 60.0f);

// Height of the lit bar for a level: 331 - level_scale_offset(db).
int level_lit_height(float db);

// A new lit height is drawn only when it differs from the drawn one by at
// least one segment (3 pixels).
bool level_needs_repaint(int lit_height, int drawn_height);

// The height that is drawn for a lit height: rounded down to a multiple of 3.
int level_drawn_height(int lit_height);

// One level timer tick: the shown level rises to the target at once and falls
// by elapsed_ms / 60 dB (1 dB per 60 ms) towards it. When the fall would pass
// the target, the meter lands on it if the shown level is below the fall
// itself (always the case below 0 dB); otherwise it stays.
float level_meter_step(float shown_db, float target_db, long long elapsed_ms);

// The level of a raw reading (linear, full scale 32767): 20 log10(v / 32767).
// 0 is no reading: false and *db untouched. Negative readings give NaN, which
// level_meter_step treats as no target (the meter stays).
bool level_from_raw(long long raw, float* db);
// The same for the text of "/proc/dsp_level".
bool level_from_text(const char* text, float* db);

// ---------------------------------------------------------------- battery gauge

// ceil(percent * 5 / 100) taken as unsigned: 0 for 0 and -1 to -19, 1 for 1 to
// 20, ..., 5 for 81 to 100, 6 for 101; -20 and below wrap to huge values.
unsigned battery_bar_count(int percent);

enum { BATTERY_PICTURES = 6 };

// The overlay (Battery0 to Battery5) shown for a charge, or -1 when none is
// (above 100 % or at -20 % and below the placeholder's own picture shows).
int battery_overlay_index(int percent);

// ---------------------------------------------------------------- memory

// Megabytes from a kilobyte text (integer division by 1024). False for a text
// that is not a whole number or is negative.
bool memory_megabytes(const char* kilobytes_text, long long* megabytes);

struct memory_figures {
    long long size_mb = 0;
    long long free_mb = 0;
    uint64_t free_bytes = 0;   // free_mb * 1048576
    std::string text;          // "4096 of 8192 MB free"
    std::string percent;       // "50%": the integer part of free / size * 100
};

// The figures shown for a size and free megabytes. False (and *out untouched)
// for a size of 0 or negative numbers, which have no percentage.
bool memory_figures_of(long long size_mb, long long free_mb, memory_figures* out);
// Both steps for the texts of "/tmp/mem_info_size" and "/tmp/mem_info_free".
bool memory_figures_from(const char* size_kb_text, const char* free_kb_text, memory_figures* out);

// ---------------------------------------------------------------- recording time left

struct record_time_inputs {
    const char* sample_rate = nullptr;   // rec_sample_rate of the active preset, Hz
    const char* stereo = nullptr;        // rec_file_stereo: 0 mono, 1 stereo
    bool mp2 = false;                    // the record format chooser shows exactly "MP2"
    const char* bitrate = nullptr;       // rec_bitrate, kbit/s; read only for MP2
    uint64_t free_bytes = 0;
};

// "%02dh%02dm" for a number of seconds (more than 99 hours gives more digits).
std::string hours_minutes_text(uint64_t seconds);

// The recording time left as shown, "12h25m". *sample_rate_hz takes the rate
// whenever its text is a whole number (in the int range), even when a later
// step fails. False, *text untouched, when a text is not a whole number or the
// divisor (channels x rate x 2, or channels x bitrate x 128 for MP2) is 0.
// Channels are stereo + 1; the division is unsigned, as the device counts.
bool record_time_left(const record_time_inputs& in, int* sample_rate_hz, std::string* text);

// ---------------------------------------------------------------- input in use

struct input_source_change {
    bool changed = false;       // false: not "0" or "1", nothing changes
    const char* caption = "";   // the level meter's caption
    bool input_live = false;    // whether the level is polled
};

// The text of "/proc/dsp_source": 0 is the microphone (live only with a head
// fitted), 1 the line input (always live).
input_source_change input_source_rule(const char* text, bool mic_head_present);

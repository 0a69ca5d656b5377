// The status display's arithmetic: meter scale, repaint and movement, battery
// gauge, memory figures, recording time left and the input caption.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "status_rules.h"

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();

// ---------------------------------------------------------------- level meter

TEST(LevelScale, OffsetsOfTheScaleMarks)
{
    // Offsets count down from the top of a scale 331 high, and the lit part is the rest: -20 dB is
    // at 144 and lights 187. The scale is not linear: the top 3 dB take 23, while the 20 dB from
    // -40 to -60 share 70.
    struct row {
        float db;
        int offset;
    };
    const row rows[] = {
        {0, 0},
        {-3, 23},
        {-6, 45},
        {-9, 67},
        {-12, 89},
        {-15, 110},
        {-20, 144},
        {-30, 206},
        {-40, 261},
        {-60, 331},
        // Clamped: above full scale, below the floor, not a number.
        {5, 0},
        {INF, 0},
        {NaN, 0},
        {-61, 331},
        {-120, 331},
        {-INF, 331},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.db);
        EXPECT_EQ(r.offset, level_scale_offset(r.db));
        EXPECT_EQ(331 - r.offset, level_lit_height(r.db));
    }
}

TEST(LevelScale, OffsetFallsSteadilyWithTheLevel)
{
    int previous = level_scale_offset(0);
    // Counting whole tenths and dividing each time keeps rounding errors from building up, so the
    // last value is exactly -60. 600 steps share 331 positions, so neighbours may have the same
    // offset and the check cannot ask for a strict rise.
    for (int tenth = -1; tenth >= -600; --tenth) {
        const int offset = level_scale_offset(tenth / 10.0f);
        ASSERT_GE(offset, previous) << tenth / 10.0f;
        previous = offset;
    }
    EXPECT_EQ(331, previous);
}

TEST(LevelScale, SpanStretchesTheScale)
{
    // The second argument is the range in dB, which is 60 unless given. -40 of 120 is the same
    // third as -20 of 60, and with a range of 30 the floor is already reached at -30.
    EXPECT_EQ(level_scale_offset(-20), level_scale_offset(-40, 120.0f));
    EXPECT_EQ(331, level_scale_offset(-30, 30.0f));
}

TEST(LevelRepaint, OnlyWholeSegmentsAreRedrawn)
{
    // What counts is the distance from the drawn height, at least 3 either way, and not whether
    // the rounded height changes: 184 would be drawn as 183, but it is 2 away from 186 and so is
    // not repainted.
    struct row {
        int lit, drawn;
        bool repaint;
    };
    const row rows[] = {
        {187, 186, false}, {188, 186, false}, {189, 186, true}, {184, 186, false}, {183, 186, true},  {0, 0, false},
        {2, 0, false},     {3, 0, true},      {331, 0, true},   {0, 330, true},    {331, 330, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.lit << " over " << r.drawn);
        EXPECT_EQ(r.repaint, level_needs_repaint(r.lit, r.drawn));
    }
}

TEST(LevelRepaint, DrawnHeightIsAMultipleOfThree)
{
    const int heights[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 3}, {187, 186}, {330, 330}, {331, 330}};
    for (const auto& h : heights) EXPECT_EQ(h[1], level_drawn_height(h[0])) << h[0];
}

TEST(LevelRepaint, SmallStepBelowMinusTwentyKeepsThePicture)
{
    int drawn = 0;
    const int lit = level_lit_height(-20.0f);
    ASSERT_TRUE(level_needs_repaint(lit, drawn));
    // The drawn height, not the lit one, is kept for the next comparison. 187 lit is drawn as 186,
    // and because later levels are measured against that, many small steps add up until a repaint
    // is due.
    drawn = level_drawn_height(lit);
    EXPECT_EQ(186, drawn);
    EXPECT_FALSE(level_needs_repaint(level_lit_height(-20.1f), drawn));
    EXPECT_EQ(330, level_drawn_height(level_lit_height(0)));
    EXPECT_EQ(0, level_drawn_height(level_lit_height(-60)));
}

TEST(MeterMovement, RisesAtOnceAndFallsOneDecibelPerSixtyMilliseconds)
{
    struct row {
        const char* what;
        // A rise is taken at once. Below 0 dB a fall is elapsed_ms / 60 and stops at the target:
        // from -10, 60 ms give -11, while 600 ms towards -12 would reach -20 and so end at -12.
        float shown, target;
        long long elapsed_ms;
        float expected;
    };
    const row rows[] = {
        {"rise", -30, -10, 10, -10},
        {"rise from the floor", -120, 0, 0, 0},
        {"fall 1 dB", -10, -30, 60, -11},
        {"fall at 16.7 dB/s", -10, -60, 1000, -10 - 1000 / 60.0f},
        {"fall onto the target", -10, -11, 60, -11},
        {"no time, no fall", -10, -30, 0, -10},
        {"fall would pass: lands on the target", -10, -12, 600, -12},
        {"fall would pass at 0 dB", 0, -0.5f, 60, -0.5f},
        {"at the target", -10, -10, 60, -10},
        {"above 0 dB, fall smaller than the level: stays", 20, 15, 600, 20},
        {"above 0 dB, fall reaches the target", 20, 0, 600, 10},
        {"no target (NaN): stays", -10, NaN, 60, -10},
        {"disconnected: towards -120", -100, -120, 600, -110},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_FLOAT_EQ(r.expected, level_meter_step(r.shown, r.target, r.elapsed_ms));
    }
}

TEST(MeterMovement, ConnectStartsAtTheTopAndMeetsTheReading)
{
    // After connecting the meter is at 0 dB and falls in 10 ms ticks to the first reading.
    float shown = 0;
    int ticks = 0;
    // Each tick falls by 1/6 dB, which a float cannot hold exactly, so the count may be one off.
    // The last step lands on -30 itself and ends the loop; the limit of 1000 keeps a stuck meter
    // from hanging the test.
    while (shown > -30 && ticks < 1000) {
        shown = level_meter_step(shown, -30, 10);
        ++ticks;
    }
    EXPECT_FLOAT_EQ(-30, shown);
    EXPECT_NEAR(180, ticks, 1);   // 30 dB at 1 dB per 60 ms
}

TEST(LevelReading, RawValuesAndTexts)
{
    // The expected levels are 20 * log10(raw / 32767): full scale gives 0 dB, half of it -6.02,
    // and a raw 1 gives -90.31, which is below the meter's floor of -60.
    float db = 1;
    EXPECT_TRUE(level_from_raw(32767, &db));
    EXPECT_FLOAT_EQ(0, db);
    EXPECT_TRUE(level_from_raw(16384, &db));
    EXPECT_NEAR(-6.02, db, 0.01);
    EXPECT_TRUE(level_from_raw(1, &db));
    EXPECT_NEAR(-90.31, db, 0.01);

    // Marks db, so the checks below show that a failed call writes nothing. Zero has no logarithm
    // and therefore gives no level.
    db = -42;
    EXPECT_FALSE(level_from_raw(0, &db));
    EXPECT_FLOAT_EQ(-42, db);
    EXPECT_FALSE(level_from_text("0", &db));
    EXPECT_FALSE(level_from_text("", &db));
    EXPECT_FALSE(level_from_text("12 dB", &db));
    EXPECT_FALSE(level_from_text(nullptr, &db));
    EXPECT_FLOAT_EQ(-42, db);

    EXPECT_TRUE(level_from_text("32767\n", &db));
    EXPECT_FLOAT_EQ(0, db);

    // A negative reading is no level; the meter keeps what it shows.
    EXPECT_TRUE(level_from_text("-5", &db));
    // The call succeeds with NaN, so a true result does not promise a usable number;
    // level_meter_step turns it into no movement.
    EXPECT_TRUE(std::isnan(db));
    EXPECT_FLOAT_EQ(-12, level_meter_step(-12, db, 60));
}

// ---------------------------------------------------------------- battery gauge

TEST(BatteryGauge, OverlayForEachCharge)
{
    struct row {
        int percent;
        int overlay;   // -1: none, the placeholder shows
    };
    const row rows[] = {
        {0, 0},  {-1, 0}, {-19, 0}, {-20, -1}, {-21, -1}, {-100, -1}, {INT_MIN, -1},
        {1, 1},  {20, 1}, {21, 2},  {40, 2},   {41, 3},   {60, 3},    {61, 4},
        {80, 4}, {81, 5}, {100, 5}, {101, -1}, {120, -1}, {121, -1},  {INT_MAX, -1},
    };
    for (const row& r : rows) EXPECT_EQ(r.overlay, battery_overlay_index(r.percent)) << r.percent << " %";
}

TEST(BatteryGauge, BarCountIsTakenAsUnsigned)
{
    // The count is percent / 20 rounded up, then taken as unsigned. -19 gives 0, but -20 gives -1
    // and becomes UINT_MAX, so a single upper limit of 5 can refuse charges that are too low as
    // well as those above 100.
    struct row {
        int percent;
        unsigned k;
    };
    const row rows[] = {
        {0, 0}, {-19, 0}, {-20, UINT_MAX}, {-39, UINT_MAX}, {-40, UINT_MAX - 1}, {101, 6}, {120, 6}, {121, 7},
    };
    for (const row& r : rows) EXPECT_EQ(r.k, battery_bar_count(r.percent)) << r.percent << " %";
}

// ---------------------------------------------------------------- memory

TEST(MemoryFigures, KilobyteTextsToMegabytes)
{
    // Kilobytes are divided by 1024 and the rest is dropped, so 1023 is a valid 0. A plus sign and
    // a line end are accepted; a leading blank, trailing letters, a negative figure and a number
    // beyond 64 bits are not.
    struct row {
        const char* text;
        bool ok;
        long long megabytes;
    };
    const row rows[] = {
        {"8388608", true, 8192}, {"4194304\n", true, 4096}, {"1024", true, 1},   {"1023", true, 0},
        {"0", true, 0},          {"+2048", true, 2},        {"-1024", false, 0}, {"", false, 0},
        {"12abc", false, 0},     {"abc", false, 0},         {" 2048", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        long long mb = -7;
        EXPECT_EQ(r.ok, memory_megabytes(r.text, &mb));
        EXPECT_EQ(r.ok ? r.megabytes : -7, mb);
    }
    long long mb = -7;
    EXPECT_FALSE(memory_megabytes(nullptr, &mb));
}

TEST(MemoryFigures, TextAndPercentage)
{
    struct row {
        // The percentage is cut off, not rounded, so 2 of 3 is 66%, and it is not limited to 100.
        // In whole numbers 29 * 100 / 100 is exactly 29, while 0.29 * 100 in floating point falls
        // just short and would be cut to 28.
        long long size_mb, free_mb;
        const char* text;
        const char* percent;
    };
    const row rows[] = {
        {8192, 4096, "4096 of 8192 MB free", "50%"},
        {100, 29, "29 of 100 MB free", "29%"},   // exactly, not 28.999...
        {3, 1, "1 of 3 MB free", "33%"},
        {3, 2, "2 of 3 MB free", "66%"},
        {7, 7, "7 of 7 MB free", "100%"},
        {1000, 0, "0 of 1000 MB free", "0%"},
        {1000, 1500, "1500 of 1000 MB free", "150%"},
    };
    for (const row& r : rows) {
        memory_figures figures;
        ASSERT_TRUE(memory_figures_of(r.size_mb, r.free_mb, &figures)) << r.text;
        EXPECT_EQ(r.text, figures.text);
        EXPECT_EQ(r.percent, figures.percent);
        EXPECT_EQ(r.size_mb, figures.size_mb);
        EXPECT_EQ(static_cast<uint64_t>(r.free_mb) * 1048576u, figures.free_bytes);
    }
}

TEST(MemoryFigures, DeviceFilesAndFailures)
{
    memory_figures figures;
    ASSERT_TRUE(memory_figures_from("8388608\n", "4194304\n", &figures));
    EXPECT_EQ("4096 of 8192 MB free", figures.text);
    EXPECT_EQ("50%", figures.percent);
    // 4096 MB is one byte more than an unsigned 32 bit number can hold, so free_bytes has to be
    // wider than that.
    EXPECT_EQ(4294967296u, figures.free_bytes);

    // A size below one megabyte has no percentage; bad texts are not read.
    const char* bad[][2] = {{"1023", "0"}, {"0", "0"}, {"x", "4096"}, {"8192", "-1"}, {"8192", "4096 kB"}};
    for (const auto& texts : bad) {
        memory_figures untouched;
        untouched.text = "before";
        EXPECT_FALSE(memory_figures_from(texts[0], texts[1], &untouched)) << texts[0] << " / " << texts[1];
        EXPECT_EQ("before", untouched.text);
        EXPECT_EQ(0u, untouched.free_bytes);
    }
    EXPECT_FALSE(memory_figures_of(0, 10, &figures));
    EXPECT_FALSE(memory_figures_of(10, -1, &figures));
}

// ---------------------------------------------------------------- recording time left

TEST(RecordTime, HoursAndMinutes)
{
    // Seconds are dropped: 44739 s is 12 hours and 1539 s, which makes 25 minutes. Hours have at
    // least two digits and grow to three at 360000 s instead of wrapping.
    struct row {
        uint64_t seconds;
        const char* text;
    };
    const row rows[] = {
        {0, "00h00m"},     {59, "00h00m"},    {60, "00h01m"},     {3599, "00h59m"},   {3600, "01h00m"},
        {44739, "12h25m"}, {22369, "06h12m"}, {262144, "72h49m"}, {359999, "99h59m"}, {360000, "100h00m"},
    };
    for (const row& r : rows) EXPECT_EQ(r.text, hours_minutes_text(r.seconds)) << r.seconds;
}

TEST(RecordTime, FromThePresetAndFreeMemory)
{
    const uint64_t four_gb = 4294967296u;
    // WAV uses rate * 2 * channels bytes a second, MP2 uses bitrate * 1024 / 8 * channels. 128
    // mono is 16384 bytes a second, so 4294967296 bytes last 262144 s or 72h49m; 192 stereo is
    // 49152, which gives 87381 s or 24h16m. For WAV the bitrate is not looked at and may be "x".
    struct row {
        const char* what;
        const char* rate;
        const char* stereo;
        bool mp2;
        const char* bitrate;
        uint64_t free_bytes;
        const char* text;
    };
    const row rows[] = {
        {"48 kHz mono", "48000", "0", false, "128", four_gb, "12h25m"},
        {"48 kHz stereo", "48000", "1", false, "128", four_gb, "06h12m"},
        {"32 kHz mono", "32000", "0", false, "128", four_gb, "18h38m"},
        {"texts with line ends", "44100\n", "0 ", false, "x", four_gb, "13h31m"},
        {"MP2 128 kbit/s mono", "48000", "0", true, "128", four_gb, "72h49m"},
        {"MP2 192 kbit/s stereo", "48000", "1", true, "192", four_gb, "24h16m"},
        {"MP2 ignores a zero rate", "0", "0", true, "128", four_gb, "72h49m"},
        {"no memory", "48000", "0", false, "128", 0, "00h00m"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        record_time_inputs in;
        in.sample_rate = r.rate;
        in.stereo = r.stereo;
        in.mp2 = r.mp2;
        in.bitrate = r.bitrate;
        in.free_bytes = r.free_bytes;
        int rate = -1;
        std::string text;
        ASSERT_TRUE(record_time_left(in, &rate, &text));
        EXPECT_EQ(r.text, text);
        EXPECT_EQ(std::stoi(r.rate), rate);
    }
}

TEST(RecordTime, FailuresLeaveTheDisplay)
{
    struct row {
        const char* what;
        const char* rate;
        // The channels are this number plus one, so "-1" means none, and like a rate or bitrate of
        // 0 it would lead to a division by zero.
        const char* stereo;
        bool mp2;
        const char* bitrate;
        // The rate is stored as soon as it has been read, before the other fields are checked. A
        // bad stereo or bitrate text therefore leaves 44100 or 32000 behind, while an unreadable
        // rate leaves the old value.
        int rate_after;   // -1: the stored rate is kept
    };
    const row rows[] = {
        {"rate not a number", "48k", "0", false, "128", -1},
        {"no rate", nullptr, "0", false, "128", -1},
        {"rate beyond int", "4294967296", "0", false, "128", -1},
        {"rate 0", "0", "0", false, "128", 0},
        {"stereo not a number", "44100", "yes", false, "128", 44100},
        {"no channels", "44100", "-1", false, "128", 44100},
        {"MP2 bitrate not a number", "32000", "0", true, "", 32000},
        {"MP2 bitrate 0", "32000", "1", true, "0", 32000},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        record_time_inputs in;
        in.sample_rate = r.rate;
        in.stereo = r.stereo;
        in.mp2 = r.mp2;
        in.bitrate = r.bitrate;
        in.free_bytes = 4294967296u;
        int rate = -1;
        std::string text = "12h00m";
        EXPECT_FALSE(record_time_left(in, &rate, &text));
        EXPECT_EQ("12h00m", text);
        EXPECT_EQ(r.rate_after, rate);
    }
}

// ---------------------------------------------------------------- input in use

TEST(InputSource, CaptionAndPolling)
{
    // Just "0" and "1" are understood. For other texts changed is false, and the empty caption and
    // false input_live are then no reading, so a caller must look at changed first:
    // TheHeadAndTheInputInUse expects "2" to leave a live microphone live.
    struct row {
        const char* text;
        bool head;
        bool changed;
        const char* caption;
        bool live;
    };
    const row rows[] = {
        {"0", true, true, "  Mic\nLevel", true},
        {"0\n", false, true, "  Mic\nLevel", false},
        {"1", false, true, "Line\nLevel", true},
        {"1", true, true, "Line\nLevel", true},
        {"2", true, false, "", false},
        {"-1", true, false, "", false},
        {"", true, false, "", false},
        {"line", true, false, "", false},
        {nullptr, true, false, "", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << (r.text ? r.text : "(null)") << (r.head ? " with head" : " no head"));
        const input_source_change change = input_source_rule(r.text, r.head);
        EXPECT_EQ(r.changed, change.changed);
        EXPECT_STREQ(r.caption, change.caption);
        EXPECT_EQ(r.live, change.input_live);
    }
}

}   // namespace

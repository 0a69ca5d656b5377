// The clock command line the device runs and the automatic-sync rule.
#include <gtest/gtest.h>

#include <string>

#include "settings/device_clock_rules.h"

// Pins the exact text of the clock command built from six date and time numbers, out-of-range ones
// included, and which answer texts count as a request for automatic sync. Both tests compare plain
// return values and start no simulator.
TEST(DeviceClockRules, CommandLineTagAndPath)
{
    EXPECT_STREQ(SETTIME_TAG, "SETTIME");
    EXPECT_EQ(settime_command_line(2024, 3, 5, 7, 9, 0), "date -s 2024.03.05-07:09:00; /dorvax/scripts/sync_with_rtc");
    EXPECT_EQ(settime_command_line(1999, 12, 31, 23, 59, 58),
              "date -s 1999.12.31-23:59:58; /dorvax/scripts/sync_with_rtc");
    // Fields outside their ranges are clamped: the line keeps its shape.
    EXPECT_EQ(settime_command_line(10000, 13, 0, 24, -1, 61),
              "date -s 9999.12.01-23:00:60; /dorvax/scripts/sync_with_rtc");
    // The opposite ends: year -5 gives 0000, month 0 gives 01, day 32 gives 31 and minute 60 gives
    // 59, whereas second 61 above gave 60.
    EXPECT_EQ(settime_command_line(-5, 0, 32, -1, 60, -1),
              "date -s 0000.01.31-00:59:00; /dorvax/scripts/sync_with_rtc");
    EXPECT_EQ(current_rtc_autosync_path(), "/dorvax/settings/current/rtc_autosync");
}

TEST(DeviceClockRules, OnlyTheNumberOneAsksForTheSync)
{
    struct {
        const char* text;
        bool requested;
    } answers[] = {
        {"1", true},
        {"1\n", true},
        {" 1 ", true},
        {"\t+1\r\n", true},
        {"01", true},
        {"0", false},
        {"", false},
        {"abc", false},
        {"2", false},
        {"1x", false},
        {"1 1", false},
        {"-1", false},
        {"99999999999999999999", false},
        {nullptr, false},
    };
    // Null is swapped for a text in the message, since streaming a null char pointer is undefined.
    for (const auto& a : answers)
        EXPECT_EQ(rtc_autosync_requested(a.text), a.requested) << '"' << (a.text ? a.text : "(null)") << '"';
}

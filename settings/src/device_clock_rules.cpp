// The device clock's command line and the automatic-sync rule.
#include "settings/device_clock_rules.h"

#include <cstdio>

#include "serial-link/device_paths.h"
#include "serial-link/whole_number.h"
#include "settings/dorvax_settings.h"

// Builds the text command that sets the device clock from calendar fields, names the path of the
// stored rtc_autosync value and decides whether such a value asks for automatic sync.
const char SETTIME_TAG[] = DEVICE_TAG_SET_TIME;

namespace {

int clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

}   // namespace

std::string settime_command_line(int year, int month, int day, int hour, int minute, int second)
{
    char line[128];
    // Each field is limited on its own, so hour 25 goes out as 23.
    std::snprintf(line, sizeof line, DEVICE_SET_TIME_FORMAT, clamp(year, 0, 9999), clamp(month, 1, 12),
                  clamp(day, 1, 31), clamp(hour, 0, 23), clamp(minute, 0, 59), clamp(second, 0, 60));
    return line;
}

std::string current_rtc_autosync_path()
{
    return DORVAX_CURRENT_SETTINGS + std::string(setting_name(rtc_autosync));
}

bool rtc_autosync_requested(const char* text)
{
    long long value = 0;
    // Text that does not parse gives false before value is looked at.
    return parse_whole_number(text, WHOLE_NUMBER_PADDED, &value) && value == 1;
}

// Setting the device's clock: the shell line the device runs, and where the
// device keeps its current rtc_autosync value.
#pragma once

#include <string>

// Record name of the clock command.
extern const char SETTIME_TAG[];   // "SETTIME"

// The line that sets the device's system time and then carries it into the
// hardware clock: "date -s YYYY.MM.DD-hh:mm:ss; /dorvax/scripts/sync_with_rtc".
// month is 1..12. Fields outside their ranges are clamped, so the line always
// has this shape.
std::string settime_command_line(int year, int month, int day, int hour, int minute, int second);

// "/dorvax/settings/current/rtc_autosync"
std::string current_rtc_autosync_path();

// The device's answer for its rtc_autosync value: true only for the number 1
// (blanks around it allowed); anything else, unreadable included, is false.
bool rtc_autosync_requested(const char* text);

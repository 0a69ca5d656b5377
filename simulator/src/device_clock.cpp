/*
 * Keeps the device's time as a number of seconds added to the host's clock, so it runs on by
 * itself between calls. Booting loads that number from a file, setting a date changes it in memory
 * only, and syncing writes it back. A date set without a sync is therefore lost at the next boot.
 */
#include "device_clock.h"

#include <climits>
#include <cstdio>

#include "device_tree.h"
#include "serial-link/device_paths.h"
#include "serial-link/whole_number.h"

bool parse_device_date(const std::string& text, time_t* out)
{
    // Exactly 19 characters: digits in fixed places and the separators . . - : :
    const char* pattern = "dddd.dd.dd-dd:dd:dd";
    if (text.size() != 19) return false;
    for (size_t i = 0; i < 19; ++i) {
        char p = pattern[i];
        char c = text[i];
        if (p == 'd' ? (c < '0' || c > '9') : c != p) return false;
    }
    auto num = [&](size_t at, size_t n) {
        long long value = 0;
        parse_whole_number(text.substr(at, n).c_str(), WHOLE_NUMBER_EXACT, &value);   // digits, checked above
        return static_cast<int>(value);
    };
    struct tm tm = {};
    tm.tm_year = num(0, 4) - 1900;
    tm.tm_mon = num(5, 2) - 1;
    tm.tm_mday = num(8, 2);
    tm.tm_hour = num(11, 2);
    tm.tm_min = num(14, 2);
    tm.tm_sec = num(17, 2);
    // Lets mktime work out whether summer time applies on that date; a fixed 0 would shift summer
    // dates by an hour.
    tm.tm_isdst = -1;
    if (tm.tm_year < 70 || tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 59)
        return false;
    // mktime normalises its argument, so it gets a copy and tm keeps the typed day and month for
    // the comparison.
    struct tm check = tm;
    time_t t = mktime(&check);
    if (t == static_cast<time_t>(-1)) return false;
    // mktime moves 31 February to March: such a date does not exist.
    if (check.tm_mday != tm.tm_mday || check.tm_mon != tm.tm_mon) return false;
    *out = t;
    return true;
}

void device_clock::boot(const std::string& rtc_file)
{
    rtc_file_ = rtc_file;
    // A missing or unparsable file leaves the device on host time.
    offset_ = 0;
    std::string text;
    long long offset = 0;
    if (read_host_file(rtc_file_, &text) &&
        parse_whole_number(text.c_str(), WHOLE_NUMBER_LEADING_OR_ZERO, LONG_MIN, LONG_MAX, &offset))
        offset_ = static_cast<long>(offset);
}

time_t device_clock::now() const
{
    return time(nullptr) + offset_;
}

std::string device_clock::format_now() const
{
    time_t t = now();
    struct tm tm;
    localtime_r(&t, &tm);
    char buffer[32];
    strftime(buffer, sizeof buffer, DEVICE_TIME_FORMAT, &tm);
    return buffer;
}

bool device_clock::set_from_text(const std::string& text)
{
    time_t wanted;
    if (!parse_device_date(text, &wanted)) return false;
    // With the host at 1600 and 1000 wanted this stores -600; ten seconds later now() gives 1010.
    offset_ = static_cast<long>(wanted - time(nullptr));
    return true;
}

bool device_clock::sync_to_rtc()
{
    // Without a file path there is nothing to write, which counts as success.
    return rtc_file_.empty() || write_host_file(rtc_file_, std::to_string(offset_) + "\n");
}

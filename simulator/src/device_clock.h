// The device's clock: an offset from the computer's clock (the computer's
// clock is never changed). "date -s" sets the system clock; sync_with_rtc
// copies it into the hardware clock, which survives a restart.
#pragma once

#include <ctime>
#include <string>

class device_clock {
public:
    // rtc_file: where the hardware clock keeps its offset; read at boot.
    void boot(const std::string& rtc_file);
    time_t now() const;
    // "YYYY/MM/DD-hh:mm:ss", the output of date +%Y/%m/%d-%H:%M:%S.
    std::string format_now() const;
    // Takes "YYYY.MM.DD-hh:mm:ss" (date -s); false for anything else or an impossible date.
    bool set_from_text(const std::string& text);
    // sync_with_rtc: the hardware clock takes the system time.
    bool sync_to_rtc();
    long offset() const { return offset_; }

private:
    std::string rtc_file_;
    long offset_ = 0;   // device time minus computer time, seconds
};

// Parses "YYYY.MM.DD-hh:mm:ss" as a local time; false if malformed or impossible.
bool parse_device_date(const std::string& text, time_t* out);

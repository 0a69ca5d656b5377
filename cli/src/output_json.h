// The tool's results as JSON (--json): one object on standard output per
// run, its shape stable and described in ovqctl(1). Texts are UTF-8; a
// value that is missing is null.
#pragma once

#include <string>
#include <vector>

#include "settings/settings_compare.h"
#include "settings/validation.h"

// A JSON string literal of UTF-8 text, quotes and control characters escaped.
std::string json_string(const std::string& utf8);

// A value of the device (device text) as a JSON string.
std::string json_device_text(const std::string& device_text);

// [{"preset":P,"name":N,"found":V|null,"value":V}, ...]: the load's repairs;
// "found" is null for a missing value.
std::string json_report(const std::vector<value_repair>& repairs);

// [{"preset":P,"name":N,"value":V}, ...]: every value of the current settings.
std::string json_values();

// [{"preset":P,"name":N,"A":a|null,"B":b|null}, ...] with the two names given
// ("a"/"b" for diff, "sent"/"device" for a verify), and "needs_level":L|null
// when with_level.
std::string json_differences(const std::vector<setting_difference>& differences, const char* a_name,
                             const char* b_name, bool with_level);

// The validating write of every value that enters the current settings from
// outside, and the report of repaired and missing values.
#include "settings/validation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "serial-link/string_conversion.h"
#include "serial-link/whole_number.h"
#include "settings/dorvax_settings.h"
#include "settings/report_presenter.h"
#include "settings/settings_rules.h"

std::wstring wxStrAction;
std::wstring wxStrErrList;

namespace {
// Goes up with each write_setting_init, so a reader that remembers the number can tell that the
// repairs it saw have been cleared since.
unsigned generation = 0;

const char DESIGN_ERROR_HEAD[] = "Dear Developer,\nYour GUI doesn't match with your setting constraints !\n\n";

// The step through unsigned char keeps a byte above 0x7F from being sign-extended: 0xFC becomes
// the character 0xFC. The text must not be null.
std::wstring ascii_to_host(const char* text)
{
    std::wstring out;
    for (const char* c = text; *c; ++c) out += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return out;
}

std::wstring device_to_host(const char* text)
{
    std::wstring out;
    convert_device_to_host_string(text, out);
    return out;
}

// The stored value of another setting of the same preset; empty without a preset.
const char* stored(int setting, int preset)
{
    if (preset < 0 || preset >= NUM_PRESETS) return "";
    return current_settings[setting][preset];
}

bool is_choice(const T_SETTING_TYPES& entry, const char* text)
{
    for (int i = 0; i < entry.choices.count && i < SETTING_MAX_CHOICES; ++i)
        if (std::strcmp(entry.choices.text[i], text) == 0) return true;
    return false;
}

// Stores a replacement for text and records it.
void replace(int setting, int preset, const char* text, const char* replacement)
{
    write_setting_erradd(setting, preset, text, replacement);
    set_value(setting, preset, replacement);
}
std::vector<value_repair> repairs;
}   // namespace

// The reference is to the live list: the next write_setting_init empties it and a further repair
// may move its elements, so copy what has to last.
const std::vector<value_repair>& report_repairs()
{
    return repairs;
}

unsigned report_generation()
{
    return generation;
}

void write_setting_init(const char* action)
{
    wxStrAction = ascii_to_host(action ? action : "");
    wxStrErrList.clear();
    repairs.clear();
    ++generation;
}

void write_setting_erradd(int setting, int preset, const char* invalid, const char* replacement)
{
    repairs.push_back({setting, preset, false, invalid ? invalid : "", replacement ? replacement : ""});
    wxStrErrList += L"    parameter: \"" + ascii_to_host(setting_name(setting)) + L"\" preset: #" +
                    std::to_wstring(preset) + L" invalid_value: \"" + device_to_host(invalid) + L"\" new value: \"" +
                    device_to_host(replacement) + L"\"\n";
}

void write_setting_missadd(int setting, int preset, const char* replacement)
{
    repairs.push_back({setting, preset, true, "", replacement ? replacement : ""});
    wxStrErrList += L"    parameter: \"" + ascii_to_host(setting_name(setting)) + L"\" preset: #" +
                    std::to_wstring(preset) + L" -missing- new value: \"" + device_to_host(replacement) + L"\"\n";
}

// Trims and cleans text in place, then checks it by the type of the setting. Some checks read
// other settings of the same preset through stored(), so those must be stored first: the format
// before bitrate and sample rate, the sample rate before li_adv, allow_set_format before the two
// rights that depend on it, and rec_var_active_after_boot before rec_var_autostop_enabled.
void write_setting_value(int setting, int preset, char* text)
{
    if (setting < 0 || setting >= NUM_SETTINGS || !text) return;
    trim_device_string(text);
    clean_device_string(text, false);

    T_SETTING_TYPES& entry = settings_mapping[setting];
    char replacement[SETTING_VALUE_SIZE];
    copy_value(replacement, backup_settings[setting]);

    switch (entry.type) {
    case SETTING_TYPE_BOOL: {
        // Whoever may set the format must also be able to set bitrate and sample rate, as
        // format_change_values changes both with it. With allow_set_format at "1", a "0" for
        // either right is repaired to "1".
        if ((setting == allow_set_bitrate || setting == allow_set_sample_rate) &&
            std::strcmp(stored(allow_set_format, preset), "1") == 0 && std::strcmp(text, "0") == 0) {
            replace(setting, preset, text, "1");
            return;
        }
        if (setting == rec_var_autostop_enabled && std::strcmp(stored(rec_var_active_after_boot, preset), "0") == 0 &&
            std::strcmp(text, "1") == 0) {
            set_value(setting, preset, "0");   // autostop needs the level-triggered start: silently off
            return;
        }
        // Read as atol reads it: a text without a number counts as 0.
        long long v = 0;
        if (parse_whole_number(text, WHOLE_NUMBER_LEADING_OR_ZERO, 0, 1, &v))
            set_value(setting, preset, text);
        else
            replace(setting, preset, text, replacement);
        return;
    }
    case SETTING_TYPE_NUMBER: {
        if (setting == li_adv) {
            // The look-ahead cannot exceed the samples of 10 ms at the preset's rate.
            long long rate = 0;
            // A rate of 32000 gives a maximum of 320. entry refers to the shared table, so the new
            // maximum stays in settings_mapping after this call.
            if (parse_whole_number(stored(rec_sample_rate, preset), WHOLE_NUMBER_EXACT, &rate))
                entry.range.maximum = rate / 100;
        }
        long long r = 0;
        // The default may lie outside the range, for instance after the look-ahead's maximum was
        // lowered. The minimum then replaces it: with a maximum of 320 and a default of 400 the
        // replacement is the minimum, not 320.
        if (!parse_whole_number(replacement, WHOLE_NUMBER_EXACT, entry.range.minimum, entry.range.maximum, &r))
            std::snprintf(replacement, sizeof replacement, "%lld", static_cast<long long>(entry.range.minimum));
        long long v = 0;
        if (parse_whole_number(text, WHOLE_NUMBER_LEADING_OR_ZERO, entry.range.minimum, entry.range.maximum, &v))
            set_value(setting, preset, text);
        else
            replace(setting, preset, text, replacement);
        return;
    }
    case SETTING_TYPE_CHOICE: {
        const bool valid = is_choice(entry, text);
        // Broadcast Wave files are not written at the first rate (32 kHz).
        if (setting == rec_sample_rate && std::strcmp(stored(rec_file_format, preset), RECORD_FORMAT_BWF) == 0 &&
            std::strcmp(text, entry.choices.text[0]) == 0) {
            replace(setting, preset, text, entry.choices.text[1]);
            return;
        }
        if (setting == rec_bitrate) {
            const char* none = entry.choices.text[entry.choices.count - 1];   // "---"
            const bool mp2 = std::strcmp(stored(rec_file_format, preset), RECORD_FORMAT_MP2) == 0;
            // MP2 records with a bitrate: "---", and anything that is no
            // choice at all, become the first one (not the default "---",
            // which the next load would have to repair again).
            if (mp2 && (!valid || std::strcmp(text, none) == 0)) {
                replace(setting, preset, text, entry.choices.text[0]);
                return;
            }
            // Without MP2 there is no bitrate to choose, so even a valid one becomes "---". An
            // empty format, as without a preset, is treated this way too.
            if (!mp2 && std::strcmp(text, none) != 0) {
                replace(setting, preset, text, none);
                return;
            }
        }
        if (valid)
            set_value(setting, preset, text);
        else
            replace(setting, preset, text, replacement);
        return;
    }
    default: set_value(setting, preset, text); return;
    }
}

// Shows nothing when no value was repaired or missing. The lists are not cleared here, so
// report_repairs still works afterwards.
void write_setting_done()
{
    if (!wxStrErrList.empty()) current_report_presenter()->show_report(wxStrAction, wxStrErrList);
}

// Writes through set_value directly, so the defaults are neither checked nor reported as repairs.
void preload_preset_backup(int preset)
{
    if (preset < 0 || preset >= NUM_PRESETS) return;
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        set_value(s, preset, backup_settings[s]);
        enable_setting(s, preset, 1);
    }
}

// Sends every default through the same check as a value from outside; a report that is not empty
// means the table contradicts itself. The check edits its text, so it gets a copy of the default.
std::wstring design_check_report()
{
    wxStrErrList.clear();
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        char value[SETTING_VALUE_SIZE];
        copy_value(value, backup_settings[s]);
        write_setting_value(s, NO_PRESET, value);
    }
    return wxStrErrList;
}

// Ends the program when a default fails its own constraints, after the report has been shown.
void test_preset_backup()
{
    const std::wstring report = design_check_report();
    if (report.empty()) return;
    current_report_presenter()->show_design_error(ascii_to_host(DESIGN_ERROR_HEAD) + report + L"\n");
    std::exit(-1);
}

// Comparing complete settings sets value by value.
#include "settings/settings_compare.h"

#include <cstring>

#include "serial-link/string_conversion.h"

// Takes copies of the whole settings table, compares two of them slot by slot and words the
// differences as text. A settings file is compared by loading it into the live table, copying that
// and putting the old contents back. Each side of a difference can be missing instead of having a
// value, and the wording functions show that with a marker.
const char MISSING_VALUE_TEXT[] = "-missing-";

settings_snapshot take_settings_snapshot()
{
    settings_snapshot snapshot;
    std::memcpy(snapshot.slots, current_settings, sizeof snapshot.slots);
    // The live table has a value in each slot, so nothing starts out as missing.
    std::memset(snapshot.missing, 0, sizeof snapshot.missing);
    return snapshot;
}

void restore_settings_snapshot(const settings_snapshot& snapshot)
{
    // Only the slots go back; the missing flags have no counterpart in the live table.
    std::memcpy(current_settings, snapshot.slots, sizeof snapshot.slots);
}

const char* snapshot_value(const settings_snapshot& snapshot, int setting, int preset)
{
    return snapshot.slots[setting][preset];
}

settings_file_result snapshot_of_settings_file(const std::string& path, settings_snapshot* out)
{
    // The loader works on the live settings, so they are saved first and restored last, whatever
    // the result. If the load fails, out holds the settings as they were, so callers must look at
    // the result before using it.
    const settings_snapshot kept = take_settings_snapshot();
    const settings_file_result result = load_settings_file(path);
    *out = take_settings_snapshot();
    restore_settings_snapshot(kept);
    return result;
}

std::vector<setting_difference> compare_settings(const settings_snapshot& a, const settings_snapshot& b,
                                                 int first_preset, int last_preset)
{
    if (first_preset < 0 || first_preset >= NUM_PRESETS) first_preset = 0;
    // A last preset below the first means "to the end": 1 and -1 compare preset 1 up to the last
    // one.
    if (last_preset < first_preset || last_preset >= NUM_PRESETS) last_preset = NUM_PRESETS - 1;
    std::vector<setting_difference> differences;
    for (int p = first_preset; p <= last_preset; ++p) {
        for (int s = 0; s < NUM_SETTINGS; ++s) {
            const bool a_missing = a.missing[s][p], b_missing = b.missing[s][p];
            // A slot holds the value and, after its zero, the enabled byte:
            // only the text counts.
            const char* va = snapshot_value(a, s, p);
            const char* vb = snapshot_value(b, s, p);
            if (!a_missing && !b_missing && std::strncmp(va, vb, SETTING_VALUE_SIZE) == 0) continue;
            // Missing on both sides is no difference; missing on one side always is, even against
            // an empty value.
            if (a_missing && b_missing) continue;
            setting_difference d;
            d.preset = p;
            d.setting = s;
            d.a_missing = a_missing;
            d.b_missing = b_missing;
            // The text of a missing side stays empty, and its flag tells it from a setting that
            // really is empty.
            if (!a_missing) d.a.assign(va, strnlen(va, SETTING_VALUE_SIZE));
            if (!b_missing) d.b.assign(vb, strnlen(vb, SETTING_VALUE_SIZE));
            differences.push_back(d);
        }
    }
    return differences;
}

std::wstring difference_value(const setting_difference& difference, bool side_b)
{
    const bool missing = side_b ? difference.b_missing : difference.a_missing;
    std::wstring text;
    if (missing) {
        // The marker is plain ASCII, so widening it byte by byte is enough and the device
        // conversion is not needed.
        for (const char* c = MISSING_VALUE_TEXT; *c; ++c) text += static_cast<wchar_t>(*c);
        return text;
    }
    convert_device_to_host_string((side_b ? difference.b : difference.a).c_str(), text);
    return text;
}

std::string difference_line(const setting_difference& difference)
{
    return std::to_string(difference.preset) + ":" + setting_name(difference.setting) + ": " +
           host_to_utf8(difference_value(difference, false)) + " -> " +
           host_to_utf8(difference_value(difference, true));
}

std::string not_written_note(const setting_difference& difference)
{
    // A negative level means there is nothing to note, and the result is empty.
    if (difference.needs_level < 0) return std::string();
    return "not written: needs level " + std::to_string(difference.needs_level);
}

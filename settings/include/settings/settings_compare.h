// Comparing two complete settings sets (all ten presets): the window's or a
// file's values against a file's or a device's. No window code.
#pragma once

#include <string>
#include <vector>

#include "settings/dorvax_settings.h"
#include "settings/settings_file.h"

// A copy of the current values of all presets, enabled marks included. A
// slot marked missing holds a value its source did not deliver (a device
// file that could not be read); it differs from every value.
struct settings_snapshot {
    char slots[NUM_SETTINGS][NUM_PRESETS][SETTING_SLOT_SIZE];
    bool missing[NUM_SETTINGS][NUM_PRESETS];
};

// The current settings as they are now (nothing missing).
settings_snapshot take_settings_snapshot();
// Puts every slot of the snapshot back into the current settings.
void restore_settings_snapshot(const settings_snapshot& snapshot);
// The value of one setting of one preset (device text).
const char* snapshot_value(const settings_snapshot& snapshot, int setting, int preset);

// Loads a settings file as "Load settings from computer" does (its repairs
// go to the installed report presenter) into *out, and leaves the current
// settings as they were. The result is load_settings_file's; *out is only
// meaningful for the two LOADED outcomes.
settings_file_result snapshot_of_settings_file(const std::string& path, settings_snapshot* out);

// One value that differs: device texts, or missing.
struct setting_difference {
    int preset;
    int setting;
    std::string a;   // empty when a_missing
    std::string b;
    bool a_missing = false;
    bool b_missing = false;
    // Set by verify_device_holds (device_verify.h) for a value the account
    // may not write: the write level the setting needs. -1 otherwise.
    int needs_level = -1;
};

// What the report says for a value that was not delivered.
extern const char MISSING_VALUE_TEXT[];   // "-missing-"

// Every value of presets first..last (0..9 when out of range) in which a and
// b differ, preset by preset, each preset's settings in table order. Values
// are compared as the exact texts (case and spaces count).
std::vector<setting_difference> compare_settings(const settings_snapshot& a, const settings_snapshot& b,
                                                 int first_preset = 0, int last_preset = NUM_PRESETS - 1);

// "P:NAME: A -> B" in UTF-8 (a missing value as "-missing-"), without a line end.
std::string difference_line(const setting_difference& difference);
// A value of a difference as host text (a missing one as "-missing-").
std::wstring difference_value(const setting_difference& difference, bool side_b);
// "not written: needs level N" for a value the account may not write, else "".
std::string not_written_note(const setting_difference& difference);

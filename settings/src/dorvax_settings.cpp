// The value store of all presets and the small accessors around the table.
#include "settings/dorvax_settings.h"

#include <cstring>

#include "serial-link/device_paths.h"
#include "serial-link/string_conversion.h"
#include "serial-link/transactions.h"
#include "serial-link/whole_number.h"

// Holds the value of each setting in each preset as text in fixed-size slots and gives
// range-checked access to them. init_settings_mapping builds the working table from the constant
// rows; set_value takes a setting's scope from that table, so it has to run before values are
// stored. The defaults are kept apart in backup_settings, ready before main. The remaining
// functions adapt texts for the controls and read the device's hardware type.
T_SETTING_TYPES settings_mapping[NUM_SETTINGS];
// A slot is the zero-terminated value in its first SETTING_VALUE_SIZE bytes and the enabled flag
// in the byte behind them.
char current_settings[NUM_SETTINGS][NUM_PRESETS][SETTING_SLOT_SIZE];
const char mic_chars[] = "abcdefghijklmnopqrsux";

char backup_settings[NUM_SETTINGS][SETTING_VALUE_SIZE];

namespace {
// The defaults are filled from the table before main runs.
struct backup_filler {
    backup_filler()
    {
        for (int s = 0; s < NUM_SETTINGS; ++s) copy_value(backup_settings[s], setting_rows[s].default_value);
    }
} fill_backup_settings;

const wchar_t POWER_SOURCE_SHOWN[] = L"internal";
}   // namespace

void copy_value(char* destination, const char* text)
{
    // strncpy writes no terminator when the text fills the space, hence the explicit zero. Longer
    // text is cut, and the enabled byte behind the value is not touched.
    std::strncpy(destination, text, SETTING_VALUE_SIZE - 1);
    destination[SETTING_VALUE_SIZE - 1] = '\0';
}

void init_settings_mapping()
{
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        T_SETTING_TYPES& entry = settings_mapping[s];
        // Also supplies the terminator of entry.name, which the strncpy below copies without one
        // when a name fills the field.
        std::memset(&entry, 0, sizeof entry);
        entry.index = s;
        entry.user_right = NO_USER_RIGHT;
        entry.control_kind = CONTROL_KIND_NONE;
        entry.control = nullptr;
        entry.all_presets = false;
        entry.type = SETTING_TYPE_UNCHECKED;

        const T_SETTING_ROW& row = setting_rows[s];
        std::strncpy(entry.name, setting_name(s), SETTING_NAME_SIZE - 1);
        entry.user_right = row.user_right;
        entry.write_level = row.write_level;
        entry.all_presets = row.all_presets;
        entry.type = row.type;
        if (row.type == SETTING_TYPE_NUMBER) {
            entry.range.minimum = row.minimum;
            entry.range.maximum = row.maximum;
        } else if (row.type == SETTING_TYPE_CHOICE) {
            uint8_t count = 0;
            // The list ends at a null pointer or when it is full; count is tested first so that a
            // full row is not read past its end.
            while (count < SETTING_MAX_CHOICES && row.choices[count]) {
                copy_value(entry.choices.text[count], row.choices[count]);
                ++count;
            }
            entry.choices.count = count;
        }
    }
}

void set_value(int setting, int preset, const char* text)
{
    if (setting < 0 || setting >= NUM_SETTINGS || preset < 0 || preset >= NUM_PRESETS) return;
    // The value is repeated in every preset, so readers can take any preset's slot without asking
    // for the scope.
    if (settings_mapping[setting].all_presets) {
        for (int p = 0; p < NUM_PRESETS; ++p) copy_value(current_settings[setting][p], text);
    } else {
        copy_value(current_settings[setting][preset], text);
    }
}

char is_setting_enabled(int setting, int preset)
{
    if (setting < 0 || setting >= NUM_SETTINGS || preset < 0 || preset >= NUM_PRESETS) return 0;
    return current_settings[setting][preset][SETTING_VALUE_SIZE];
}

void enable_setting(int setting, int preset, char enabled)
{
    if (setting < 0 || setting >= NUM_SETTINGS || preset < 0 || preset >= NUM_PRESETS) return;
    // Changes this preset's flag alone, also for an all-presets setting.
    current_settings[setting][preset][SETTING_VALUE_SIZE] = enabled;
}

void convert_textctrl_text(int setting, std::wstring& text)
{
    const bool strict = setting == mic_label || setting == rec_filename_prefix;
    clean_host_string(text, strict);
}

void convert_choice_text(int setting, std::wstring& text, bool to_host)
{
    // Only the shown word differs: "accu" is stored, and the way back from the control restores
    // it. Other texts pass unchanged.
    if (setting != pm_prefered_power_source) return;
    if (to_host) {
        if (text == L"accu") text = POWER_SOURCE_SHOWN;
    } else {
        if (text == POWER_SOURCE_SHOWN) text = L"accu";
    }
}

bool read_hw_type(T_HW_TYPE* type)
{
    char text[RECORD_PAYLOAD_SIZE];
    if (!device_read_text(DEVICE_HW_TYPE_FILE, text, sizeof text)) return false;
    // Text that is no number still counts as a successful read and gives the standard type.
    long long number = 0;
    *type = parse_whole_number(text, WHOLE_NUMBER_LEADING_OR_ZERO, &number) && number == 1 ? HW_TYPE_ONE
                                                                                            : HW_TYPE_STANDARD;
    return true;
}

T_HW_TYPE get_hw_type()
{
    // Remains the answer when the read fails.
    T_HW_TYPE type = HW_TYPE_STANDARD;
    read_hw_type(&type);
    return type;
}

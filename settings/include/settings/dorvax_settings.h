// The settings of the device: one descriptor per setting, the current values
// of all ten presets and the factory defaults.
#pragma once

#include <cstdint>
#include <string>   // host text: std::wstring, 32-bit characters

#include "settings/settings_list.h"

// Every setting of the device, in table order (settings_list.h); the index
// into all arrays below.
#define OVQ_SETTING_ENUMERATOR(name, ...) name,
enum T_SETTING_ELEMENTS { OVQ_SETTINGS(OVQ_SETTING_ENUMERATOR) NUM_SETTINGS };
#undef OVQ_SETTING_ENUMERATOR

enum { NUM_PRESETS = 10 };

// Capacities of the value store.
enum {
    SETTING_VALUE_SIZE = 60,   // a value: at most 59 characters and the zero
    SETTING_SLOT_SIZE = 61,    // value followed by the enabled byte
    SETTING_NAME_SIZE = 64,
    SETTING_MAX_CHOICES = 6,
};

// Value types.
enum {
    SETTING_TYPE_UNCHECKED = -1,
    SETTING_TYPE_BOOL = 0,
    SETTING_TYPE_NUMBER = 1,
    SETTING_TYPE_CHOICE = 2,
    SETTING_TYPE_TEXT = 3,
};

// Kinds of the control bound to a setting.
enum {
    CONTROL_KIND_NONE = -1,
    CONTROL_KIND_SPINCTRL = 0,
    CONTROL_KIND_CHECKBOX = 1,
    CONTROL_KIND_CHOICE = 2,
    CONTROL_KIND_TEXTCTRL = 3,
    CONTROL_KIND_SLIDER = 4,
    CONTROL_KIND_SPINBUTTON = 5,
};

enum { NO_USER_RIGHT = -1 };

struct T_SETTING_TYPES {
    int32_t index;
    int32_t user_right;     // the allow_ setting that governs it in the user program, or -1
    int32_t write_level;    // highest auth_level that may write it
    int32_t control_kind;   // CONTROL_KIND_*
    char name[SETTING_NAME_SIZE];
    void* control;      // the bound control (not owned), null until bound
    bool all_presets;   // one value for the whole device
    int32_t type;       // SETTING_TYPE_*
    union {
        struct {
            int64_t minimum;
            int64_t maximum;
        } range;
        struct {
            uint8_t count;
            char text[SETTING_MAX_CHOICES][SETTING_VALUE_SIZE];
        } choices;
    };
};

// Hardware types (bit values, so controls can be tied to a mask of them).
enum T_HW_TYPE {
    HW_TYPE_NO_DEVICE = 1,
    HW_TYPE_STANDARD = 2,
    HW_TYPE_ONE = 4,
};

extern T_SETTING_TYPES settings_mapping[NUM_SETTINGS];
extern char backup_settings[NUM_SETTINGS][SETTING_VALUE_SIZE];
extern char current_settings[NUM_SETTINGS][NUM_PRESETS][SETTING_SLOT_SIZE];
extern const char mic_chars[];

// The compiled-in table row of a setting, as it is specified.
struct T_SETTING_ROW {
    T_SETTING_ELEMENTS element;
    int32_t type;
    bool all_presets;
    int32_t write_level;
    int32_t user_right;
    int64_t minimum;
    int64_t maximum;
    const char* choices[SETTING_MAX_CHOICES];
    const char* default_value;
};
extern const T_SETTING_ROW setting_rows[NUM_SETTINGS];
// Name of a setting as text (the device file name).
const char* setting_name(int setting);

void init_settings_mapping();
void set_value(int setting, int preset, const char* text);
void copy_value(char* destination, const char* text);
char is_setting_enabled(int setting, int preset);
void enable_setting(int setting, int preset, char enabled);
void convert_textctrl_text(int setting, std::wstring& text);
void convert_choice_text(int setting, std::wstring& text, bool to_host);
T_HW_TYPE get_hw_type();
// The same, false (and *type untouched) when the device did not deliver the
// file; get_hw_type takes HW_TYPE_STANDARD then.
bool read_hw_type(T_HW_TYPE* type);

// The capsule types the administration program tunes: their directory
// letters on the device, their menu items and the device files of their values.
#pragma once

enum {
    NUM_MIC_TYPES = 19,
    NUM_MIC_VALUES = 13,
    MIC_VALUE_SIZE = 61,   // 60 characters and the terminating zero
    MIC_VALUE_NAME_SIZE = 64,
};

// One capsule type: its index (the value of current_mic_type), the letter of
// its directory on the device, the text of its menu item and the menu id.
struct T_MIC_TYPE {
    int index;
    const char* letter;       // "a" ... "s"
    const char* menu_label;   // "Type A" ... "Type S"
    int menu_id;              // 1037 ... 1048, 1318 ... 1324
};
extern const T_MIC_TYPE mic_type_table[NUM_MIC_TYPES];
// Directory letter by type index ("a" for 0 ... "s" for 18).
extern const char* const mic_types[NUM_MIC_TYPES];
// The type index of a "Microphone settings" menu id, or -1.
int mic_type_from_menu_id(int menu_id);
// The device file of one value of one type ("/dorvax/mics/a/mic_filter1_freq");
// false for a type index outside the table.
bool mic_value_path(int type_index, const char* value_name, char* out, int out_size);

// The microphone heads the device knows: the letter it reports in
// "mics/current_mic" is looked up in mic_chars (settings library), and the
// position found indexes the rows below. No wxWidgets.
#pragma once

// Which pattern picture a head shows. The table holds further values (4 for
// the plain types, 5 for "INVALID"); every value but these three means no
// pattern picture.
enum capsule_picture {
    CAPSULE_CARDIOID = 0,
    CAPSULE_SUPERCARDIOID = 1,
    CAPSULE_OMNI = 3,
    CAPSULE_NO_PICTURE = -1,
};

struct capsule_row {
    const char* name;   // shown as the head type
    int mapping;        // picture choice, see capsule_picture_of()
};

enum { CAPSULE_COUNT = 21 };

// One row per letter of mic_chars, in the same order.
extern const capsule_row capsule_table[CAPSULE_COUNT];

// CAPSULE_CARDIOID, CAPSULE_SUPERCARDIOID or CAPSULE_OMNI for the mappings
// 0, 1 and 3, CAPSULE_NO_PICTURE for any other value.
capsule_picture capsule_picture_of(int mapping);

// Position in mic_chars of a reply text, trailing white space removed; -1 when
// it does not occur. The whole text is searched for, so an empty text matches
// at position 0 and a longer text matches where it occurs as a substring.
int capsule_position(const char* text);

struct capsule_lookup {
    int position = -1;
    const char* name = nullptr;
    int mapping = 0;
    capsule_picture picture = CAPSULE_NO_PICTURE;
};

// capsule_position() with its row; false (and *out untouched) when the text
// is not found. A null text counts as empty.
bool find_capsule(const char* text, capsule_lookup* out);

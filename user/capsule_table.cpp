/*
 * Turns the text reported for a microphone head into a name and a picture choice. capsule_position
 * finds the row, and find_capsule reads it and passes its mapping through capsule_picture_of. The
 * rows must keep the order of mic_chars, because the position found there is the table index.
 */
#include "capsule_table.h"

#include <cctype>
#include <string>

#include "settings/dorvax_settings.h"

// Indexed like mic_chars = "abcdefghijklmnopqrsux".
const capsule_row capsule_table[CAPSULE_COUNT] = {
    {"Type A", 4},  {"Type B", 4},  {"Type C", 4},  {"Type D", 4}, {"Type E", 4}, {"Type F", 4},  {"Type G", 4},
    {"Type H", 4},  {"Type I", 4},  {"Type J", 4},  {"PRO", 1},    {"PRO", 0},    {"PRO", 3},     {"PREMIUM", 1},
    {"PREMIUM", 1}, {"PREMIUM", 3}, {"PREMIUM", 0}, {"Type R", 4}, {"Type S", 4}, {"INVALID", 5}, {"Line in", 4},
};

capsule_picture capsule_picture_of(int mapping)
{
    switch (mapping) {
    case CAPSULE_CARDIOID:
    case CAPSULE_SUPERCARDIOID:
    case CAPSULE_OMNI: return static_cast<capsule_picture>(mapping);
    default: return CAPSULE_NO_PICTURE;
    }
}

int capsule_position(const char* text)
{
    std::string key = text ? text : "";
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
    const std::string letters = mic_chars;
    const std::string::size_type at = letters.find(key);
    // The second test keeps a match past the last row from reading beyond the table.
    if (at == std::string::npos || at >= CAPSULE_COUNT) return -1;
    return static_cast<int>(at);
}

bool find_capsule(const char* text, capsule_lookup* out)
{
    // Example: "l" with a line end is trimmed, found at 11 and gives "PRO" with mapping 0, the
    // cardioid picture.
    const int position = capsule_position(text);
    if (position < 0) return false;
    out->position = position;
    out->name = capsule_table[position].name;
    out->mapping = capsule_table[position].mapping;
    out->picture = capsule_picture_of(out->mapping);
    return true;
}

/*
 * Translates a menu id into a capsule type index, and an index with a value name into a device
 * file path, both from one table. The -1 for an unknown menu id can be passed on, as
 * mic_value_path refuses it.
 */
#include "capsule_types.h"

#include <cstdio>

#include "serial-link/device_paths.h"

// Each row's index must equal its position, because mic_types is addressed by position while
// mic_type_from_menu_id returns the index field. The menu ids jump from 1048 to 1318, hence the
// search instead of a subtraction.
const T_MIC_TYPE mic_type_table[NUM_MIC_TYPES] = {
    {0, "a", "Type A", 1037},  {1, "b", "Type B", 1038},  {2, "c", "Type C", 1039},  {3, "d", "Type D", 1040},
    {4, "e", "Type E", 1041},  {5, "f", "Type F", 1042},  {6, "g", "Type G", 1043},  {7, "h", "Type H", 1044},
    {8, "i", "Type I", 1045},  {9, "j", "Type J", 1046},  {10, "k", "Type K", 1047}, {11, "l", "Type L", 1048},
    {12, "m", "Type M", 1318}, {13, "n", "Type N", 1319}, {14, "o", "Type O", 1320}, {15, "p", "Type P", 1321},
    {16, "q", "Type Q", 1322}, {17, "r", "Type R", 1323}, {18, "s", "Type S", 1324},
};

// The letters of the table, by index.
const char* const mic_types[NUM_MIC_TYPES] = {
#define LETTER(i) mic_type_table[i].letter
    LETTER(0),  LETTER(1),  LETTER(2),  LETTER(3),  LETTER(4),  LETTER(5),  LETTER(6),
    LETTER(7),  LETTER(8),  LETTER(9),  LETTER(10), LETTER(11), LETTER(12), LETTER(13),
    LETTER(14), LETTER(15), LETTER(16), LETTER(17), LETTER(18),
#undef LETTER
};

int mic_type_from_menu_id(int menu_id)
{
    for (const T_MIC_TYPE& type : mic_type_table) {
        if (type.menu_id == menu_id) return type.index;
    }
    return -1;
}

bool mic_value_path(int type_index, const char* value_name, char* out, int out_size)
{
    if (type_index < 0 || type_index >= NUM_MIC_TYPES || out_size <= 0) return false;
    int n = snprintf(out, out_size, "%s%s/%s", DORVAX_MICS, mic_types[type_index], value_name);
    // snprintf returns the length the full path needs, so n >= out_size means it was cut short.
    return n > 0 && n < out_size;
}

// The rows and names of the settings table, made from the list in
// settings_list.h; everything else reads them.
#include "settings/dorvax_settings.h"

#define OVQ_SCOPE_ALL_PRESETS true
#define OVQ_SCOPE_PER_PRESET false
// A list entry gives its choices in parentheses, so that their commas do not split the macro's
// arguments; placed before them, this turns the parentheses into braces.
#define OVQ_CHOICE_LIST(...) \
    {                        \
        __VA_ARGS__          \
    }
#define OVQ_SETTING_ROW(name, type, scope, write_level, user_right, minimum, maximum, default_value, choices) \
    {name,    SETTING_TYPE_##type,     OVQ_SCOPE_##scope, write_level, user_right, minimum,                   \
     maximum, OVQ_CHOICE_LIST choices, default_value},
#define OVQ_SETTING_NAME(name, ...) #name,

// Rows and names expand the same list, so one index means the same setting in both. Reordering the
// list moves both together.
const T_SETTING_ROW setting_rows[NUM_SETTINGS] = {OVQ_SETTINGS(OVQ_SETTING_ROW)};

namespace {
const char* const setting_names[NUM_SETTINGS] = {OVQ_SETTINGS(OVQ_SETTING_NAME)};
}   // namespace

#undef OVQ_SCOPE_ALL_PRESETS
#undef OVQ_SCOPE_PER_PRESET
#undef OVQ_CHOICE_LIST
#undef OVQ_SETTING_ROW
#undef OVQ_SETTING_NAME

const char* setting_name(int setting)
{
    if (setting < 0 || setting >= NUM_SETTINGS) return "";
    return setting_names[setting];
}

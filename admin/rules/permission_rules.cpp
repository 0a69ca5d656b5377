#include "permission_rules.h"

bool permission_allows(permission_rule rule, const permission_inputs& in)
{
    switch (rule) {
    case PERM_ALWAYS: return true;
    case PERM_NOT_OFFLINE: return !in.offline_mode;
    case PERM_LINK_OR_OFFLINE: return in.connected || in.offline_mode;
    case PERM_NOT_CONNECTED: return !in.connected;
    case PERM_CONNECTED: return in.connected;
    case PERM_LEVEL_4: return in.auth_level <= 4;
    case PERM_LEVEL_3: return in.auth_level <= 3;
    case PERM_LEVEL_2: return in.auth_level <= 2;
    case PERM_LEVEL_1: return in.auth_level <= 1;
    case PERM_METADATA: return in.auth_level <= 4 && in.bwf_selected && !in.offline_mode;
    }
    return false;
}

bool bound_control_wanted(int write_level, bool all_presets, int auth_level, int edited_preset)
{
    if (write_level < auth_level) return false;
    if (edited_preset == 0 && auth_level > 3 && !all_presets) return false;
    return true;
}

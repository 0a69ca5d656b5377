#include "permission_rules.h"

#include "serial-link/protocol.h"

bool permission_allows(permission_rule rule, const permission_inputs& in)
{
    switch (rule) {
    case PERM_ALWAYS: return true;
    case PERM_NOT_OFFLINE: return !in.offline_mode;
    case PERM_LINK_OR_OFFLINE: return in.connected || in.offline_mode;
    case PERM_NOT_CONNECTED: return !in.connected;
    case PERM_CONNECTED: return in.connected;
    case PERM_LEVEL_4: return in.auth_level <= AUTH_LEVEL_ADMINISTRATOR;
    case PERM_LEVEL_3: return in.auth_level <= AUTH_LEVEL_SUPERADMINISTRATOR;
    case PERM_LEVEL_2: return in.auth_level <= AUTH_LEVEL_RESERVED_2;
    case PERM_LEVEL_1: return in.auth_level <= AUTH_LEVEL_RESERVED_1;
    case PERM_METADATA: return in.auth_level <= AUTH_LEVEL_ADMINISTRATOR && in.bwf_selected && !in.offline_mode;
    }
    return false;
}

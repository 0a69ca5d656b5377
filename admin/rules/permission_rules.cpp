/*
 * Answers whether a rule admits the present login level, link and mode, and gives the reason for a
 * refusal. Level rules are decided by level_verdict, the others by the input flags.
 * permission_allows asks rule_verdict, so the plain answer and the reasoned one cannot differ.
 */
#include "permission_rules.h"

#include "serial-link/protocol.h"

permission_verdict rule_verdict(permission_rule rule, const permission_inputs& in)
{
    switch (rule) {
    case PERM_ALWAYS: return permission_verdict{};
    case PERM_NOT_OFFLINE: return permit_if(!in.offline_mode, REASON_OFFLINE_MODE);
    // Either state is enough; the refusal names the missing link.
    case PERM_LINK_OR_OFFLINE: return permit_if(in.connected || in.offline_mode, REASON_NOT_CONNECTED);
    case PERM_NOT_CONNECTED: return permit_if(!in.connected, REASON_ONLY_WITHOUT_DEVICE);
    case PERM_CONNECTED: return permit_if(in.connected, REASON_NOT_CONNECTED);
    case PERM_LEVEL_4: return level_verdict(AUTH_LEVEL_ADMINISTRATOR, in.auth_level);
    case PERM_LEVEL_3: return level_verdict(AUTH_LEVEL_SUPERADMINISTRATOR, in.auth_level);
    case PERM_LEVEL_2: return level_verdict(AUTH_LEVEL_RESERVED_2, in.auth_level);
    case PERM_LEVEL_1: return level_verdict(AUTH_LEVEL_RESERVED_1, in.auth_level);
    case PERM_METADATA: {
        const permission_verdict level = level_verdict(AUTH_LEVEL_ADMINISTRATOR, in.auth_level);
        // The level's own verdict is passed on, so its reason reaches the user before the record
        // format is looked at.
        if (!level.allowed) return level;
        if (!in.bwf_selected) return permission_verdict{false, REASON_BWF_ONLY};
        return permit_if(!in.offline_mode, REASON_OFFLINE_MODE);
    }
    }
    // Each listed rule returns above, so only a value outside the enumeration gets here, and it is
    // refused.
    return permission_verdict{false, REASON_NOT_ALLOWED};
}

bool permission_allows(permission_rule rule, const permission_inputs& in)
{
    return rule_verdict(rule, in).allowed;
}

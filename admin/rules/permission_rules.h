// The rules by which the main window opens its menus and controls: by
// authorisation level, link and offline mode. Each rule yields the reason
// with its answer, so that a disabled control says why.
#pragma once

#include "settings/permission_verdict.h"

// The inputs the rules look at.
struct permission_inputs {
    int auth_level = 6;   // smaller means more rights (AUTH_LEVEL_NO_LINK)
    bool connected = false;
    bool offline_mode = false;
    bool bwf_selected = false;   // the record format choice shows "BWF"
};

enum permission_rule {
    PERM_ALWAYS,
    PERM_NOT_OFFLINE,       // everything but offline mode
    PERM_LINK_OR_OFFLINE,   // a device to edit, or offline editing of files
    PERM_NOT_CONNECTED,     // no link
    PERM_CONNECTED,         // a link, logged in or not
    PERM_LEVEL_4,           // Administrator and above
    PERM_LEVEL_3,           // Superadministrator and above
    PERM_LEVEL_2,           // reserved service accounts
    PERM_LEVEL_1,
    PERM_METADATA,   // level 4 or lower, "BWF" selected, not offline
};
// A rule's answer for these inputs, with the reason when it refuses:
// "Not in offline mode", "Not connected", "Only while no device is
// connected", the login a level rule needs (level_verdict; "Not connected"
// at level 6), and for the metadata the login, then "Only with the BWF
// record format", then "Not in offline mode".
permission_verdict rule_verdict(permission_rule rule, const permission_inputs& in);
// rule_verdict(rule, in).allowed.
bool permission_allows(permission_rule rule, const permission_inputs& in);

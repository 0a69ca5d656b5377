// What the main window lets its user see and change: by authorisation level,
// link or offline mode, and the edited preset. The rules are data, so that
// they can be read (and tested) as one table.
#pragma once

// The inputs the rules look at.
struct permission_inputs {
    int auth_level = 6;        // smaller means more rights
    bool connected = false;
    bool offline_mode = false;
    bool bwf_selected = false; // the record format choice shows "BWF"
};

enum permission_rule {
    PERM_ALWAYS,
    PERM_NOT_OFFLINE,        // everything but offline mode
    PERM_LINK_OR_OFFLINE,    // a device to edit, or offline editing of files
    PERM_NOT_CONNECTED,      // no link
    PERM_CONNECTED,          // a link, logged in or not
    PERM_LEVEL_4,            // Administrator and above
    PERM_LEVEL_3,            // Superadministrator and above
    PERM_LEVEL_2,            // reserved service accounts
    PERM_LEVEL_1,
    PERM_METADATA,           // level 4 or lower, "BWF" selected, not offline
};
bool permission_allows(permission_rule rule, const permission_inputs& in);

enum permission_target {
    PERM_TARGET_MENU_ITEM,   // id: a menu item id
    PERM_TARGET_MENU,        // id: position of a whole menu in the menu bar
    PERM_TARGET_WINDOW,      // id: a window id in the main window
};

struct permission_row {
    permission_target target;
    int id;
    permission_rule rule;
    const char* what;        // for messages of the tests
};
extern const permission_row permission_table[];
extern const int permission_table_size;

// Whether a bound control of a setting may be changed: its write level admits
// the user, and in the default preset an Administrator reaches only the
// device-wide settings.
bool bound_control_wanted(int write_level, bool all_presets, int auth_level, int edited_preset);

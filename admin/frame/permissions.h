// What the main window lets its user see and change: by authorisation level,
// link or offline mode, and the edited preset. The rules are data, so that
// they can be read (and tested) as one table.
#pragma once

#include "permission_rules.h"

enum permission_target {
    PERM_TARGET_MENU_ITEM,   // id: a menu item id
    PERM_TARGET_MENU,        // id: position of a whole menu in the menu bar
    PERM_TARGET_WINDOW,      // id: a window id in the main window
};

struct permission_row {
    permission_target target;
    int id;
    permission_rule rule;
    const char* what;   // for messages of the tests
};
extern const permission_row permission_table[];
extern const int permission_table_size;

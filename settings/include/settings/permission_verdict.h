// Whether the user may use a control or a command at this moment, and when
// not, why. A window takes both the enabled state and the text it shows on a
// disabled control (its tooltip, a menu item's help) from one verdict, so
// that the two cannot disagree. No window code.
#pragma once

struct permission_verdict {
    bool allowed = true;
    // "" when allowed; otherwise one of the reasons below (static storage,
    // never freed), a short sentence for the user.
    const char* reason = "";
};

// The reasons the windows give for a disabled control or command.
extern const char REASON_NOT_CONNECTED[];              // "Not connected"
extern const char REASON_NEEDS_ADMINISTRATOR[];        // "Needs an administrator login"
extern const char REASON_NEEDS_SUPERADMINISTRATOR[];   // "Needs a superadministrator login"
extern const char REASON_NEEDS_SERVICE[];              // "Needs a service login"
extern const char REASON_ONLY_WITHOUT_DEVICE[];        // "Only while no device is connected"
extern const char REASON_OFFLINE_MODE[];               // "Not in offline mode"
extern const char REASON_BWF_ONLY[];                   // "Only with the BWF record format"
extern const char REASON_DEFAULT_PRESET[];             // "Fixed in the DEFAULT preset"
extern const char REASON_NOT_ALLOWED[];                // "Not allowed by the administrator"
extern const char REASON_PRESETS_OFF[];                // "Only with presets enabled"
extern const char REASON_AUTOMATIC_CLOCK[];            // "Set automatically while the PC clock sync is on"

// An allowed verdict, or a refused one with `reason`.
permission_verdict permit_if(bool allowed, const char* reason);

// What an account of auth_level may do where needed_level is required
// (smaller means more rights): allowed when auth_level <= needed_level;
// otherwise "Not connected" without a link (level 6), else the login it
// needs: administrator for level 4 and above, superadministrator for 3,
// service for 2 to 0.
permission_verdict level_verdict(int needed_level, int auth_level);

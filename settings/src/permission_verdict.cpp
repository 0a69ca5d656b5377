// The reasons for a disabled control or command, spelled once for both programs.
#include "settings/permission_verdict.h"

#include "serial-link/protocol.h"

// Turns a condition or a comparison of login levels into a verdict with a fixed reason text. A
// default-constructed verdict means permission, so a reason is given only with a refusal.
const char REASON_NOT_CONNECTED[] = "Not connected";
const char REASON_NEEDS_ADMINISTRATOR[] = "Needs an administrator login";
const char REASON_NEEDS_SUPERADMINISTRATOR[] = "Needs a superadministrator login";
const char REASON_NEEDS_SERVICE[] = "Needs a service login";
const char REASON_ONLY_WITHOUT_DEVICE[] = "Only while no device is connected";
const char REASON_OFFLINE_MODE[] = "Not in offline mode";
const char REASON_BWF_ONLY[] = "Only with the BWF record format";
const char REASON_DEFAULT_PRESET[] = "Fixed in the DEFAULT preset";
const char REASON_NOT_ALLOWED[] = "Not allowed by the administrator";
const char REASON_PRESETS_OFF[] = "Only with presets enabled";
const char REASON_AUTOMATIC_CLOCK[] = "Set automatically while the PC clock sync is on";

permission_verdict permit_if(bool allowed, const char* reason)
{
    if (allowed) return permission_verdict{};
    return permission_verdict{false, reason};
}

permission_verdict level_verdict(int needed_level, int auth_level)
{
    // Lower numbers carry more rights, and equal levels are enough: level 2 passes where 3 is
    // needed.
    if (auth_level <= needed_level) return permission_verdict{};
    // Comes before the login reasons, since without a link the missing connection is what stands
    // in the way.
    if (auth_level >= AUTH_LEVEL_NO_LINK) return permission_verdict{false, REASON_NOT_CONNECTED};
    // The cases run from the weakest login to the strongest; what neither matches needs a service
    // login.
    if (needed_level >= AUTH_LEVEL_ADMINISTRATOR) return permission_verdict{false, REASON_NEEDS_ADMINISTRATOR};
    if (needed_level == AUTH_LEVEL_SUPERADMINISTRATOR)
        return permission_verdict{false, REASON_NEEDS_SUPERADMINISTRATOR};
    return permission_verdict{false, REASON_NEEDS_SERVICE};
}

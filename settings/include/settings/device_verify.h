// Checking that the device holds what was sent to it: every setting file of
// the sent presets is read back as it stands and compared with the values
// that were sent. The current settings are not touched.
#pragma once

#include <vector>

#include "settings/settings_compare.h"

struct verify_outcome {
    // False when the device stopped answering during the read-back; the
    // differences then cover only what was read before.
    bool read = true;
    // True when the observer stopped the read-back; read is then false too.
    bool cancelled = false;
    // a: the value sent (as the send cleans it), b: what the device holds
    // (trimmed and cleaned as a load takes it; missing when the device did
    // not deliver the file). A value the account may not write (the send put
    // the permission-denied message in its place) carries needs_level.
    std::vector<setting_difference> differences;
};

// The write level a setting needs when auth_level does not admit its write
// (auth_level above the setting's write level), else -1.
int level_needed_to_write(int setting, int auth_level);

// Reads presets first..last from the device (one file exchange per setting,
// COMPORT taken per exchange) and compares them with `sent`, the snapshot of
// the current settings taken before the send. A read whose reply was lost is
// asked again while the device answers (device_ask_file_repeated); once the
// link check fails, the read-back ends. The write rights are auth_level's.
// observer, when given, is told of the progress before each exchange and
// may stop the read-back there (stop_requested()); the caller brackets it
// with busy().
struct transfer_observer;
verify_outcome verify_device_holds(const settings_snapshot& sent, int first_preset, int last_preset,
                                   transfer_observer* observer = nullptr);

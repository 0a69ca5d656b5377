// One setting of one preset to the device, as the user program writes every
// change at once: the stored value into "/dorvax/settings/P/NAME", or, when
// the setting's write level does not admit auth_level, a message line in its
// place that leaves the file as it is.
#pragma once

#include <cstddef>

enum setting_write_result {
    SETTING_WRITTEN,      // the device acknowledged the new content
    SETTING_DENIED,       // the permission-denied message went in place of the write, acknowledged
    SETTING_UNANSWERED,   // no acknowledgement (no reply, or a refusal)
};

// The message that replaces a write the level does not admit:
// "permission denied writing setting NAME WRITE_LEVEL, AUTH_LEVEL\n".
void setting_denied_message(char* out, size_t size, int setting);

// The stored value of `setting` for `preset`, cleaned (characters outside the
// device character set become "_"), written with code 0; or the denied
// message with code 6 when the write level is below auth_level. Waits for a
// code-2 reply of the file's name (10 receive attempts) under COMPORT.
setting_write_result setting_to_device(int setting, int preset);

// Reading sent presets back from the device and comparing them.
#include "settings/device_verify.h"

#include <memory>

#include "serial-link/file_exchange.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "settings/preset_transfer.h"

// Reads a range of sent presets back from the device, one file per setting, and compares them with
// the snapshot that was sent. Sent and read texts go through the same cleaning first, so that only
// real differences remain. A stop or a dead link ends the read at once without a comparison, so
// callers must look at the outcome's read flag before its differences.
int level_needed_to_write(int setting, int auth_level)
{
    const int write_level = settings_mapping[setting].write_level;
    // A lower number means more rights: write level 2 gives 2 for an account of level 3, but -1
    // for one of level 2, which may write the setting already.
    return write_level < auth_level ? write_level : -1;
}

verify_outcome verify_device_holds(const settings_snapshot& sent, int first_preset, int last_preset,
                                   transfer_observer* observer)
{
    verify_outcome outcome;
    if (first_preset < 0 || last_preset >= NUM_PRESETS || first_preset > last_preset) return outcome;
    // Both sides as the wire sees them: the sent side cleaned as the send
    // cleans it, the device side as a load takes it in.
    std::unique_ptr<settings_snapshot> expected(new settings_snapshot(sent));
    // Starts as a copy of the sent values; a read that runs to its end overwrites every slot in
    // the preset range.
    std::unique_ptr<settings_snapshot> device(new settings_snapshot(sent));
    transfer_run run(observer, (last_preset - first_preset + 1) * NUM_SETTINGS);
    for (int p = first_preset; p <= last_preset; ++p) {
        for (int s = 0; s < NUM_SETTINGS; ++s) {
            if (!run.next(p)) {
                outcome.read = false;
                outcome.cancelled = true;
                return outcome;
            }
            char* want = expected->slots[s][p];
            clean_device_string(want, false);

            char text[RECORD_PAYLOAD_SIZE];
            bool delivered = false;
            const file_exchange_result result = read_setting_file(p, s, text, &delivered);
            run.exchanged();
            // Only a dead link ends the read. Any other exchange without a delivered file is
            // recorded below as a missing value.
            if (result == FILE_EXCHANGE_LINK_DEAD) {
                outcome.read = false;
                return outcome;
            }
            char* held = device->slots[s][p];
            if (delivered) {
                trim_device_string(text);
                clean_device_string(text, false);
                copy_value(held, text);   // as much as a load keeps
            } else {
                held[0] = '\0';
                device->missing[s][p] = true;
            }
        }
    }
    outcome.differences = compare_settings(*expected, *device, first_preset, last_preset);
    for (setting_difference& d : outcome.differences) d.needs_level = level_needed_to_write(d.setting, auth_level);
    return outcome;
}

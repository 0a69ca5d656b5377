// The single-setting write of the user program.
#include "settings/setting_write.h"

#include <cstdio>

#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/transactions.h"
#include "settings/dorvax_settings.h"
#include "settings/preset_transfer.h"

// Sends one setting of one preset to the device, or a denial text to the same record path when the
// level check fails. Both ways end in a device call, and its failure gives SETTING_UNANSWERED, as
// do indices out of range.
void setting_denied_message(char* out, size_t size, int setting)
{
    std::snprintf(out, size, "permission denied writing setting %s %d, %d\n", setting_name(setting),
                  static_cast<int>(settings_mapping[setting].write_level), auth_level);
}

setting_write_result setting_to_device(int setting, int preset)
{
    if (setting < 0 || setting >= NUM_SETTINGS || preset < 0 || preset >= NUM_PRESETS) return SETTING_UNANSWERED;
    char path[RECORD_NAME_SIZE];
    setting_path(path, sizeof path, preset, setting);
    // The smaller number is the stricter one: at auth_level 2 a write_level of 1 is denied and 2
    // is written.
    if (settings_mapping[setting].write_level < auth_level) {
        char message[RECORD_PAYLOAD_SIZE];
        setting_denied_message(message, sizeof message, setting);
        return device_send_message(path, message) ? SETTING_DENIED : SETTING_UNANSWERED;
    }
    char value[SETTING_VALUE_SIZE];
    copy_value(value, current_settings[setting][preset]);
    clean_device_string(value, false);
    return device_write_file(path, value) ? SETTING_WRITTEN : SETTING_UNANSWERED;
}

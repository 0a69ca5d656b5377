/*
 * Connects to one device, asks it for a fixed table of device files plus its hardware type and
 * active preset, disconnects, and only then prints. read_text turns each reply into UTF-8 and
 * shares the gone flag with cmd_info, so after a dead link the remaining files are skipped without
 * another exchange. The values and their known flags sit in vectors parallel to ITEMS, and both
 * output forms walk them by index.
 */
#include "info_command.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "device_link.h"
#include "exit_codes.h"
#include "messages.h"
#include "output_json.h"
#include "serial-link/device_paths.h"
#include "serial-link/file_exchange.h"
#include "serial-link/string_conversion.h"
#include "serial-link/transactions.h"
#include "settings/dorvax_settings.h"
#include "settings/preset_transfer.h"

namespace {

struct info_item {
    const char* key;     // the JSON member
    const char* label;   // the text line's label
    const char* path;    // the device file
};

// The order of the rows is the order of the output, as JSON members and as text lines.
const info_item ITEMS[] = {
    {"serial_number", "serial number", DORVAX_SERIAL_NUMBER},
    {"hardware_version", "hardware version", DORVAX_HW_VERSION},
    {"firmware_version", "firmware version", DORVAX_FIRMWARE_VERSION},
    {"fw_version", "firmware build", DORVAX_FW_VERSION},
    {"internal_battery", "internal battery (%)", DEVICE_POWER_ACCU_FILE},
    {"battery", "battery (%)", DEVICE_POWER_BATT_FILE},
    {"memory_size", "memory size", DEVICE_MEM_INFO_SIZE_FILE},
    {"memory_free", "memory free", DEVICE_MEM_INFO_FREE_FILE},
};

// A device file's content, trimmed, as UTF-8; false when the device does
// not deliver it. *gone once the device stopped answering.
bool read_text(const char* path, std::string* text, bool* gone)
{
    if (*gone) return false;
    T_COMMAND reply;
    const file_exchange_result result = device_ask_file_repeated(path, &reply);
    if (result == FILE_EXCHANGE_LINK_DEAD) *gone = true;
    // A refusal or a reply that is not text leaves *gone alone, so this one value becomes unknown
    // and the caller's loop goes on.
    if (result != FILE_EXCHANGE_DONE || reply.code != CMD_ACK || !reply.is_text) return false;
    char value[RECORD_PAYLOAD_SIZE];
    // strncpy writes no terminator when the payload fills the limit, so the last byte is set by
    // hand before the string is trimmed and converted.
    std::strncpy(value, reply.payload, sizeof value - 1);
    value[sizeof value - 1] = '\0';
    trim_device_string(value);
    std::wstring host;
    convert_device_to_host_string(value, host);
    *text = host_to_utf8(host);
    return true;
}

}   // namespace

int cmd_info(const std::string& port)
{
    if (!connect_device(port)) return connect_failure_code();
    bool gone = false;
    std::vector<std::string> values;
    std::vector<bool> known;
    for (const info_item& item : ITEMS) {
        std::string text;
        // On failure text stays empty but is pushed all the same, so index i means the same item
        // in ITEMS, values and known.
        known.push_back(read_text(item.path, &text, &gone));
        values.push_back(text);
    }
    const int hw_type = gone ? HW_TYPE_NO_DEVICE : get_hw_type();
    const int active = gone ? -1 : get_active_preset();
    disconnect_device();
    if (gone) {
        print_refusal(port, "connection to the device lost");
        return EXIT_REFUSED;
    }
    if (output.json) {
        std::string object = "{\"port\":" + json_string(port);
        for (size_t i = 0; i < values.size(); ++i)
            object += std::string(",\"") + ITEMS[i].key + "\":" + (known[i] ? json_string(values[i]) : "null");
        // These two go in as bare numbers, while the items above are strings or null.
        object += ",\"hardware_type\":" + std::to_string(hw_type) + ",\"active_preset\":" + std::to_string(active) + "}";
        std::printf("%s\n", object.c_str());
    } else {
        for (size_t i = 0; i < values.size(); ++i)
            std::printf("%s: %s\n", ITEMS[i].label, known[i] ? values[i].c_str() : "unknown");
        std::printf("hardware type: %d\nactive preset: %d\n", hw_type, active);
    }
    return EXIT_CLEAN;
}

// The window's own exchanges with the device. A device that stops answering
// (not unplugged: the port stays open) would otherwise cost every exchange
// its full wait, one after another; so once a reply does not come, the
// window sends nothing but the poll cycle's link check until that check has
// succeeded, and the check either clears the doubt or reports the loss.
#include "DORVAX_PellittFrm.h"

#include <cstdio>
#include <cstring>

#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"

bool DORVAX_PellittFrm::ReadDeviceText(const char* path, char* text, int size, int attempts)
{
    if (size <= 0) return false;
    text[0] = '\0';
    if (!connected || link_in_doubt) return false;
    T_COMMAND reply;
    std::memset(&reply, 0, sizeof reply);
    if (!device_ask_file(path, &reply, attempts)) {
        link_in_doubt = true;
        return false;
    }
    if (reply.code != CMD_ACK || reply.is_text == 0) return false;
    const size_t n = strnlen(reply.payload, RECORD_PAYLOAD_SIZE - 1);
    const size_t kept = n < static_cast<size_t>(size - 1) ? n : static_cast<size_t>(size - 1);
    std::memcpy(text, reply.payload, kept);
    text[kept] = '\0';
    return true;
}

bool DORVAX_PellittFrm::RunDeviceCommand(const char* tag, const char* command_line)
{
    if (!port_is_open() || link_in_doubt) return false;
    if (device_run_command(tag, command_line, true)) return true;
    link_in_doubt = true;
    return false;
}

void DORVAX_PellittFrm::RunDeviceScript(const char* name)
{
    char command[RECORD_PAYLOAD_SIZE];
    std::snprintf(command, sizeof command, "%s%s", DORVAX_SCRIPTS, name);
    RunDeviceCommand(DEVICE_TAG_RUN_SCRIPT, command);
}

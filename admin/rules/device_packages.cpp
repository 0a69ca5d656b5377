#include "device_packages.h"

#include <cstring>

#include "serial-link/comport.h"
#include "serial-link/device_paths.h"
#include "serial-link/transactions.h"

const T_PACKAGE_KIND FIRMWARE_PACKAGE = {
    DEVICE_FIRMWARE_PACKAGE,  DEVICE_FIRMWARE_CHECK_COMMAND,  DEVICE_TAG_UPDATE_CHECK,
    DEVICE_UPDATE_CHECK_FILE, DEVICE_UPDATE_FIRMWARE_COMMAND,
};
const T_PACKAGE_KIND UPGRADE_PACKAGE = {
    DEVICE_UPGRADE_PACKAGE,    DEVICE_UPGRADE_CHECK_COMMAND, DEVICE_TAG_UPGRADE_CHECK,
    DEVICE_UPGRADE_CHECK_FILE, DEVICE_RUN_UPGRADE_COMMAND,
};

bool device_package_present(const T_PACKAGE_KIND& kind)
{
    comport_lock lock;   // the listing and its read-back belong together
    // The reply to the listing is awaited but not examined.
    device_run_command(kind.check_tag, kind.check_command, true);
    char listed[RECORD_PAYLOAD_SIZE];
    if (!device_read_text(kind.result_file, listed, sizeof listed)) return false;
    return strcmp(listed, kind.package) == 0;
}

void start_package_installation(const T_PACKAGE_KIND& kind)
{
    // The script line goes under the name of the result file read last.
    device_run_command(kind.result_file, kind.install_command, false);
}

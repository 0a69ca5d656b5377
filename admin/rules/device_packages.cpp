#include "device_packages.h"

#include <cstdio>
#include <cstring>

#include "comport.h"
#include "transactions.h"

const T_PACKAGE_KIND FIRMWARE_PACKAGE = {
    "/mnt/ovq/firmware.fwp", "ls %s > /tmp/update_check", "SYSTEMCALL_UPDATECHECK", "/tmp/update_check",
    "%supdate_firmware",
};
const T_PACKAGE_KIND UPGRADE_PACKAGE = {
    "/mnt/ovq/upgrade.fwp", "ls %s > /tmp/upgrade_check", "SYSTEMCALL_UPGRADECHECK", "/tmp/upgrade_check",
    "%srun_upgrade",
};

bool device_package_present(const T_PACKAGE_KIND& kind)
{
    char line[RECORD_PAYLOAD_SIZE];
    snprintf(line, sizeof line, kind.check_format, kind.package);
    comport_lock lock;  // the listing and its read-back belong together
    // The reply to the listing is awaited but not examined.
    device_run_command(kind.check_tag, line, true);
    char listed[RECORD_PAYLOAD_SIZE];
    if (!device_read_text(kind.result_file, listed, sizeof listed)) return false;
    return strcmp(listed, kind.package) == 0;
}

void start_package_installation(const T_PACKAGE_KIND& kind)
{
    char line[RECORD_PAYLOAD_SIZE];
    snprintf(line, sizeof line, kind.script_format, DORVAX_SCRIPTS);
    // The script line goes under the name of the result file read last.
    device_run_command(kind.result_file, line, false);
}

// Installing a firmware or system-upgrade package that the user has placed on
// the device (in its "oVq" folder, "/mnt/ovq/" on the device): check over the
// link that the package is there, ask, start the device's installation script
// and drop the link, since the device shuts down when it has finished.
#pragma once

class admin_window;
class wxWindow;

struct T_PACKAGE_KIND {
    const char* package;        // "/mnt/ovq/firmware.fwp"
    const char* check_format;   // "ls %s > /tmp/update_check"
    const char* check_tag;      // "SYSTEMCALL_UPDATECHECK"
    const char* result_file;    // "/tmp/update_check"
    const char* script_format;  // "%supdate_firmware", filled with "/dorvax/scripts/"
};
extern const T_PACKAGE_KIND FIRMWARE_PACKAGE;
extern const T_PACKAGE_KIND UPGRADE_PACKAGE;

// Lists the package into the result file and reads that back, holding the link
// for both exchanges. True only when the file's text (trailing white space
// removed) is exactly the package path.
bool device_package_present(const T_PACKAGE_KIND& kind);
// Sends the installation script's shell line without waiting for a reply.
void start_package_installation(const T_PACKAGE_KIND& kind);

// "Update" of the firmware window: check, confirm, install and disconnect, or
// report the missing package. frame may be null (then nothing is disconnected).
void run_firmware_update(admin_window* owner);
// "Device" / "Add Feature": confirm, check, install and disconnect, or report
// the missing package.
void run_system_upgrade(admin_window* owner);

// Installing a firmware or system-upgrade package that the user has placed on
// the device (in its "oVq" folder, "/mnt/ovq/" on the device): check over the
// link that the package is there, ask, start the device's installation script
// and drop the link, since the device shuts down when it has finished.
#pragma once

class admin_window;
class wxWindow;

#include "device_packages.h"

// "Update" of the firmware window: check, confirm, install and disconnect, or
// report the missing package. owner may be null (then nothing is disconnected).
void run_firmware_update(admin_window* owner);
// "Device" / "Add Feature": confirm, check, install and disconnect, or report
// the missing package.
void run_system_upgrade(admin_window* owner);

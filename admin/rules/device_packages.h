// The two kinds of package a user places on the device for installation
// (firmware, system upgrade): how to check that one is there and how to start
// its installation script.
#pragma once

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

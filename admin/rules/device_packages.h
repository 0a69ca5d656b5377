// The two kinds of package a user places on the device for installation
// (firmware, system upgrade): how to check that one is there and how to start
// its installation script.
#pragma once

// The device's names of one kind of package (device_paths.h).
struct T_PACKAGE_KIND {
    const char* package;         // where the user places it
    const char* check_command;   // lists the package into result_file
    const char* check_tag;       // record name of the listing
    const char* result_file;
    const char* install_command;   // the installation script's line
};
extern const T_PACKAGE_KIND FIRMWARE_PACKAGE;
extern const T_PACKAGE_KIND UPGRADE_PACKAGE;

// Lists the package into the result file and reads that back, holding the link
// for both exchanges. True only when the file's text (trailing white space
// removed) is exactly the package path.
bool device_package_present(const T_PACKAGE_KIND& kind);
// Sends the installation script's shell line without waiting for a reply.
void start_package_installation(const T_PACKAGE_KIND& kind);

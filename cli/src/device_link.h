// The tool's side of the device link: one port, opened, linked, logged in
// and read as the administration program does.
#pragma once

#include <string>
#include <vector>

#include "settings/preset_transfer.h"
#include "settings/settings_compare.h"

// Opens the port given by its name (port_label: on Linux COM<n>, the n-th
// enumerated port; on Windows the system's port name) or as a path and
// runs the handshake. False (message printed, naming the port and why) when
// no device was found, the port could not be opened or the device did not
// answer.
bool connect_device(const std::string& port);
// The exit status of the last connect_device that failed: EXIT_PORT_IN_USE
// when another program holds the port ("The device is in use by another
// program" was printed), else EXIT_REFUSED.
int connect_failure_code();
void disconnect_device();

// Logs in with the account; auth_level takes the device's level. False
// (message printed: a refused account, or a device that stopped answering).
bool login(const std::string& port, const std::string& user, std::string& password_utf8);

// Names the values that a read could not get, one "preset:name" a line.
void print_unread_list(const std::vector<preset_setting>& unread);

// Reads every preset of the connected device into *out as "backup" reads
// them, the report lines to report_stream (none when null); the current
// settings are left as they were. False (message printed) when the device
// stopped answering or a value could not be read (defaults in its place would
// pass for the device's values).
bool read_device_settings(settings_snapshot* out, FILE* report_stream);

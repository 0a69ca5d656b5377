// The subcommands. Each returns its exit status (exit_codes.h); results go
// to standard output, messages and report lines to standard error.
#pragma once

#include <string>
#include <vector>

int cmd_ports();
// Loads FILE ("-": standard input) and prints its report lines.
int cmd_check(const std::string& file);
// Loads FILE and prints its 860 value lines (report lines on standard error).
int cmd_dump(const std::string& file);
// Reads the device and saves it to FILE (".oVq" appended), or to standard
// output for "-". The target is checked before the device is read. With
// name_by_serial FILE is a folder and the backup FOLDER/SERIAL.oVq, named by
// the device's serial number (backup_folder_name), its path printed.
int cmd_backup(const std::string& port, const std::string& file, bool name_by_serial = false);

struct restore_request {
    std::string port;
    std::string user;
    std::string password_file;   // empty: asked at the terminal
    bool insecure_password_file = false;
    int active = -1;             // the active preset afterwards, -1 to leave it
    bool backup = true;
    bool verify = true;
    bool force = false;          // send a file whose load repaired most values
    std::string file;
};
int cmd_restore(const restore_request& request);

// Compares two settings sets; each path is a settings file, or empty for
// the device on port. One line per differing value on standard output.
int cmd_diff(const std::string& a, const std::string& b, const std::string& port);

// backup, restore or diff --device on every device of devices at once
// (fleet.h), args being the tool's own arguments. backup's FILE is then a
// folder that takes one backup per device, named by its serial number; a
// restore's password is asked once and handed to every run.
struct fleet_device;
int cmd_fleet(const std::string& subcommand, const std::vector<std::string>& args,
              const std::vector<fleet_device>& devices, const restore_request& request);

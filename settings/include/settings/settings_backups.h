// Automatic backups of a device's settings on the computer: settings files
// in the user's data area, one folder per device serial number,
//   maker_data_dir()/backups/<serial folder>/<UTC date-time>.oVq
// (e.g. ~/.local/share/Tandrivel/backups/OVQ-0042/2026-12-21T07-30-05Z.oVq),
// the newest BACKUPS_KEPT kept per device. No window code.
#pragma once

#include <ctime>
#include <string>
#include <vector>

enum { BACKUPS_KEPT = 50 };

extern const char UNKNOWN_SERIAL_FOLDER[];   // "unknown": no serial number, or an unreadable one

// The folder that holds every device's backup folder.
std::string backups_root();
// The folder name for a serial number: letters, digits, '-', '_' and '.' are
// kept, every other byte becomes '_', a leading '.' too (no "..", no hidden
// folder, never a '/'); at most 64 characters; UNKNOWN_SERIAL_FOLDER for an
// empty one.
std::string backup_folder_name(const std::string& serial_number);
// "YYYY-MM-DDTHH-MM-SSZ.oVq" in UTC (names sort as the times do); with
// sequence 1..99, "YYYY-MM-DDTHH-MM-SSZ_NN.oVq" for a second backup in the
// same second (sorting after the first).
std::string backup_file_name(std::time_t when, int sequence = 0);
// True for names that backup_file_name makes; only those are ever pruned.
bool is_backup_file_name(const std::string& name);

// The folder of one device's backups below root.
std::string device_backups_folder(const std::string& serial_number, const std::string& root = backups_root());

// One backup file of a folder.
struct backup_entry {
    std::string path;
    std::string name;
    std::time_t written = 0;      // its time of writing (seconds)
    long long written_ns = 0;     // the same in nanoseconds, for the order
};
// The backups (regular files with backup names) in folder, newest first by
// their time of writing; among equal times the later name first. A clock
// that ran ahead and was set back leaves names that do not sort as the files
// were written: the time of writing decides.
std::vector<backup_entry> list_backups(const std::string& folder);
// Removes the oldest backups (by time of writing, as list_backups orders
// them) in folder until `keep` are left; the file named `spare` (the backup
// just written) is never removed, whatever its name or time. Other files are
// left alone. Returns how many were removed.
int prune_backups(const std::string& folder, int keep = BACKUPS_KEPT, const std::string& spare = std::string());

struct backup_outcome {
    bool saved = false;
    std::string path;    // the file written (when saved)
    std::string error;   // what went wrong, one sentence (when not saved)
};

// Saves the current settings of all presets as a settings file in the
// device's folder below root (folders created as needed), named for `when`
// (the next free sequence number when that name is taken), then prunes the
// folder to BACKUPS_KEPT, sparing the file just written.
backup_outcome save_settings_backup(const std::string& serial_number, std::time_t when,
                                    const std::string& root = backups_root());

// The device's serial number (DORVAX_SERIAL_NUMBER), trimmed; false when the
// device does not deliver it. One file exchange, COMPORT taken for it.
bool read_device_serial_number(std::string* serial_number);
// Reads the serial number (an unreadable one counts as empty) and saves the
// current settings as its backup, at the present time.
backup_outcome save_device_backup();

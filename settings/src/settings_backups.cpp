// Backups of device settings in the user's data area.
#include "settings/settings_backups.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"
#include "serial-link/system_shims.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"
#include "settings/settings_file.h"

namespace fs = std::filesystem;

// Keeps timestamped copies of the settings in one folder per device serial number. A save makes
// the folder, finds a free name for the second, writes the file and then prunes old copies.
// Listing and pruning touch only names that fit the pattern the naming code produces, so the two
// must change together.
const char UNKNOWN_SERIAL_FOLDER[] = "unknown";

namespace {

enum {
    MAX_FOLDER_NAME = 64,
    MAX_SEQUENCE = 99,
    // Length of the time part, where is_backup_file_name cuts the name; it must agree with the
    // strftime format and the digit pattern.
    TIME_PART = 20,   // "YYYY-MM-DDTHH-MM-SSZ"
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The name matches the pattern with 'd' for a digit and any other character
// standing for itself.
bool matches(const std::string& name, size_t at, const char* pattern)
{
    for (const char* c = pattern; *c; ++c, ++at) {
        // The name may run on past the pattern, so callers check the rest themselves.
        if (at >= name.size()) return false;
        if (*c == 'd' ? !is_digit(name[at]) : name[at] != *c) return false;
    }
    return true;
}

}   // namespace

std::string backups_root()
{
    return joined_file_name(maker_data_dir(), "backups");
}

std::string backup_folder_name(const std::string& serial_number)
{
    std::string name;
    for (char c : serial_number) {
        if (name.size() >= MAX_FOLDER_NAME) break;
        // Anything else becomes an underscore, path separators included, so the serial stays one
        // folder name. A dot is refused only in first place: ".." gives "_.", which can't climb to
        // the parent folder.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '-' || c == '_' ||
                           (c == '.' && !name.empty());
        name += plain ? c : '_';
    }
    return name.empty() ? UNKNOWN_SERIAL_FOLDER : name;
}

std::string backup_file_name(std::time_t when, int sequence)
{
    std::tm utc{};
    utc_time(when, &utc);
    char text[64];
    // Hyphens stand between hours, minutes and seconds because Windows allows no colon in a file
    // name.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%SZ", &utc);
    std::string name = text;
    if (sequence > 0) {
        char suffix[8];
        // The first backup of a second has no suffix, the next one gets "_01". The clamp keeps the
        // number at the two digits the name check expects.
        std::snprintf(suffix, sizeof suffix, "_%02d", std::min(sequence, static_cast<int>(MAX_SEQUENCE)));
        name += suffix;
    }
    return name + SETTINGS_FILE_EXTENSION;
}

bool is_backup_file_name(const std::string& name)
{
    if (!matches(name, 0, "dddd-dd-ddTdd-dd-ddZ")) return false;
    const std::string rest = name.substr(TIME_PART);
    if (rest == SETTINGS_FILE_EXTENSION) return true;
    return matches(rest, 0, "_dd") && rest.substr(3) == SETTINGS_FILE_EXTENSION;
}

std::string device_backups_folder(const std::string& serial_number, const std::string& root)
{
    return joined_file_name(root, backup_folder_name(serial_number));
}

std::vector<backup_entry> list_backups(const std::string& folder)
{
    std::vector<backup_entry> entries;
    std::error_code ec;
    // A folder that can't be opened sets ec, which ends the loop before it starts and gives an
    // empty list.
    for (fs::directory_iterator it(file_path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = utf8_file_name(it->path().filename());
        std::error_code entry_ec;
        if (!is_backup_file_name(name) || !it->is_regular_file(entry_ec)) continue;
        const fs::file_time_type written = fs::last_write_time(it->path(), entry_ec);
        // A file that vanishes or can't be read during the listing is left out without ending it.
        if (entry_ec) continue;
        backup_entry entry;
        entry.path = utf8_file_name(it->path());
        entry.name = name;
        entry.written_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
        // The file clock's time on the system clock, as both stand now.
        const auto on_system_clock = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            written - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
        entry.written = std::chrono::system_clock::to_time_t(on_system_clock);
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const backup_entry& a, const backup_entry& b) {
        // Newest first. On equal times the name decides: '_' sorts above '.', so "..._01.oVq"
        // comes before the unsuffixed file of the same second, which was named earlier.
        if (a.written_ns != b.written_ns) return a.written_ns > b.written_ns;
        return a.name > b.name;
    });
    return entries;
}

int prune_backups(const std::string& folder, int keep, const std::string& spare)
{
    if (keep < 0) keep = 0;
    std::vector<backup_entry> entries = list_backups(folder);
    // The spared file counts among those kept, first.
    auto spared = std::find_if(entries.begin(), entries.end(), [&](const backup_entry& e) { return e.name == spare; });
    size_t first_removed = static_cast<size_t>(keep);
    if (spared != entries.end()) {
        // Moves the spared file to the front and keeps the others in order. With keep 2, files c,
        // b, a and a spared, the order becomes a, c, b and only b goes.
        std::rotate(entries.begin(), spared, spared + 1);
        // Even with keep 0 the spared file survives.
        first_removed = std::max<size_t>(first_removed, 1);
    }
    int removed = 0;
    std::error_code ec;
    // A file that can't be removed is passed over and not counted.
    for (size_t i = first_removed; i < entries.size(); ++i)
        if (fs::remove(file_path(entries[i].path), ec)) ++removed;
    return removed;
}

backup_outcome save_settings_backup(const std::string& serial_number, std::time_t when, const std::string& root)
{
    backup_outcome outcome;
    const std::string folder = device_backups_folder(serial_number, root);
    std::error_code ec;
    fs::create_directories(file_path(folder), ec);
    if (ec || !fs::is_directory(file_path(folder), ec)) {
        outcome.error = "Could not create the backup folder " + folder + (ec ? ": " + ec.message() : "") + ".";
        return outcome;
    }
    std::string path;
    // Sequences 0 to 99 allow a hundred backups in one second; an empty path after the loop means
    // all names were taken.
    for (int sequence = 0; sequence <= MAX_SEQUENCE; ++sequence) {
        path = joined_file_name(folder, backup_file_name(when, sequence));
        if (!fs::exists(file_path(path), ec)) break;
        path.clear();
    }
    if (path.empty()) {
        outcome.error = "Could not save a backup in " + folder + ": too many backups in one second.";
        return outcome;
    }
    if (save_settings_file(path) != SETTINGS_FILE_SAVED) {
        outcome.error = "Could not save the backup " + path + ".";
        return outcome;
    }
    outcome.saved = true;
    outcome.path = path;
    // Pruning comes only after a successful save, so a failed one costs no older backup. The new
    // file is spared by name, whatever its file time says.
    prune_backups(folder, BACKUPS_KEPT, utf8_file_name(file_path(path).filename()));
    return outcome;
}

bool read_device_serial_number(std::string* serial_number)
{
    char text[RECORD_PAYLOAD_SIZE];
    if (!device_read_text(DORVAX_SERIAL_NUMBER, text, sizeof text)) return false;
    *serial_number = text;
    return true;
}

backup_outcome save_device_backup()
{
    std::string serial;
    // A device that doesn't give its serial number is still backed up, in the folder for unknown
    // serials.
    if (!read_device_serial_number(&serial)) serial.clear();
    return save_settings_backup(serial, std::time(nullptr));
}

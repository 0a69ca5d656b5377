// The settings file on the computer: a checksum line followed by one value
// line per setting and preset.
#include "settings/settings_file.h"

#include <limits.h>

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "serial-link/string_conversion.h"
#include "serial-link/whole_number.h"
#include "settings/dorvax_settings.h"
#include "file_replace.h"
#include "serial-link/system_shims.h"
#include "settings/validation.h"

// Writes the settings table to a text file and reads it back. Saving builds the value lines,
// hashes them and puts the hash in a token line on top before the file is replaced. Loading goes
// the other way: it checks the token line, collects the values in a staging table while gathering
// the text to hash, and touches the live settings only once the hash agrees. Slots the file
// doesn't supply are filled from backup_settings.
const char SETTINGS_FILE_SAVE_PROMPT[] = "Choose a name for settings file";
const char SETTINGS_FILE_LOAD_PROMPT[] = "Choose a settings file to load";
const char SETTINGS_FILE_WILDCARD[] = "*.oVq";
const char SETTINGS_FILE_EXTENSION[] = ".oVq";
const char SECURITY_TOKEN_KEY[] = "security_token";
const char UNSET_SENTINEL[] = "_INVALID_UNSET_";

namespace {
const char LOAD_ACTION[] = "loading from file";

enum {
    MAX_PRESET_FIELD = 3,
    MAX_FIELD = SETTINGS_FILE_FIELD_SIZE - 1,   // 60
    FORMAT_SIZE = 512,                          // a formatted line before escaping
};

// Searches from a given index so that a caller can go on past a match and find further settings
// with the same name.
int setting_by_name(const char* name, int from)
{
    for (int s = from; s < NUM_SETTINGS; ++s)
        if (std::strcmp(setting_name(s), name) == 0) return s;
    return -1;
}
}   // namespace

const char* settings_file_message(settings_file_result result)
{
    switch (result) {
    case SETTINGS_FILE_COULD_NOT_SAVE: return "Could not save settings file";
    case SETTINGS_FILE_COULD_NOT_OPEN: return "Could not open settings file for reading.";
    case SETTINGS_FILE_INVALID_FORMAT: return "The settings file has an invalid format and cannot be read.";
    case SETTINGS_FILE_CORRUPTED: return "The settings file has been corrupted and cannot be read.";
    default: return "";
    }
}

const char* settings_file_caption(settings_file_result result)
{
    return result == SETTINGS_FILE_COULD_NOT_SAVE ? "File error" : "oVq file guard";
}

std::string settings_file_name_with_extension(const std::string& path)
{
    const size_t n = std::strlen(SETTINGS_FILE_EXTENSION);
    // The comparison is case-sensitive: "a.oVq" stays, while "a.OVQ" becomes "a.OVQ.oVq".
    if (path.size() >= n && path.compare(path.size() - n, n, SETTINGS_FILE_EXTENSION) == 0) return path;
    return path + SETTINGS_FILE_EXTENSION;
}

void get_hash(const char* text, char* out)
{
    uint64_t sum = 0;
    uint64_t counter = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        // Line breaks fall under this too, so LF and CRLF files give the same hash. Skipped bytes
        // don't advance the counter either.
        if (*c < 0x20 || *c >= 0x7F) continue;   // control bytes, DEL and 8-bit bytes do not count
        // The counter makes the order of the bytes matter. "AB" gives (0 ^ 65) * 65 = 4225 plus (1
        // ^ 66) * 66 = 4422, in all 8647, written as "21c7".
        sum += ((counter % 256) ^ *c) * static_cast<uint64_t>(*c);
        ++counter;
    }
    std::snprintf(out, SETTINGS_FILE_HASH_SIZE, "%" PRIx64, sum);
}

bool read_line(FILE* file, char* buffer)
{
    // The newline stays in the buffer, and a line too long for it comes back in pieces over
    // several calls.
    return std::fgets(buffer, SETTINGS_FILE_LINE_SIZE, file) != nullptr;
}

void build_value_line(char* out, int preset, const char* name, const char* value)
{
    // A value is one line of the file: a line break in it (the device's set
    // has one) is written as a space.
    std::string one_line(value);
    // Left in, a line break would end the entry early and the rest would be read as a line of its
    // own.
    for (char& c : one_line)
        if (c == '\n' || c == '\r') c = ' ';
    char line[FORMAT_SIZE];
    std::snprintf(line, sizeof line, "%d:%s=%s\n", preset, name, one_line.c_str());
    wrap_device_specchars(line, out);
}

void build_token_line(char* out, const char* key, const char* value)
{
    char line[FORMAT_SIZE];
    std::snprintf(line, sizeof line, "%s=%s\n", key, value);
    wrap_device_specchars(line, out);
}

bool parse_value_line(const char* line, int* preset, char* name, char* value)
{
    // As large as the raw line, which relies on unwrapping never making the text longer.
    std::vector<char> text(std::strlen(line) + 1);
    unwrap_device_specchars(line, text.data());
    trim_device_string(text.data());

    const char* start = text.data();
    // With a null preset the line is a plain key=value pair, which is how the token line is read.
    if (preset) {
        const char* colon = std::strchr(start, ':');
        if (!colon) return false;
        const size_t field = static_cast<size_t>(colon - start);
        // Keeps the copy within digits: one to three characters before the colon, so ":x=1" is
        // refused.
        if (field < 1 || field > MAX_PRESET_FIELD) return false;
        char digits[MAX_PRESET_FIELD + 1];
        std::memcpy(digits, start, field);
        digits[field] = '\0';
        // Read as atol reads it: a field without a number is preset 0.
        long long number = 0;
        if (!parse_whole_number(digits, WHOLE_NUMBER_LEADING_OR_ZERO, 0, NUM_PRESETS - 1, &number)) return false;
        *preset = static_cast<int>(number);
        start = colon + 1;
    }
    // The first equals sign splits the line, so a value may contain more of them: "0:x=a=b" gives
    // name "x" and value "a=b".
    const char* equals = std::strchr(start, '=');
    if (!equals) return false;
    const size_t name_length = static_cast<size_t>(equals - start);
    if (name_length < 1 || name_length > MAX_FIELD) return false;
    const char* value_start = equals + 1;
    const size_t value_length = std::strlen(value_start);
    // Too long a name or value refuses the line instead of being cut. The caller's buffers need
    // SETTINGS_FILE_FIELD_SIZE bytes each.
    if (value_length > MAX_FIELD) return false;
    std::memcpy(name, start, name_length);
    name[name_length] = '\0';
    std::memcpy(value, value_start, value_length + 1);
    return true;
}

bool parse_token_line(const char* line, char* key, char* value)
{
    return parse_value_line(line, nullptr, key, value);
}

std::string build_settings_file_content()
{
    std::string content;
    content.reserve(NUM_PRESETS * NUM_SETTINGS * 64);
    char line[SETTINGS_FILE_BUILT_LINE_SIZE];
    for (int p = 0; p < NUM_PRESETS; ++p) {
        for (int s = 0; s < NUM_SETTINGS; ++s) {
            build_value_line(line, p, setting_name(s), current_settings[s][p]);
            content += line;
        }
    }
    return content;
}

std::string build_settings_file_text()
{
    const std::string content = build_settings_file_content();
    char hash[SETTINGS_FILE_HASH_SIZE];
    // The hash covers the lines in their escaped form, since the loader hashes them as read,
    // before unwrapping.
    get_hash(content.c_str(), hash);
    char token[SETTINGS_FILE_BUILT_LINE_SIZE];
    build_token_line(token, SECURITY_TOKEN_KEY, hash);
    return token + content;
}

settings_file_result save_settings_file(const std::string& path, std::string* saved_path, std::string* error)
{
    // An empty path stays empty so that the save fails, instead of making a file called just
    // ".oVq".
    const std::string target = path.empty() ? path : settings_file_name_with_extension(path);
    // Set before the save, so the caller has the full name for its message even on failure.
    if (saved_path) *saved_path = target;
    return save_settings_file_as(target, error);
}

settings_file_result save_settings_file_as(const std::string& target, std::string* error)
{
    if (target.empty() || target.size() >= PATH_MAX) {
        if (error) *error = std::strerror(target.empty() ? ENOENT : ENAMETOOLONG);
        return SETTINGS_FILE_COULD_NOT_SAVE;
    }

    // The whole text is built before the file is touched.
    if (!save_atomically(replacement_target(target), build_settings_file_text(), error))
        return SETTINGS_FILE_COULD_NOT_SAVE;
    return SETTINGS_FILE_SAVED;
}

settings_file_result load_settings_file(const std::string& path)
{
    if (path.empty() || path.size() >= PATH_MAX) return SETTINGS_FILE_COULD_NOT_OPEN;
    FILE* file = open_file(path, "rb");
    if (!file) return SETTINGS_FILE_COULD_NOT_OPEN;
    const settings_file_result result = load_settings_stream(file);
    std::fclose(file);
    return result;
}

// Reads from the current position and leaves the file open on every return; closing it is up to
// the caller.
settings_file_result load_settings_stream(FILE* file)
{

    char line[SETTINGS_FILE_LINE_SIZE];
    char key[SETTINGS_FILE_FIELD_SIZE];
    char token[SETTINGS_FILE_FIELD_SIZE];
    if (!read_line(file, line) || !parse_token_line(line, key, token) || std::strcmp(key, SECURITY_TOKEN_KEY) != 0) {
        // An empty file counts as a bad format; only a real read error is reported as one that
        // could not be opened.
        return std::ferror(file) != 0 ? SETTINGS_FILE_COULD_NOT_OPEN : SETTINGS_FILE_INVALID_FORMAT;
    }

    // Staging: what the file supplies, per setting and preset.
    std::vector<char> staging(static_cast<size_t>(NUM_SETTINGS) * NUM_PRESETS * SETTING_VALUE_SIZE);
    auto slot = [&staging](int s, int p) {
        return &staging[(static_cast<size_t>(s) * NUM_PRESETS + p) * SETTING_VALUE_SIZE];
    };
    // The sentinel marks a slot the file has not supplied, which an empty string could not do,
    // being a possible value.
    for (int s = 0; s < NUM_SETTINGS; ++s)
        for (int p = 0; p < NUM_PRESETS; ++p) copy_value(slot(s, p), UNSET_SENTINEL);

    std::string checked;   // the checksum input: every line after the token line, as read
    checked.reserve(SETTINGS_FILE_MAX_CONTENT);
    while (read_line(file, line)) {
        checked += line;
        // Bounds the memory a huge file can take up, and stops before its hash is worked out.
        if (checked.size() > SETTINGS_FILE_MAX_CONTENT) return SETTINGS_FILE_INVALID_FORMAT;
        int preset = 0;
        char name[SETTINGS_FILE_FIELD_SIZE];
        char value[SETTINGS_FILE_FIELD_SIZE];
        // A line that doesn't parse is skipped as a setting but already counts in the hash.
        if (!parse_value_line(line, &preset, name, value)) continue;
        // Each setting with this name gets the value, and a later line for the same slot replaces
        // an earlier one. An unknown name matches nothing and is ignored.
        for (int s = setting_by_name(name, 0); s >= 0; s = setting_by_name(name, s + 1))
            copy_value(slot(s, preset), value);
    }
    if (std::ferror(file) != 0) return SETTINGS_FILE_COULD_NOT_OPEN;

    char hash[SETTINGS_FILE_HASH_SIZE];
    get_hash(checked.c_str(), hash);
    // Compared as text, so the token must be lowercase hex without leading zeros. Each failure
    // returns by this point, before any setting is written.
    if (std::strcmp(hash, token) != 0) return SETTINGS_FILE_CORRUPTED;

    for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);
    write_setting_init(LOAD_ACTION);
    for (int p = 0; p < NUM_PRESETS; ++p) {
        for (int s = 0; s < NUM_SETTINGS; ++s) {
            char value[SETTING_VALUE_SIZE];
            // A line whose value is the sentinel text itself is taken as missing too.
            if (std::strcmp(slot(s, p), UNSET_SENTINEL) == 0) {
                write_setting_missadd(s, p, backup_settings[s]);
                copy_value(value, backup_settings[s]);
            } else {
                copy_value(value, slot(s, p));
            }
            write_setting_value(s, p, value);
        }
    }
    write_setting_done();
    // The settings have been written in both cases; the list only decides whether the caller is
    // told of a report.
    return wxStrErrList.empty() ? SETTINGS_FILE_LOADED : SETTINGS_FILE_LOADED_WITH_REPORT;
}

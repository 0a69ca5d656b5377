// The settings file on the computer: all ten presets as checksummed text
// lines (".oVq"). No window code: the window maps the outcomes to its
// message boxes.
#pragma once

#include <cstdio>
#include <string>

// Outcomes of saving and loading.
enum settings_file_result {
    SETTINGS_FILE_SAVED,
    SETTINGS_FILE_COULD_NOT_SAVE,       // "Could not save settings file" (caption "File error", warning)
    SETTINGS_FILE_COULD_NOT_OPEN,       // "Could not open settings file for reading." (warning)
    SETTINGS_FILE_INVALID_FORMAT,       // "The settings file has an invalid format and cannot be read." (error)
    SETTINGS_FILE_CORRUPTED,            // "The settings file has been corrupted and cannot be read." (warning)
    SETTINGS_FILE_LOADED,               // loaded, no report lines
    SETTINGS_FILE_LOADED_WITH_REPORT,   // loaded; wxStrErrList holds the report (already presented)
};
// The message text of an outcome ("" for SAVED and the two LOADED outcomes).
const char* settings_file_message(settings_file_result result);
// The caption of its message box: "File error" for COULD_NOT_SAVE, else "oVq file guard".
const char* settings_file_caption(settings_file_result result);

extern const char SETTINGS_FILE_SAVE_PROMPT[];   // "Choose a name for settings file"
extern const char SETTINGS_FILE_LOAD_PROMPT[];   // "Choose a settings file to load"
extern const char SETTINGS_FILE_WILDCARD[];      // "*.oVq"
extern const char SETTINGS_FILE_EXTENSION[];     // ".oVq"
extern const char SECURITY_TOKEN_KEY[];          // "security_token"
extern const char UNSET_SENTINEL[];              // "_INVALID_UNSET_"

enum {
    SETTINGS_FILE_LINE_SIZE = 180,          // read_line buffer: at most 179 bytes a line
    SETTINGS_FILE_FIELD_SIZE = 61,          // parsed name or value: at most 60 characters
    SETTINGS_FILE_BUILT_LINE_SIZE = 1024,   // out of build_value_line / build_token_line
    SETTINGS_FILE_HASH_SIZE = 17,           // get_hash out
    SETTINGS_FILE_MAX_CONTENT = 154800,     // checksum input after the token line: 860 x 180
};

// The path with ".oVq" appended unless it already ends with ".oVq" (case-sensitive).
std::string settings_file_name_with_extension(const std::string& path);

// Saves the current values of all presets. path is the chosen name in the
// local multibyte encoding; the extension rule is applied here (saved_path,
// when given, receives the file actually written). The file is written to a
// temporary file in the same folder, flushed to disk and renamed over the
// target: on any failure the result is COULD_NOT_SAVE and a file that was
// there is left as it was. Before that, the temporary files that killed saves
// left in the folder are removed (remove_save_leftovers, save_leftovers.h).
// error, when given, receives the system's reason of a COULD_NOT_SAVE.
settings_file_result save_settings_file(const std::string& path, std::string* saved_path = nullptr,
                                        std::string* error = nullptr);
// The same to exactly path: no extension is appended.
settings_file_result save_settings_file_as(const std::string& path, std::string* error = nullptr);

// Loads a settings file into the current values of all presets: token line,
// checksum over at most SETTINGS_FILE_MAX_CONTENT bytes (more is refused as
// INVALID_FORMAT), then preload_preset_backup 0..9 and the validating writes
// inside a report "loading from file", finished with write_setting_done.
// Refused files leave the current values untouched. The window then refreshes
// its controls (StringSettingsToControls(-1)).
settings_file_result load_settings_file(const std::string& path);
// The same from a stream open for reading at its start (the caller keeps and
// closes it); a read error is COULD_NOT_OPEN.
settings_file_result load_settings_stream(FILE* file);

// The 860 escaped value lines of the current values, preset 0 to 9, each
// preset's settings in table order; the content that follows the token line.
std::string build_settings_file_content();
// The whole file as a save writes it: the token line with the checksum of
// build_settings_file_content, then that content.
std::string build_settings_file_text();

// Line functions.
// Checksum of a zero-terminated text as lower-case hex without leading zeros
// into out (SETTINGS_FILE_HASH_SIZE bytes).
void get_hash(const char* text, char* out);
// Reads the next line, at most 179 bytes, line feed included when it fits, into
// buffer (SETTINGS_FILE_LINE_SIZE bytes). False at end of file.
bool read_line(FILE* file, char* buffer);
// "%d:%s=%s\n", escaped, into out (SETTINGS_FILE_BUILT_LINE_SIZE bytes); a
// line break in the value is written as a space.
void build_value_line(char* out, int preset, const char* name, const char* value);
// Unescapes, trims and splits a value line; name and value hold
// SETTINGS_FILE_FIELD_SIZE bytes. With preset null the line is split as a
// token line. True on success.
bool parse_value_line(const char* line, int* preset, char* name, char* value);
// "%s=%s\n", escaped, into out (SETTINGS_FILE_BUILT_LINE_SIZE bytes).
void build_token_line(char* out, const char* key, const char* value);
bool parse_token_line(const char* line, char* key, char* value);

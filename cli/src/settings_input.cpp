/*
 * Loads a settings file into the program's current settings, or into a snapshot that leaves those
 * as they were. The bytes are read whole under a size limit, then parsed from a memory stream,
 * while a presenter installed for that time receives the report lines. The parser's result is
 * mapped to the exit codes that the commands return.
 */
#include "settings_input.h"

#include <memory>

#include "exit_codes.h"
#include "file_guards.h"
#include "messages.h"
#include "serial-link/system_shims.h"
#include "settings/settings_file.h"
#include "settings/validation.h"

namespace {

const char TOO_LARGE[] = "is larger than any settings file (more than 1 MiB)";

std::string display_name(const std::string& path)
{
    return path == STANDARD_STREAM_PATH ? "standard input" : path;
}

}   // namespace

int load_settings_input(const std::string& path, FILE* report_stream)
{
    std::string content, reason;
    if (!read_bounded_file(path, MAX_SETTINGS_INPUT, TOO_LARGE, &content, &reason)) {
        print_refusal(display_name(path), reason);
        return EXIT_REFUSED;
    }
    FILE* stream = open_memory_stream(content);
    if (!stream) {
        // An empty file has no token line.
        print_refusal(display_name(path), settings_file_message(SETTINGS_FILE_INVALID_FORMAT));
        return EXIT_REFUSED;
    }
    // Both presenters live on this stack frame, so the global pointer must be set back to null
    // before the function returns.
    stream_presenter to_stream(report_stream);
    silent_presenter silent;
    set_report_presenter(report_stream ? static_cast<report_presenter*>(&to_stream) : &silent);
    const settings_file_result result = load_settings_stream(stream);
    set_report_presenter(nullptr);
    std::fclose(stream);
    switch (result) {
    case SETTINGS_FILE_LOADED: return EXIT_CLEAN;
    case SETTINGS_FILE_LOADED_WITH_REPORT: return EXIT_REPORTED;
    default: print_refusal(display_name(path), settings_file_message(result)); return EXIT_REFUSED;
    }
}

int snapshot_of_settings_input(const std::string& path, settings_snapshot* out)
{
    std::unique_ptr<settings_snapshot> kept(new settings_snapshot(take_settings_snapshot()));
    // *out is filled and the kept settings are restored whatever the code, so callers must check
    // it: after a refusal *out merely repeats the settings from before.
    const int code = load_settings_input(path, stderr);
    *out = take_settings_snapshot();
    restore_settings_snapshot(*kept);
    return code;
}

int values_repaired_by_last_load()
{
    return static_cast<int>(report_repairs().size());
}

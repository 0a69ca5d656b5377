/*
 * Reads or changes single values of a settings file, addressed as PRESET:NAME. Both commands load
 * the file into the current settings and work on those, so a value that the load repaired is seen
 * in its repaired form. Setting values tries every assignment in turn and saves over the file only
 * if none was refused. The current settings may therefore have changed in memory although the file
 * was left alone. The exit code also tells whether repairs were reported.
 */
#include "value_commands.h"

#include <cstdio>
#include <cstring>

#include "exit_codes.h"
#include "file_guards.h"
#include "messages.h"
#include "output_json.h"
#include "serial-link/string_conversion.h"
#include "serial-link/whole_number.h"
#include "settings/dorvax_settings.h"
#include "settings/settings_file.h"
#include "settings/validation.h"
#include "settings_input.h"

namespace {

const char SET_ACTION[] = "setting values";

// "P:NAME" into a preset and a setting; false with the reason.
bool parse_reference(const std::string& text, int* preset, int* setting, std::string* reason)
{
    const size_t colon = text.find(':');
    long long number = 0;
    // The missing colon is tested first, so substr never sees npos as a position. Presets count
    // from 0: "3:NAME" is index 3, the fourth preset.
    if (colon == std::string::npos ||
        !parse_whole_number(text.substr(0, colon).c_str(), WHOLE_NUMBER_EXACT, 0, NUM_PRESETS - 1, &number)) {
        *reason = "not PRESET:NAME with a preset from 0 to 9";
        return false;
    }
    const std::string name = text.substr(colon + 1);
    // The outputs are written only once both parts are valid; on failure the caller's values stay
    // as they were.
    for (int s = 0; s < NUM_SETTINGS; ++s)
        if (name == setting_name(s)) {
            *preset = static_cast<int>(number);
            *setting = s;
            return true;
        }
    *reason = "no setting named \"" + name + "\"";
    return false;
}

}   // namespace

int cmd_get(const std::string& file, const std::string& reference)
{
    int preset = 0, setting = 0;
    std::string reason;
    if (!parse_reference(reference, &preset, &setting, &reason)) {
        print_refusal(reference, reason);
        return EXIT_REFUSED;
    }
    // The reference is parsed before the load, so a mistyped one is refused without reading the
    // file or waiting on standard input.
    const int loaded = load_settings_input(file, stderr);
    if (loaded == EXIT_REFUSED) return loaded;
    const char* value = current_settings[setting][preset];
    if (output.json) {
        std::printf("{\"preset\":%d,\"name\":%s,\"value\":%s}\n", preset, json_string(setting_name(setting)).c_str(),
                    json_device_text(value).c_str());
    } else {
        std::wstring host;
        convert_device_to_host_string(value, host);
        std::printf("%s\n", host_to_utf8(host).c_str());
    }
    // A load that repaired values still prints the value, and its code passes the repairs on to
    // the caller.
    return loaded;
}

int cmd_set(const std::string& file, const std::vector<std::string>& assignments)
{
    if (file == STANDARD_STREAM_PATH) {
        print_error("set changes a settings file in place: name the file");
        return EXIT_REFUSED;
    }
    // The target is checked before the load, so a file that cannot be saved over is refused before
    // any work is done.
    const std::string refusal = save_target_refusal(file);
    if (!refusal.empty()) {
        print_refusal(file, refusal);
        return EXIT_REFUSED;
    }
    const int loaded = load_settings_input(file, stderr);
    if (loaded == EXIT_REFUSED) return loaded;

    bool refused = false;
    stream_presenter presenter(stderr);
    set_report_presenter(&presenter);
    write_setting_init(SET_ACTION);
    for (const std::string& assignment : assignments) {
        // The first equals sign splits, so a value may contain more of them: "2:NAME=a=b" sets
        // "a=b".
        const size_t equals = assignment.find('=');
        int preset = 0, setting = 0;
        std::string reason;
        if (equals == std::string::npos) {
            reason = "not PRESET:NAME=VALUE";
        } else if (parse_reference(assignment.substr(0, equals), &preset, &setting, &reason)) {
            const std::wstring wanted = utf8_to_host(assignment.substr(equals + 1));
            // The value is converted to device text and back, and a difference shows a character
            // that was lost on the way. The buffer is four times the size of a value so that one
            // slightly too long arrives whole and is refused for its length.
            char text[SETTING_VALUE_SIZE * 4] = "";
            convert_host_to_device_string(wanted, text, true, sizeof text);
            std::wstring back;
            convert_device_to_host_string(text, back);
            // Entries from this index on come from this write. One for the same setting and preset
            // means the wanted value was replaced, which refuses the assignment; repairs to other
            // values do not refuse it.
            const size_t repairs_before = report_repairs().size();
            if (back != wanted) {
                reason = "holds a character the device does not have";
            } else if (std::strlen(text) >= SETTING_VALUE_SIZE) {
                reason = "longer than " + std::to_string(SETTING_VALUE_SIZE - 1) + " characters";
            } else {
                write_setting_value(setting, preset, text);
                for (size_t i = repairs_before; i < report_repairs().size(); ++i) {
                    const value_repair& r = report_repairs()[i];
                    std::wstring replacement;
                    convert_device_to_host_string(r.replacement.c_str(), replacement);
                    if (r.setting == setting && r.preset == preset)
                        reason = "not a valid value (the settings rules would make it \"" + host_to_utf8(replacement) +
                                 "\")";
                }
            }
        }
        if (!reason.empty()) {
            // The loop goes on after a refusal, so one run names all the bad assignments.
            print_refusal(assignment, reason);
            refused = true;
        }
    }
    write_setting_done();   // what the rules changed besides, on standard error
    set_report_presenter(nullptr);
    if (refused) {
        print_refusal(file, "left as it was");
        return EXIT_REFUSED;
    }
    std::string error;
    if (save_settings_file_as(file, &error) != SETTINGS_FILE_SAVED) {
        print_refusal(file, "could not save the settings file: " + error);
        return EXIT_REFUSED;
    }
    // Without repairs the load's own code is returned, so a file that needed repairs when loaded
    // is still reported.
    return report_repairs().empty() ? loaded : EXIT_REPORTED;
}

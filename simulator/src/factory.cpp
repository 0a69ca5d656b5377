/*
 * Builds the folders and files of a simulated device on the host by putting the state's root
 * folder in front of each device path. A new state is filled once by write_factory_contents, while
 * reset_settings_to_factory rewrites just the settings through the same write_settings. Every
 * start empties the memory-backed folders with prepare_boot_folders. The functions that write give
 * up at the first failed write and return false, leaving what was already written in place.
 */
#include "factory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "device_tree.h"
#include "serial-link/device_paths.h"
#include "settings/dorvax_settings.h"

// The size stands in the header too. With fewer than 13 entries the rest would hold null pointers,
// which write_factory_contents would append to a path.
const capsule_value capsule_values[13] = {
    {"mic_sensitivity", "0\n"},     {"mic_filter1_freq", "250\n"}, {"mic_filter2_freq", "1000\n"},
    {"mic_filter3_freq", "6000\n"}, {"mic_filter1_gain", "0.0\n"}, {"mic_filter2_gain", "0.0\n"},
    {"mic_filter3_gain", "0.0\n"},  {"mic_filter1_q", "0.7\n"},    {"mic_filter2_q", "0.7\n"},
    {"mic_filter3_q", "0.7\n"},     {"mic_filter1_enable", "0\n"}, {"mic_filter2_enable", "0\n"},
    {"mic_filter3_enable", "0\n"},
};
// Walked up to its closing zero; each letter, put after DORVAX_MICS, names one capsule folder.
const char capsule_letters[] = "abcdefghijklmnopqrs";

namespace {

const char kFittedCapsule[] = "l\n";   // a PRO cardioid head
const char kSerialNumber[] = "OVQSIM-000001\n";
const char kHardwareVersion[] = "Rev. C\n";
const char kFirmwareVersion[] = "2.4.0\n";
const char kFwVersion[] = "build 1187\n";
// Repeats the text of kSerialNumber, so the two have to change together.
const char kTestResults[] =
    "Production test oVq, station 2\n"
    "Serial number: OVQSIM-000001\n"
    "Power supply ........ passed\n"
    "Recording memory .... passed (8192 MB)\n"
    "Microphone input .... passed (-0.3 dB)\n"
    "Line input .......... passed (-0.1 dB)\n"
    "Headphone output .... passed\n"
    "Real-time clock ..... passed\n"
    "Result: PASSED\n";
// The version named here is the one in kFirmwareVersion.
const char kServiceNotes[] = "2026/01/12-09:41| Final inspection, firmware 2.4.0 installed\n";
const char* const kScripts[] = {
    DEVICE_SCRIPT_SET_PRESET,    DEVICE_SCRIPT_SYNC_WITH_RTC,  DEVICE_SCRIPT_UPDATE_FIRMWARE,
    DEVICE_SCRIPT_RUN_UPGRADE,   DEVICE_SCRIPT_BUFFER_ON,      DEVICE_SCRIPT_BUFFER_OFF,
    DEVICE_SCRIPT_MONITORING_ON, DEVICE_SCRIPT_MONITORING_OFF, DEVICE_SCRIPT_SET_MEM_INFO,
};

// Where a device path lies in the state folder (a folder without its closing "/").
std::string in_state(const std::string& root, const std::string& device_path)
{
    std::string path = root + device_path;
    // For example, root "/s" and device path "/a/" give "/s/a". A lone "/" is kept, since cutting
    // it would leave an empty path.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool write_settings(const std::string& root)
{
    for (int preset = 0; preset < NUM_PRESETS; ++preset) {
        std::string folder = in_state(root, DORVAX_SETTINGS + std::to_string(preset));
        if (!make_host_dirs(folder)) return false;
        for (int s = 0; s < NUM_SETTINGS; ++s) {
            if (!write_host_file(folder + "/" + setting_name(s), setting_rows[s].default_value)) return false;
        }
    }
    const std::string current = in_state(root, DORVAX_CURRENT_SETTINGS);
    if (!make_host_dirs(current)) return false;
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        if (!write_host_file(current + "/" + setting_name(s), setting_rows[s].default_value)) return false;
    }
    return write_host_file(in_state(root, DORVAX_CURRENT_PRESET), "1\n");
}

}   // namespace

std::string simulator_folder(const std::string& root)
{
    return root + "/.simulator";
}

bool state_is_empty(const std::string& root)
{
    DIR* dir = opendir(root.c_str());
    // A folder that cannot be opened counts as empty; main creates the folder before it asks.
    if (!dir) return true;
    bool empty = true;
    while (struct dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    closedir(dir);
    return empty;
}

// main writes its marker only after this succeeds. A state left half written therefore has files
// but no marker, and the next start refuses it as neither empty nor a simulator state.
bool write_factory_contents(const std::string& root)
{
    bool ok = make_host_dirs(in_state(root, DORVAX_USERS)) && chmod(in_state(root, DORVAX_USERS).c_str(), 0700) == 0 &&
              make_host_dirs(in_state(root, DORVAX_SCRIPTS)) &&
              make_host_dirs(in_state(root, DORVAX_DAEMONS)) && make_host_dirs(in_state(root, DEVICE_USB)) &&
              make_host_dirs(simulator_folder(root), 0700) && write_settings(root);
    for (const char* letter = capsule_letters; ok && *letter; ++letter) {
        std::string folder = in_state(root, DORVAX_MICS + std::string(1, *letter));
        ok = make_host_dirs(folder);
        for (const capsule_value& value : capsule_values) {
            ok = ok && write_host_file(folder + "/" + value.name, value.initial);
        }
    }
    for (const char* script : kScripts) {
        // These stubs hold only comment lines, so running one does nothing.
        ok = ok && write_host_file(in_state(root, DORVAX_SCRIPTS + std::string(script)),
                                   std::string("#!/bin/sh\n# oVq device script: ") + script + "\n");
    }
    ok = ok && write_host_file(in_state(root, DORVAX_DSP_SET), "#!/bin/sh\n# oVq signal processing update\n");
    ok = ok && write_host_file(in_state(root, DORVAX_CURRENT_MIC), kFittedCapsule);
    ok = ok && write_host_file(in_state(root, DORVAX_SERIAL_NUMBER), kSerialNumber);
    ok = ok && write_host_file(in_state(root, DORVAX_HW_VERSION), kHardwareVersion);
    ok = ok && write_host_file(in_state(root, DORVAX_FIRMWARE_VERSION), kFirmwareVersion);
    ok = ok && write_host_file(in_state(root, DORVAX_FW_VERSION), kFwVersion);
    ok = ok && write_host_file(in_state(root, DORVAX_TEST_RESULTS), kTestResults);
    ok = ok && write_host_file(in_state(root, DORVAX_SERVICE_NOTES), kServiceNotes);
    return ok;
}

bool reset_settings_to_factory(const std::string& root)
{
    // Removing the tree first also clears files that are not among the settings; write_settings
    // then makes the preset folders again.
    remove_host_tree(in_state(root, DORVAX_SETTINGS));
    return write_settings(root);
}

bool prepare_boot_folders(const std::string& root)
{
    // Both folders are removed and made anew, so a device_tree already initialised on this root
    // needs init again afterwards, as the boot step in main does.
    remove_host_tree(in_state(root, DEVICE_TMP));
    remove_host_tree(in_state(root, DEVICE_PROC));
    // The accounts and the simulator's own files are for the state's owner
    // only (a state made by an earlier version is made private here too).
    chmod(in_state(root, DORVAX_USERS).c_str(), 0700);
    // The closing chmod sets the mode also when the simulator's folder was there already.
    return make_host_dirs(in_state(root, DEVICE_TMP)) && make_host_dirs(in_state(root, DEVICE_PROC)) &&
           make_host_dirs(in_state(root, DEVICE_USB)) && make_host_dirs(simulator_folder(root), 0700) &&
           chmod(simulator_folder(root).c_str(), 0700) == 0;
}

#include "factory.h"

#include <dirent.h>

#include <cstring>

#include "device_tree.h"
#include "dorvax_settings.h"

const capsule_value capsule_values[13] = {
    {"mic_sensitivity", "0\n"},    {"mic_filter1_freq", "250\n"}, {"mic_filter2_freq", "1000\n"},
    {"mic_filter3_freq", "6000\n"}, {"mic_filter1_gain", "0.0\n"}, {"mic_filter2_gain", "0.0\n"},
    {"mic_filter3_gain", "0.0\n"}, {"mic_filter1_q", "0.7\n"},    {"mic_filter2_q", "0.7\n"},
    {"mic_filter3_q", "0.7\n"},    {"mic_filter1_enable", "0\n"}, {"mic_filter2_enable", "0\n"},
    {"mic_filter3_enable", "0\n"},
};
const char capsule_letters[] = "abcdefghijklmnopqrs";

namespace {

const char kFittedCapsule[] = "l\n";   // a PRO cardioid head
const char kSerialNumber[] = "OVQSIM-000001\n";
const char kHardwareVersion[] = "Rev. C\n";
const char kFirmwareVersion[] = "2.4.0\n";
const char kFwVersion[] = "build 1187\n";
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
const char kServiceNotes[] = "2026/01/12-09:41| Final inspection, firmware 2.4.0 installed\n";
const char* const kScripts[] = {"set_preset",   "sync_with_rtc",  "update_firmware", "run_upgrade",
                                "buffer_on",    "buffer_off",     "monitoring_on",   "monitoring_off",
                                "set_mem_info"};

bool write_settings(const std::string& root) {
    std::string settings = root + "/dorvax/settings";
    for (int preset = 0; preset < NUM_PRESETS; ++preset) {
        std::string folder = settings + "/" + std::to_string(preset);
        if (!make_host_dirs(folder)) return false;
        for (int s = 0; s < NUM_SETTINGS; ++s) {
            if (!write_host_file(folder + "/" + setting_name(s), setting_rows[s].default_value)) return false;
        }
    }
    if (!make_host_dirs(settings + "/current")) return false;
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        if (!write_host_file(settings + "/current/" + setting_name(s), setting_rows[s].default_value)) return false;
    }
    return write_host_file(settings + "/current_preset", "1\n");
}

}  // namespace

std::string simulator_folder(const std::string& root) {
    return root + "/.simulator";
}

bool state_is_empty(const std::string& root) {
    DIR* dir = opendir(root.c_str());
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

bool write_factory_contents(const std::string& root) {
    const std::string dorvax = root + "/dorvax";
    bool ok = make_host_dirs(dorvax + "/users") && make_host_dirs(dorvax + "/scripts") &&
              make_host_dirs(dorvax + "/daemons") && make_host_dirs(root + "/mnt/ovq") &&
              make_host_dirs(simulator_folder(root)) && write_settings(root);
    for (const char* letter = capsule_letters; ok && *letter; ++letter) {
        std::string folder = dorvax + "/mics/" + *letter;
        ok = make_host_dirs(folder);
        for (const capsule_value& value : capsule_values) {
            ok = ok && write_host_file(folder + "/" + value.name, value.initial);
        }
    }
    for (const char* script : kScripts) {
        ok = ok && write_host_file(dorvax + "/scripts/" + script,
                                   std::string("#!/bin/sh\n# oVq device script: ") + script + "\n");
    }
    ok = ok && write_host_file(dorvax + "/daemons/dsp_set", "#!/bin/sh\n# oVq signal processing update\n");
    ok = ok && write_host_file(dorvax + "/mics/current_mic", kFittedCapsule);
    ok = ok && write_host_file(dorvax + "/serialnumber", kSerialNumber);
    ok = ok && write_host_file(dorvax + "/hw_version", kHardwareVersion);
    ok = ok && write_host_file(dorvax + "/firmware_version", kFirmwareVersion);
    ok = ok && write_host_file(dorvax + "/fw_version", kFwVersion);
    ok = ok && write_host_file(dorvax + "/test_results", kTestResults);
    ok = ok && write_host_file(dorvax + "/service_notes", kServiceNotes);
    return ok;
}

bool reset_settings_to_factory(const std::string& root) {
    remove_host_tree(root + "/dorvax/settings");
    return write_settings(root);
}

bool prepare_boot_folders(const std::string& root) {
    remove_host_tree(root + "/tmp");
    remove_host_tree(root + "/proc");
    return make_host_dirs(root + "/tmp") && make_host_dirs(root + "/proc") && make_host_dirs(root + "/mnt/ovq") &&
           make_host_dirs(simulator_folder(root));
}

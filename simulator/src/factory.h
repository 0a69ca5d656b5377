// What a device holds when it leaves the factory, and what it sets up at every boot.
#pragma once

#include <string>

// True when the folder holds nothing (a new state).
bool state_is_empty(const std::string& root);
// Fills a new state: settings of all presets, capsules, versions, records.
bool write_factory_contents(const std::string& root);
// All presets back to their defaults, preset 1 active (a firmware installation).
bool reset_settings_to_factory(const std::string& root);
// Every boot: /tmp and /proc start empty (the device's memory-backed folders).
bool prepare_boot_folders(const std::string& root);
// The simulator's own files inside the state, outside the device's trees.
std::string simulator_folder(const std::string& root);

// The capsule values: name and initial text of each.
struct capsule_value {
    const char* name;
    const char* initial;
};
extern const capsule_value capsule_values[13];
extern const char capsule_letters[];   // "abcdefghijklmnopqrs"

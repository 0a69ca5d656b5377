// One value of a settings file, read or changed without the window.
#pragma once

#include <string>
#include <vector>

// Prints the value of PRESET:NAME in FILE ("-": standard input), UTF-8.
int cmd_get(const std::string& file, const std::string& reference);

// Sets each PRESET:NAME=VALUE in FILE, each value checked by the settings
// rules (a value they would replace is refused, and nothing is saved), and
// saves FILE again in place with its checksum (save_settings_file_as). The
// load's report and the report of the changes go to standard error.
int cmd_set(const std::string& file, const std::vector<std::string>& assignments);

// Settings files as the tool loads them: read whole through the file guard
// (at most MAX_SETTINGS_INPUT bytes, "-" is standard input), then loaded as
// "Load settings from computer" loads them.
#pragma once

#include <cstdio>
#include <string>

#include "settings/settings_compare.h"

// Far above any settings file (a token line and 860 lines of at most 180
// bytes); a larger input is refused before it is read.
enum { MAX_SETTINGS_INPUT = 1 << 20 };

// Loads path into the current settings, its report lines to report_stream
// (kept back when null; report_repairs() has them).
// The exit code: clean, reported (report lines), or refused (message
// printed, naming the file; the current settings are then untouched).
int load_settings_input(const std::string& path, FILE* report_stream);

// The same into *out, leaving the current settings as they were; the report
// lines go to standard error.
int snapshot_of_settings_input(const std::string& path, settings_snapshot* out);

// How many values the last load replaced or filled with a default (the
// report's lines).
int values_repaired_by_last_load();

// A load that replaced or filled more values than this is no settings set
// to send: every file a program saves holds all 860 values as they passed
// validation, and a file of an older program lacks a few settings at most.
enum { MOST_VALUES_REPAIRED = 430 };

// Validation of every value that enters the current settings from outside
// (the device or a settings file), and the report of what was repaired.
#pragma once

#include <string>
#include <vector>

// Report state of the running load.
extern std::wstring wxStrAction;    // "loading from device", "loading from file"
extern std::wstring wxStrErrList;   // one line per replaced or missing value

// The preset argument of write_setting_value that stores nothing (design check).
enum { NO_PRESET = -1 };

// Starts a report: wxStrAction = action (ASCII), wxStrErrList emptied.
void write_setting_init(const char* action);
// Append one report line:
//   "    parameter: \"NAME\" preset: #P invalid_value: \"INVALID\" new value: \"NEW\"\n"
//   "    parameter: \"NAME\" preset: #P -missing- new value: \"NEW\"\n"
void write_setting_erradd(int setting, int preset, const char* invalid, const char* replacement);
void write_setting_missadd(int setting, int preset, const char* replacement);
// The report's lines as data, in their order: per line the setting, the
// preset, whether the value was missing, the value found (device text, empty
// when missing) and the one that replaced it. Emptied by write_setting_init.
struct value_repair {
    int setting;
    int preset;
    bool missing;
    std::string invalid;
    std::string replacement;
};
const std::vector<value_repair>& report_repairs();
// Trims and cleans text in place (its length never grows), checks it against
// the setting's type, range or choices and the rules that tie settings of one
// preset together, stores it (or its replacement) with set_value and reports
// the replacement. text must be writable and zero-terminated.
void write_setting_value(int setting, int preset, char* text);
// Hands a non-empty report to the installed report presenter
// (report_presenter.h); an empty report shows nothing. The report stays in
// wxStrErrList until the next write_setting_init.
void write_setting_done();

// Every setting of the preset = its default (all-presets settings in every
// preset), and every enabled byte of the preset = 1. No validation, no report.
void preload_preset_backup(int preset);

// Design check: validates every default without storing it. Returns the
// report lines (empty when the defaults keep their own rules). Leaves
// wxStrErrList empty-initialised as the check does.
std::wstring design_check_report();
// Runs the design check; when it produced lines, shows
// "Dear Developer,\nYour GUI doesn't match with your setting constraints !\n\n"
// + report + "\n" through the presenter's show_design_error and then ends the
// program with exit(-1).
void test_preset_backup();

// Counts write_setting_init calls; a device read uses it to know which load
// it belongs to.
unsigned report_generation();

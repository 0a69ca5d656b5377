// How the core hands a validation report to the user: each program installs
// its own presenter (a dialog, or standard error).
#pragma once

#include <string>

class report_presenter {
public:
    virtual ~report_presenter() = default;
    // A load produced report lines; action is "loading from device" or "loading from file".
    virtual void show_report(const std::wstring& action, const std::wstring& report) = 0;
    // The compiled-in defaults break their own rules: message is the whole text
    // of the "DESIGN ERROR" box (caption "DESIGN ERROR", OK, warning icon). The
    // core ends the program with exit(-1) when this returns.
    virtual void show_design_error(const std::wstring& message) = 0;
};

// nullptr restores the default presenter, which writes to standard error.
void set_report_presenter(report_presenter* presenter);
report_presenter* current_report_presenter();

// Fresh settings state for each test, and a presenter that keeps what it was shown.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "settings/dorvax_settings.h"
#include "settings/report_presenter.h"
#include "settings/validation.h"

// Gives each settings test the same starting state and records what would have been shown to the
// user. The fixture resets all presets and installs its presenter; code under test then reports
// into that object, and tests read the count and last texts from it.
class capturing_presenter : public report_presenter {
public:
    void show_report(const std::wstring& action, const std::wstring& report) override
    {
        ++reports;
        last_action = action;
        last_report = report;
    }
    void show_design_error(const std::wstring& message) override { last_design_error = message; }

    // Counts reports only; a design error leaves it unchanged.
    int reports = 0;
    std::wstring last_action;
    std::wstring last_report;
    std::wstring last_design_error;
};

class settings_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_settings_mapping();
        for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);
        write_setting_init("testing");
        set_report_presenter(&presenter);
    }
    // The presenter is destroyed with the test object, so the global pointer to it must be cleared
    // first.
    void TearDown() override { set_report_presenter(nullptr); }

    // Returned as a string so that comparisons look at the text and not at addresses.
    static std::string value(int setting, int preset) { return current_settings[setting][preset]; }

    capturing_presenter presenter;
};

// Number of report lines.
inline int report_lines(const std::wstring& report)
{
    // Counts line feeds, so text after the last one is not counted.
    int n = 0;
    for (wchar_t c : report) n += c == L'\n';
    return n;
}

// The presenter in force until a program installs its own: standard error.
#include "settings/report_presenter.h"

#include <cstdio>

#include "serial-link/string_conversion.h"

namespace {
// Gives the program one place to show reports and design errors, through whichever presenter is
// installed. Until one is, a built-in presenter turns the wide text into UTF-8 and writes it to
// standard error, flushing at once.
class stderr_presenter : public report_presenter {
public:
    void show_report(const std::wstring& action, const std::wstring& report) override
    {
        const std::string text =
            host_to_utf8(L"The protocol guard has detected invalid parameter values while " + action + L".\n" + report);
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }
    void show_design_error(const std::wstring& message) override
    {
        const std::string text = host_to_utf8(L"DESIGN ERROR\n" + message);
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }
};

stderr_presenter default_presenter;
report_presenter* installed_presenter = nullptr;
}   // namespace

void set_report_presenter(report_presenter* presenter)
{
    // Only the pointer is kept, so the presenter must outlive its use here; null brings the
    // built-in one back.
    installed_presenter = presenter;
}

report_presenter* current_report_presenter()
{
    return installed_presenter ? installed_presenter : &default_presenter;
}

// What the tool says: every message goes to standard error, opened by
// "ovqctl: " and naming what it is about; report lines and results keep
// their own form.
#pragma once

#include <cstdio>
#include <string>

#include "settings/report_presenter.h"

// How much the tool says, from --quiet, --verbose and --json.
struct output_mode {
    bool quiet = false;     // no report lines, progress or summary on standard error; errors stay
    bool verbose = false;   // the link's diagnostics on standard error too
    bool json = false;      // results on standard output as JSON (output_json.h)
    bool fleet_member = false;   // one device of a fleet: progress goes to the run that started it (fleet.h)
};
extern output_mode output;

// "ovqctl: MESSAGE\n" on standard error.
void print_error(const std::string& message);
// "ovqctl: SUBJECT: REASON\n": a file or a port, and the system's reason.
void print_refusal(const std::string& subject, const std::string& reason);

// Prints the report lines as the report holds them, as UTF-8 (nothing on
// standard error with --quiet).
class stream_presenter : public report_presenter {
public:
    explicit stream_presenter(FILE* stream) : stream_(stream) {}
    void show_report(const std::wstring& caption, const std::wstring& report) override;
    void show_design_error(const std::wstring& message) override;

private:
    FILE* stream_;
};

// Keeps a read's report to itself (a read whose values are not the result).
class silent_presenter : public report_presenter {
public:
    void show_report(const std::wstring&, const std::wstring&) override {}
    void show_design_error(const std::wstring& message) override;
};

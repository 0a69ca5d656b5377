/*
 * Holds the one output mode that the options fill, and writes the tool's messages; refusals go
 * through print_error, which alone adds the prefix.
 */
#include "messages.h"

#include "serial-link/string_conversion.h"

output_mode output;

void print_error(const std::string& message)
{
    std::fprintf(stderr, "ovqctl: %s\n", message.c_str());
}

void print_refusal(const std::string& subject, const std::string& reason)
{
    print_error(subject + ": " + reason);
}

void stream_presenter::show_report(const std::wstring&, const std::wstring& report)
{
    // Quiet mutes a report bound for standard error; one on standard output is a result and stays.
    if (stream_ == stderr && output.quiet) return;
    std::fputs(host_to_utf8(report).c_str(), stream_);
    std::fflush(stream_);
}

void stream_presenter::show_design_error(const std::wstring& message)
{
    std::fputs(host_to_utf8(L"DESIGN ERROR\n" + message).c_str(), stderr);
}

void silent_presenter::show_design_error(const std::wstring& message)
{
    std::fputs(host_to_utf8(L"DESIGN ERROR\n" + message).c_str(), stderr);
}

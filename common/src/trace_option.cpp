/*
 * Offers the --trace option and brackets the link trace: add_trace_option() comes before the
 * command line is parsed, start_trace_from_command_line() after it, and stop_trace() at the end.
 * The program name is kept from the start for the summary that stop_trace() prints.
 */
#include "common/trace_option.h"

#include <wx/cmdline.h>

#include <cstdio>
#include <string>

#include "common/file_names.h"
#include "serial-link/file_exchange.h"
#include "serial-link/link_diagnostics.h"
#include "serial-link/link_trace.h"

namespace {

const char TRACE_OPTION[] = "trace";
std::string program_name;

// The windows say nothing per diagnostic: the trace has them.
void into_the_trace_only(const char*) {}

}   // namespace

void add_trace_option(wxCmdLineParser& parser)
{
    parser.AddOption(wxEmptyString, TRACE_OPTION,
                     "write every record exchanged with the device to FILE, for support (passwords are never written)",
                     wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

void start_trace_from_command_line(const wxCmdLineParser& parser, const char* program)
{
    program_name = program;
    // Set before the option is looked up, so the sink is in place without a trace too.
    set_link_diagnostics_sink(into_the_trace_only);
    wxString file;
    if (!parser.Found(TRACE_OPTION, &file)) return;
    const std::string path = core_file_name(file);
    std::string error;
    // A trace that cannot be opened is only reported on stderr; the caller is not told and carries
    // on.
    if (!start_link_trace(path, program, &error))
        std::fprintf(stderr, "%s: cannot open the trace %s: %s\n", program, path.c_str(), error.c_str());
}

void stop_trace()
{
    stop_link_trace();
    const std::string summary = asked_again_summary();
    if (!summary.empty()) std::fprintf(stderr, "%s: %s\n", program_name.c_str(), summary.c_str());
}

// The --trace FILE option of both programs: a trace of the link for support
// (serial-link/link_trace.h), kept from program start to program end.
#pragma once

class wxCmdLineParser;

// Adds "--trace FILE" to the program's command line (the toolkit's own
// options stay as they are).
void add_trace_option(wxCmdLineParser& parser);

// Starts the link's trace when the parsed command line names a file. From
// here on the link's diagnostics go into the trace only (none to standard
// output, none without a trace). A file
// that cannot be opened is reported on standard error ("PROGRAM: cannot open
// the trace FILE: REASON") and the program goes on without a trace.
void start_trace_from_command_line(const wxCmdLineParser& parser, const char* program);

// Ends the trace started above, if any, and prints the program's one
// summary line of the link on standard error when replies were lost and
// asked again ("Varnock: 12 replies were lost and asked again").
void stop_trace();

// Where the link's diagnostics go: the port messages ("[utils] ERROR: ...")
// and the record messages ("serial_link::protocol::..."). They never hold
// the texts of records (they may be passwords).
#pragma once

// Receives one message, formatted and complete with its line ends.
typedef void (*link_diagnostics_sink)(const char* text);

// Installs the sink for all later messages; nullptr restores the default,
// which writes to standard output (buffered, as printf does).
void set_link_diagnostics_sink(link_diagnostics_sink sink);

// Formats a message (printf rules) and hands it to the sink; while the link
// trace is open (link_trace.h) each of its lines also goes into the trace as
// an event "# diagnostic: ...".
void link_diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Pushes out what the default sink has buffered; other sinks are left alone.
void flush_link_diagnostics();

// The link's diagnostics sink.
#include "serial-link/link_diagnostics.h"

#include <stdarg.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "serial-link/link_trace.h"

namespace {

// Formats printf-style messages and hands each to one replaceable sink, standard output by
// default. link_diagnostic does the formatting and deliver passes the text on, first to the link
// trace if one is active, then to the sink.
void to_standard_output(const char* text)
{
    fputs(text, stdout);
}

link_diagnostics_sink sink = to_standard_output;

// Hands a message to the sink, and to the trace when one is open (one event
// line per line of the message).
void deliver(const char* text)
{
    if (link_trace* trace = active_link_trace()) {
        std::string line;
        for (const char* c = text;; ++c) {
            // The terminator ends a line too, so text without a final newline is still traced;
            // "a\n\nb" gives two events, as empty lines are skipped.
            if (*c == '\n' || *c == '\0') {
                if (!line.empty()) trace->event("diagnostic: " + line);
                line.clear();
                if (*c == '\0') break;
            } else {
                line += *c;
            }
        }
    }
    sink(text);
}

}   // namespace

void set_link_diagnostics_sink(link_diagnostics_sink new_sink)
{
    sink = new_sink ? new_sink : to_standard_output;
}

void link_diagnostic(const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    const int length = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    // A length of 255 fits with its terminator; 256 is formatted again into 257 bytes.
    if (static_cast<size_t>(length) < sizeof small) {
        va_end(again);
        deliver(small);
        return;
    }
    std::vector<char> large(static_cast<size_t>(length) + 1);
    vsnprintf(large.data(), large.size(), format, again);
    va_end(again);
    deliver(large.data());
}

void flush_link_diagnostics()
{
    if (sink == to_standard_output) fflush(stdout);
}

// The link's diagnostics sink.
#include "serial-link/link_diagnostics.h"

#include <stdarg.h>
#include <stdio.h>

#include <vector>

namespace {

void to_standard_output(const char* text)
{
    fputs(text, stdout);
}

link_diagnostics_sink sink = to_standard_output;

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
    va_copy(again, args);
    const int length = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<size_t>(length) < sizeof small) {
        va_end(again);
        sink(small);
        return;
    }
    std::vector<char> large(static_cast<size_t>(length) + 1);
    vsnprintf(large.data(), large.size(), format, again);
    va_end(again);
    sink(large.data());
}

void flush_link_diagnostics()
{
    if (sink == to_standard_output) fflush(stdout);
}

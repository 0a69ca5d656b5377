// A readable log of the link: one line per record in each direction, and a
// line for each effect of note. Passwords never reach it.
#pragma once

#include <cstdio>
#include <string>

#include "serial-link/protocol.h"

class link_trace {
public:
    link_trace() = default;
    ~link_trace();
    link_trace(const link_trace&) = delete;
    link_trace& operator=(const link_trace&) = delete;

    bool open(const std::string& path);
    bool enabled() const { return file_ != nullptr; }

    // "in"/"out" lines: code, name and the text or value; codes 11 and 12
    // carry passwords, whose text is written as ***. note is added in brackets.
    void record(const char* direction, const T_COMMAND& record, const char* note = nullptr);
    // "# ..." lines for effects (a script that ran, a refused request, a fault).
    void event(const std::string& text);

private:
    void write_line(const std::string& line);
    FILE* file_ = nullptr;
};

// Quotes a device string for a log line: printable ASCII as it is, \" \\ \n \t, other bytes as \xNN.
std::string quote_bytes(const char* text, size_t max_length);

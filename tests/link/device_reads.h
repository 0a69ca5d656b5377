// A device file's text or lines read over the open link, for tests that
// compare what the device holds.
#pragma once

#include <string>
#include <vector>

#include "serial-link/transactions.h"

// The file's text; "<unreadable>" when the device did not deliver it.
inline std::string read_text(const char* path)
{
    char text[RECORD_PAYLOAD_SIZE];
    if (!device_read_text(path, text, sizeof text)) return "<unreadable>";
    return text;
}

inline std::vector<std::string> read_lines(const char* path)
{
    std::vector<std::string> lines;
    device_read_lines(path, [&](const char* line) { lines.push_back(line); });
    return lines;
}

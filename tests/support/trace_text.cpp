/*
 * Cuts each line after its first space: "12 # device started" becomes "# device started", and a
 * line without a space stays whole.
 */
#include "trace_text.h"

#include <sstream>

std::vector<std::string> trace_entries(const std::string& trace)
{
    std::vector<std::string> entries;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        entries.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return entries;
}

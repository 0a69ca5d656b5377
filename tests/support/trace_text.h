// Reading link traces in tests: the lines of a trace without their times.
#pragma once

#include <string>
#include <vector>

// Each line of a trace with its leading time stamp and the space after it
// removed ("in code=1 name=...", "# device started ..."), in order.
std::vector<std::string> trace_entries(const std::string& trace);

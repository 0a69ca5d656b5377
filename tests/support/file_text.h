// Whole files as strings, for tests that write inputs and check outputs,
// and counting in such text.
#pragma once

#include <string>
#include <vector>

// The bytes of the file at `path`; empty when it cannot be read.
std::string read_all(const std::string& path);
// Replaces the file at `path` with `content`, byte for byte.
void write_all(const std::string& path, const std::string& content);
// How often `what` occurs in `text`, occurrences not overlapping.
int count_occurrences(const std::string& text, const std::string& what);
// The names in a folder, "." and ".." left out, sorted; empty when it cannot be read.
std::vector<std::string> folder_entries(const std::string& folder);

// Whole files as strings, for tests that write inputs and check outputs.
#pragma once

#include <string>

// The bytes of the file at `path`; empty when it cannot be read.
std::string read_all(const std::string& path);
// Replaces the file at `path` with `content`, byte for byte.
void write_all(const std::string& path, const std::string& content);

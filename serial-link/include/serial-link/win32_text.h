// Text for the wide-character calls of the Windows API, for the Windows
// back ends only: the programs keep file names and other system text in
// UTF-8 and convert at each call into the system.
#pragma once

#include <string>

// The UTF-16 form of UTF-8 text (empty for empty text; invalid sequences
// become U+FFFD, as MultiByteToWideChar converts them).
std::wstring utf8_to_wide(const std::string& utf8);

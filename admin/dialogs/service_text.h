// Text of the device's service files (serial number, notes, test results,
// version files): bytes in the computer's locale encoding, not in the
// device character set.
#pragma once

#include <wx/string.h>

#include <string>

// Host text as bytes of the locale's multibyte encoding. Where the locale
// cannot represent the text (a plain "C" locale and a non-ASCII letter), UTF-8
// is used instead, so that nothing typed is lost.
std::string service_text_to_bytes(const wxString& text);
// Bytes from the device as host text: the locale's encoding, else UTF-8,
// else ISO 8859-1 (every byte stays visible).
wxString service_text_from_bytes(const char* bytes);
// Removes trailing blanks, tabs and line ends.
wxString trim_trailing_white(const wxString& text);

// Reads a small text file of the device (one reply, trailing white space
// removed); false when there was no reply with the file's content.
bool read_service_file(const char* path, wxString* text);
// All lines of a device file (line ends kept) as host text; empty when
// nothing arrived.
wxString read_service_listing(const char* path);

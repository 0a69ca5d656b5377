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

// The reads one window makes to fill itself from several device files. A
// request left unanswered is followed by a link check (a few loopback
// records, one receive attempt each) and asked again while the device
// answers it (device_ask_file_repeated); when the check finds no device, the
// remaining reads fail at once without sending anything, so a device that
// stopped answering costs one unanswered read and the check, not one wait
// per file.
class service_reads {
public:
    // As read_service_file.
    bool read_file(const char* path, wxString* text);
    // True once the link check after an unanswered read found no device.
    bool device_gone() const { return gone_; }

private:
    bool gone_ = false;
};

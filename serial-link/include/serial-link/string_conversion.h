// The device character set (106 characters, ISO 8859-1 bytes) and the
// conversions between device text and host text.
#pragma once

#include <string>

enum {
    NUM_VALID_CHARS = 106,
    NUM_STRICT_CHARS = 69,   // letters, umlauts, digits, underscore
};
extern const unsigned char DEV_valid_chars[NUM_VALID_CHARS];
extern const wchar_t HOST_valid_chars[NUM_VALID_CHARS];

void clean_device_string(char* text, bool strict);
void clean_host_string(std::wstring& text, bool strict);
void trim_device_string(char* text);
void convert_device_to_host_string(const char* text, std::wstring& out);
// out_size: capacity of out in bytes (60 for a value, 256 for a name, 180 for a payload).
void convert_host_to_device_string(const std::wstring& text, char* out, bool subst, int out_size);
int wrap_device_specchars(const char* in, char* out);
void unwrap_device_specchars(const char* in, char* out);

// Host text as UTF-8 and back (for terminals and files of the computer).
std::string host_to_utf8(const std::wstring& text);
std::wstring utf8_to_host(const std::string& text);

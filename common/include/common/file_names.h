// File names between the windows and the core: the core keeps every file name
// as UTF-8 (serial-link/system_shims.h converts it where it reaches the
// system); a wxString holds it as text. These two are the only crossings.
#pragma once

#include <wx/string.h>

#include <string>

// A file name from a window (a file dialog, a command line) as the core keeps it.
inline std::string core_file_name(const wxString& name)
{
    const wxScopedCharBuffer utf8 = name.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// A file name of the core as a window shows it.
inline wxString shown_file_name(const std::string& name)
{
    return wxString::FromUTF8(name.data(), name.size());
}

#include "service_text.h"

#include <wx/strconv.h>

#include <cstdio>

#include "transactions.h"

std::string service_text_to_bytes(const wxString& text)
{
    if (text.empty()) return std::string();
    const wxScopedCharBuffer local = text.mb_str(wxConvLibc);
    if (local.length() > 0) return std::string(local.data(), local.length());
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

wxString service_text_from_bytes(const char* bytes)
{
    if (!bytes || !*bytes) return wxString();
    wxString text(bytes, wxConvLibc);
    if (!text.empty()) return text;
    text = wxString::FromUTF8(bytes);
    if (!text.empty()) return text;
    return wxString(bytes, wxConvISO8859_1);
}

wxString trim_trailing_white(const wxString& text)
{
    size_t end = text.length();
    while (end > 0) {
        const wxUniChar c = text[end - 1];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
        --end;
    }
    return text.Left(end);
}

std::string dorvax_file(const char* name)
{
    char path[RECORD_NAME_SIZE];
    snprintf(path, sizeof path, "%s%s", DORVAX_ROOT, name);
    return path;
}

bool read_service_file(const char* name, wxString* text)
{
    char content[RECORD_PAYLOAD_SIZE];
    if (!device_read_text(dorvax_file(name).c_str(), content, sizeof content)) return false;
    *text = trim_trailing_white(service_text_from_bytes(content));
    return true;
}

wxString read_service_listing(const char* name)
{
    wxString listing;
    device_read_lines(dorvax_file(name).c_str(), [&](const char* line) { listing += service_text_from_bytes(line); });
    return listing;
}

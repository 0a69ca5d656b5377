/*
 * Turns device file bytes into wxString and back, and fetches such files over the serial link. The
 * two single-file readers decode what arrived and cut its trailing white space; the listing reader
 * appends decoded lines untrimmed. A service_reads object also remembers a dead link, so its later
 * reads return false without a request.
 */
#include "service_text.h"

#include <wx/strconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "serial-link/comport.h"
#include "serial-link/file_exchange.h"
#include "serial-link/string_conversion.h"
#include "serial-link/transactions.h"

std::string service_text_to_bytes(const wxString& text)
{
    if (text.empty()) return std::string();
    const wxScopedCharBuffer local = text.mb_str(wxConvLibc);
    if (local.length() > 0) return std::string(local.data(), local.length());
    // Non-empty text that gave no bytes could not be encoded by the locale; the early return above
    // keeps empty text out of this test.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

wxString service_text_from_bytes(const char* bytes)
{
    // Null and empty input leave here, so an empty result below means that the conversion failed.
    if (!bytes || !*bytes) return wxString();
    wxString text(bytes, wxConvLibc);
    if (!text.empty()) return text;
    text = wxString::FromUTF8(bytes);
    if (!text.empty()) return text;
    return wxString(bytes, wxConvISO8859_1);
}

wxString trim_trailing_white(const wxString& text)
{
    // "ab \r\n" has length 5; end moves from 5 to 2 and "ab" remains. All-white text gives end 0,
    // an empty string.
    size_t end = text.length();
    while (end > 0) {
        const wxUniChar c = text[end - 1];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
        --end;
    }
    return text.Left(end);
}

namespace {

wxString service_text_of(const T_COMMAND& reply)
{
    char content[RECORD_PAYLOAD_SIZE] = "";
    if (reply.is_text) {
        // Stopping one short of the buffer leaves room for the terminator when the payload has
        // none.
        const size_t n = strnlen(reply.payload, RECORD_PAYLOAD_SIZE - 1);
        std::memcpy(content, reply.payload, n);
        content[n] = '\0';
        trim_device_string(content);
    }
    return trim_trailing_white(service_text_from_bytes(content));
}

}   // namespace

bool service_reads::read_file(const char* path, wxString* text)
{
    if (gone_) return false;
    T_COMMAND reply;
    std::memset(&reply, 0, sizeof reply);
    switch (device_ask_file_repeated(path, &reply)) {
    case FILE_EXCHANGE_DONE: break;
    case FILE_EXCHANGE_LINK_DEAD: gone_ = true; return false;
    default: return false;
    }
    if (reply.code != CMD_ACK) return false;
    *text = service_text_of(reply);
    return true;
}

bool read_service_file(const char* path, wxString* text)
{
    char content[RECORD_PAYLOAD_SIZE];
    if (!device_read_text(path, content, sizeof content)) return false;
    *text = trim_trailing_white(service_text_from_bytes(content));
    return true;
}

wxString read_service_listing(const char* path)
{
    wxString listing;
    device_read_lines(path, [&](const char* line) { listing += service_text_from_bytes(line); });
    return listing;
}

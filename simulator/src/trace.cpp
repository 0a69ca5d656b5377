/*
 * Appends a readable line to a trace file for each link record or event it is given. record and
 * event build the line and write_line puts it out; with no file open both return at once, so
 * callers need not ask whether tracing is on. Names and text payloads go through quote_bytes,
 * which keeps any record on a single line of plain ASCII.
 */
#include "trace.h"

#include <cstring>

link_trace::~link_trace()
{
    if (file_) fclose(file_);
}

// Adds to an existing file instead of emptying it. A trace already open is closed first, so after
// a failure there is none.
bool link_trace::open(const std::string& path)
{
    if (file_) fclose(file_);
    file_ = fopen(path.c_str(), "a");
    return file_ != nullptr;
}

std::string quote_bytes(const char* text, size_t max_length)
{
    std::string out = "\"";
    // A field that is filled completely needs no terminating zero; reading stops at max_length.
    size_t length = strnlen(text, max_length);
    for (size_t i = 0; i < length; ++i) {
        // Without the unsigned type a byte such as 0xE4 could be sign-extended and print as
        // FFFFFFE4 instead of \xE4.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    out += '"';
    return out;
}

void link_trace::record(const char* direction, const T_COMMAND& record, const char* note)
{
    if (!file_) return;
    std::string line = direction;
    line += " code=" + std::to_string(record.code);
    line += " name=" + quote_bytes(record.name, RECORD_NAME_SIZE);
    bool secret = record.code == CMD_CREATE_ACCOUNT || record.code == CMD_LOGIN;
    if (secret) {
        line += " text=***";   // whatever the flag says, the payload is a password
    } else if (record.is_text != 0) {
        line += " text=" + quote_bytes(record.payload, RECORD_PAYLOAD_SIZE);
    } else {
        line += " value=" + std::to_string(record.value);
    }
    if (note) {
        line += " [";
        line += note;
        line += "]";
    }
    write_line(line);
}

void link_trace::event(const std::string& text)
{
    if (!file_) return;
    write_line("# " + text);
}

void link_trace::write_line(const std::string& line)
{
    fputs(line.c_str(), file_);
    fputc('\n', file_);
    // Flushed line by line, so that the trace can be read while the program runs and is complete
    // up to the last record if it is killed.
    fflush(file_);
}

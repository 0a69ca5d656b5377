// The trace writer and the process-wide trace of the link.
#include "serial-link/link_trace.h"

#include <errno.h>
#include <time.h>

#include <chrono>
#include <cstring>

#include "serial-link/device_paths.h"
#include "serial-link/system_shims.h"

// Writes records and events of the link to a text file, one time-stamped line each, flushed at
// once. start_link_trace opens the single process-wide trace and then publishes it through an
// atomic pointer; stop_link_trace withdraws the pointer before closing the file. trace_record_text
// turns a record into text and masks payloads that may be secret, and write_line puts the result
// in the file. The mutex guards the file and the remembered error, so a thread still holding the
// pointer after a stop finds no file and writes nothing.
const char TRACE_IN[] = "in";
const char TRACE_OUT[] = "out";

namespace link_trace_detail {
std::atomic<link_trace*> active{nullptr};
}

namespace {

struct code_name {
    int code;
    const char* name;
};

// The codes of the link (protocol.h) by name, as the trace shows them.
const code_name CODE_NAMES[] = {
    {CMD_WRITE_FILE, "write-file"},
    {CMD_READ_FILE, "read-file"},
    {CMD_ACK, "ack"},
    {CMD_LOOPBACK, "loopback"},
    {CMD_LOOPBACK_RESEND, "loopback-resend"},
    {CMD_MESSAGE, "message"},
    {CMD_CREATE_ACCOUNT, "create-account"},
    {CMD_LOGIN, "login"},
    {CMD_SET_LEVEL, "set-level"},
    {CMD_RUN_COMMAND, "run-command"},
    {CMD_NONE, "none"},
    {CMD_READ_LINES, "read-lines"},
    {CMD_APPEND_LINE, "append-line"},
};

const char SECRET_TEXT[] = "***";

// Records whose payload is never written: passwords (create an account, log
// in; whatever the text flag says), and any text that names an account, so
// that an echo cannot show one. Values (an account's level) are no secret.
bool payload_is_secret(const T_COMMAND& record)
{
    if (record.code == CMD_CREATE_ACCOUNT || record.code == CMD_LOGIN) return true;
    // The terminator is left out of the compared length, which makes this a prefix test: a name
    // that continues after the folder still matches.
    return record.is_text != 0 && strncmp(record.name, DORVAX_USERS, sizeof DORVAX_USERS - 1) == 0;
}

// "2026-02-01T10:00:00.123", local time.
std::string time_stamp()
{
    using std::chrono::system_clock;
    const system_clock::time_point now = system_clock::now();
    const time_t seconds = system_clock::to_time_t(now);
    // What is left after the whole seconds are taken away is the fraction that strftime cannot
    // print.
    long milliseconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now - system_clock::from_time_t(seconds)).count());
    if (milliseconds < 0) milliseconds = 0;   // to_time_t may round up
    struct tm local;
    local_time(seconds, &local);
    char text[40];
    size_t n = strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    snprintf(text + n, sizeof text - n, ".%03ld", milliseconds % 1000);
    return text;
}

// "UTC+01:00" for the local time of now.
std::string utc_offset()
{
    time_t now = time(nullptr);
    struct tm local;
    local_time(now, &local);
    char zone[8];   // "+0100"
    // Five characters are expected, so "+0530" becomes "UTC+05:30". A result of another length, or
    // one that does not fit and returns 0, gives plain "UTC".
    if (strftime(zone, sizeof zone, "%z", &local) != 5) return "UTC";
    return std::string("UTC") + zone[0] + zone[1] + zone[2] + ":" + zone[3] + zone[4];
}

link_trace* process_trace()
{
    static link_trace* const trace = new link_trace;   // never destroyed: threads may still trace at exit
    return trace;
}

}   // namespace

const char* command_code_name(int code)
{
    for (const code_name& entry : CODE_NAMES)
        if (entry.code == code) return entry.name;
    return "unknown";
}

// Reading stops at the first NUL or at max_length, so a field that fills its array without a
// terminator is not overrun. Quotes and backslashes are escaped, which keeps the closing quote
// unambiguous.
std::string quote_bytes(const char* text, size_t max_length)
{
    std::string out = "\"";
    size_t length = strnlen(text, max_length);
    for (size_t i = 0; i < length; ++i) {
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
            // Bytes outside printable ASCII are shown one by one: the two UTF-8 bytes of an e with
            // acute accent appear as \xC3\xA9.
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    out += '"';
    return out;
}

// The parts come in a fixed order: direction, code, quoted name, then masked text, quoted text or
// value, then the code's name in parentheses and an optional note in brackets.
std::string trace_record_text(const char* direction, const T_COMMAND& record, const char* note)
{
    std::string line = direction;
    line += " code=" + std::to_string(record.code);
    line += " name=" + quote_bytes(record.name, RECORD_NAME_SIZE);
    if (payload_is_secret(record)) {
        line += " text=";   // whatever the flag says: the payload may be a password
        line += SECRET_TEXT;
    } else if (record.is_text != 0) {
        line += " text=" + quote_bytes(record.payload, RECORD_PAYLOAD_SIZE);
    } else {
        line += " value=" + std::to_string(record.value);
    }
    line += " (";
    line += command_code_name(record.code);
    line += ")";
    if (note) {
        line += " [";
        line += note;
        line += "]";
    }
    return line;
}

link_trace::~link_trace()
{
    close();
}

// Opening again closes the earlier file and forgets its write error. On failure the trace stays
// closed and the reason goes to error, which may be null.
bool link_trace::open(const std::string& path, const std::string& writer, std::string* error)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_) fclose(file_);
    file_ = nullptr;
    write_error_ = 0;
    std::string refusal;
    file_ = open_private_for_append(path, &refusal);
    if (!file_) {
        if (error) *error = refusal;
        return false;
    }
    // Calls write_line directly because event() would lock mutex_, which this thread already
    // holds.
    write_line("# trace opened by " + writer + " (pid " + std::to_string(process_id()) + "), times are local, " +
               utc_offset());
    return true;
}

std::string link_trace::write_error() const
{
    // close() leaves write_error_ alone, so a failure can still be asked about after the trace has
    // stopped.
    std::lock_guard<std::mutex> lock(mutex_);
    return write_error_ ? strerror(write_error_) : "";
}

void link_trace::close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_) fclose(file_);
    file_ = nullptr;
}

bool link_trace::enabled() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return file_ != nullptr;
}

void link_trace::record(const char* direction, const T_COMMAND& record, const char* note)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Tested under the lock, since another thread may have closed the file after the caller
    // fetched the trace.
    if (!file_) return;
    write_line(trace_record_text(direction, record, note));
}

void link_trace::event(const std::string& text)
{
    // One event is one line: a control byte in it (a line end from a device
    // string that was not quoted) is written as an escape.
    std::string line = "# ";
    // As unsigned char, bytes from 0x80 up do not compare as negative, so UTF-8 text passes
    // through unescaped.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            line += hex;
        } else {
            line += static_cast<char>(c);
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_) return;
    write_line(line);
}

// The caller must hold mutex_ and have checked that file_ is open.
void link_trace::write_line(const std::string& text)
{
    const std::string line = time_stamp() + " " + text + "\n";
    // The first failure is kept and later ones do not replace it. EIO stands in when errno is 0,
    // because a zero write_error_ means no error.
    if ((fputs(line.c_str(), file_) < 0 || fflush(file_) != 0) && write_error_ == 0) write_error_ = errno ? errno : EIO;
}

bool start_link_trace(const std::string& path, const std::string& writer, std::string* error)
{
    link_trace* trace = process_trace();
    // Withdrawn before open() touches the file, so a failed start leaves no trace active, even if
    // one was running before.
    link_trace_detail::active.store(nullptr, std::memory_order_release);
    if (!trace->open(path, writer, error)) return false;
    // Published after open() has succeeded, so a thread that picks up the pointer finds the header
    // line already written.
    link_trace_detail::active.store(trace, std::memory_order_release);
    return true;
}

std::string link_trace_write_error()
{
    return process_trace()->write_error();
}

void stop_link_trace()
{
    link_trace_detail::active.store(nullptr, std::memory_order_release);
    process_trace()->close();
}

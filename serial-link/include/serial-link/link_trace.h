// A trace of the link for support: one line per command record in each
// direction and one "# ..." line per event of note, each line opened by the
// wall-clock time. Passwords never reach it.
//
// A record line, as seen by the one who writes it ("out" sent, "in" received):
//   2026-02-01T10:00:00.123 out code=1 name="/tmp/hw_type" text="" (read-file)
//   2026-02-01T10:00:00.125 in code=2 name="/tmp/hw_type" text="2" (ack)
//   2026-02-01T10:00:00.200 in code=4 name="LOOPBACKTEST" value=7 (loopback) [dropped: another name awaited]
// An event line:
//   2026-02-01T10:00:00.300 # partial record of 100 bytes dropped after silence
// Times are local; the line that opens a trace names the offset from UTC.
//
// The payloads of codes 11 and 12 (passwords) are written as text=***,
// whatever the record's text flag says, and so are the texts of other records
// that name an account (under DORVAX_USERS), so that a device echoing a
// password cannot bring it into the trace either.
//
// The writer is thread-safe: each line is written whole and flushed at once,
// so that a trace stays readable when the program ends abruptly.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

#include "serial-link/protocol.h"

// The directions of a record line.
extern const char TRACE_IN[];    // "in": received by the writer
extern const char TRACE_OUT[];   // "out": sent by the writer

// The name of a command code of the link ("read-file", "login", ...);
// "unknown" for any other code.
const char* command_code_name(int code);

// Quotes a device string of at most max_length bytes (it ends earlier at a
// zero byte): printable ASCII as it is, \" \\ \n \t escaped, every other byte
// as \xNN. The result is plain printable ASCII in double quotes.
std::string quote_bytes(const char* text, size_t max_length);

// A record line without its time: direction, code, name, the text (quoted)
// or the value, the code's name, and the note in brackets when given.
std::string trace_record_text(const char* direction, const T_COMMAND& record, const char* note = nullptr);

class link_trace {
public:
    link_trace() = default;
    ~link_trace();
    link_trace(const link_trace&) = delete;
    link_trace& operator=(const link_trace&) = delete;

    // Opens path for appending; a new file is created readable and writable
    // by its owner only (0600), since a trace of a device may hold service
    // data. Only a regular file (or a link to one) is opened: a device, a
    // FIFO, a folder or a dangling link is refused (regular_file.h). A trace
    // already open is closed first. writer names the program in the opening
    // event line. false with *error (the refusal or the system's reason)
    // when the file cannot be opened; the trace is then closed.
    bool open(const std::string& path, const std::string& writer, std::string* error);
    void close();
    bool enabled() const;
    // The system's reason of the first line that could not be written since
    // open (a full disk, a file size limit); "" while every line was written.
    std::string write_error() const;

    // A record line (see above); note, when given, is added in brackets.
    void record(const char* direction, const T_COMMAND& record, const char* note = nullptr);
    // A "# text" line. Callers quote device strings in it with quote_bytes;
    // a control byte left in the text is written as \xNN, so that an event
    // is always one line.
    void event(const std::string& text);

private:
    void write_line(const std::string& text);   // with mutex_ held

    mutable std::mutex mutex_;
    FILE* file_ = nullptr;
    int write_error_ = 0;
};

// The link library's own trace, shared by the whole process: when it is
// open, send_command and recv_command write every record they move, and the
// receivers note the records and bytes they drop (stale or cut short).
// start_link_trace opens it as link_trace::open does (false and *error when
// the file cannot be opened: tracing stays off); stop_link_trace closes it.
bool start_link_trace(const std::string& path, const std::string& writer, std::string* error);
void stop_link_trace();
// write_error() of the process-wide trace (kept after stop_link_trace).
std::string link_trace_write_error();

namespace link_trace_detail {
extern std::atomic<link_trace*> active;
}
// The open process-wide trace, or nullptr: all that tracing costs while off.
inline link_trace* active_link_trace()
{
    return link_trace_detail::active.load(std::memory_order_acquire);
}

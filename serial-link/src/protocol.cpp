// Command records over the open serial port, the filtering receivers and
// the loopback handshake.
#include "serial-link/protocol.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "serial-link/comport.h"
#include "serial-link/link_diagnostics.h"
#include "serial-link/link_trace.h"
#include "serial-link/serial_port.h"
#include "serial-link/system_shims.h"
#include "serial-link/utils.h"

int auth_level = AUTH_LEVEL_NO_LINK;
const char LOOPBACK_NAME[] = "LOOPBACKTEST";
const char LOOPBACK_FINISHED_NAME[] = "LOOPBACK_FINISHED";

namespace {

bool link_lost = false;
// Set when a wait ended without its record: the missing reply, or the rest
// of a cut one, may still be on its way.
bool stale_input_possible = false;

const char LOOPBACK_FINISHED_TEXT[] = "Loopback test passed, master and slave synced. Link established.\n";

void put_be32(unsigned char* p, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

int32_t get_be32(const unsigned char* p)
{
    uint32_t v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    return static_cast<int32_t>(v);
}

enum {
    OFFSET_CODE = 0,
    OFFSET_NAME = 4,
    OFFSET_IS_TEXT = OFFSET_NAME + RECORD_NAME_SIZE,
    OFFSET_PAYLOAD = OFFSET_IS_TEXT + 4,
};

void copy_bounded(char* dest, const char* src, size_t capacity)
{
    if (!src) src = "";
    size_t n = strnlen(src, capacity - 1);
    memcpy(dest, src, n);
    dest[n] = '\0';
}

// The port has gone away (hang-up or EIO); the trace notes it once.
void mark_link_lost()
{
    if (link_lost) return;
    link_lost = true;
    if (link_trace* trace = active_link_trace()) trace->event("the port is gone (hang-up or I/O error)");
}

// A read returned 0 or a call failed: tell a pulled cable from plain silence.
void check_port_gone(serial_port* port)
{
    if (serial_port_gone(port)) mark_link_lost();
}

// With a trace open, input about to be discarded before a request is read
// and traced first: whole records as they came, anything else as a count.
void trace_stale_input(serial_port* port, link_trace* trace, long pending)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(pending));
    const long got = serial_port_read(port, bytes.data(), bytes.size());   // returns at once: the bytes are there
    if (got <= 0) return;
    const size_t count = static_cast<size_t>(got);
    if (count % RECORD_SIZE != 0) {
        trace->event(std::to_string(count) + " bytes of stale input discarded before sending (not whole records)");
    } else {
        for (size_t at = 0; at < count; at += RECORD_SIZE) {
            T_COMMAND stale;
            record_from_wire(bytes.data() + at, &stale);
            trace->record(TRACE_IN, stale, "stale: discarded before sending");
            wipe_memory(&stale, sizeof stale);
        }
    }
    wipe_memory(bytes.data(), bytes.size());
}

}   // namespace

bool serial_link_lost()
{
    return link_lost;
}

void serial_link_set_lost(bool lost)
{
    link_lost = lost;
}

int reverse_bytes(int value)
{
    uint32_t v = static_cast<uint32_t>(value);
    v = (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
    return static_cast<int>(v);
}

void make_text_record(T_COMMAND* record, int code, const char* name, const char* text)
{
    memset(record, 0, sizeof *record);
    record->code = code;
    copy_bounded(record->name, name, RECORD_NAME_SIZE);
    record->is_text = 1;
    copy_bounded(record->payload, text, RECORD_PAYLOAD_SIZE);
}

void make_value_record(T_COMMAND* record, int code, const char* name, int value)
{
    memset(record, 0, sizeof *record);
    record->code = code;
    copy_bounded(record->name, name, RECORD_NAME_SIZE);
    record->is_text = 0;
    record->value = value;
}

void record_to_wire(const T_COMMAND* record, unsigned char wire[RECORD_SIZE])
{
    put_be32(wire + OFFSET_CODE, record->code);
    memcpy(wire + OFFSET_NAME, record->name, RECORD_NAME_SIZE);
    put_be32(wire + OFFSET_IS_TEXT, record->is_text);
    memcpy(wire + OFFSET_PAYLOAD, record->payload, RECORD_PAYLOAD_SIZE);
    if (record->is_text == 0) put_be32(wire + OFFSET_PAYLOAD, record->value);
}

void record_from_wire(const unsigned char wire[RECORD_SIZE], T_COMMAND* record)
{
    record->code = get_be32(wire + OFFSET_CODE);
    memcpy(record->name, wire + OFFSET_NAME, RECORD_NAME_SIZE);
    record->name[RECORD_NAME_SIZE - 1] = '\0';
    record->is_text = get_be32(wire + OFFSET_IS_TEXT);
    memcpy(record->payload, wire + OFFSET_PAYLOAD, RECORD_PAYLOAD_SIZE);
    if (record->is_text == 0)
        record->value = get_be32(wire + OFFSET_PAYLOAD);
    else
        record->payload[RECORD_PAYLOAD_SIZE - 1] = '\0';
}

namespace {
unsigned long requests_made = 0;
unsigned long attempts_run_out = 0;
}   // namespace

unsigned long link_requests_made()
{
    return requests_made;
}

unsigned long link_attempts_run_out()
{
    return attempts_run_out;
}

int send_command(const T_COMMAND* record)
{
    ++requests_made;
    unsigned char wire[RECORD_SIZE];
    record_to_wire(record, wire);

    // Whatever is still pending belongs to an earlier exchange (a late
    // reply, the rest of a record cut short by a pause): drop it so that it
    // cannot be taken for the answer to this request. After a complete
    // exchange nothing is on its way, and the flush (which on a pty also
    // wakes the far end) is only needed when input is already there.
    serial_port* port = current_port();
    if (port) {
        const long pending = serial_port_bytes_waiting(port);
        const bool ask = pending < 0;
        if (ask) check_port_gone(port);
        if (!ask && pending > 0) {
            if (link_trace* trace = active_link_trace()) trace_stale_input(port, trace, pending);
        }
        if ((ask || pending > 0 || stale_input_possible) && !serial_port_flush_input(port)) check_port_gone(port);
        stale_input_possible = false;
    }

    const long written = port ? serial_port_write(port, wire, RECORD_SIZE) : -1;
    wipe_memory(wire, sizeof wire);   // the copy may hold a password

    if (link_trace* trace = active_link_trace()) {
        if (written == RECORD_SIZE) {
            trace->record(TRACE_OUT, *record);
        } else {
            const std::string note = "not sent: " + std::to_string(written < 0 ? 0 : written) + " of " +
                                     std::to_string(static_cast<int>(RECORD_SIZE)) + " bytes written";
            trace->record(TRACE_OUT, *record, note.c_str());
        }
    }
    if (written != RECORD_SIZE) {
        if (written < 0 && port) check_port_gone(port);
        link_diagnostic("serial_link::protocol::send_command %ld bytes expected, %d bytes written\n",
                        static_cast<long>(RECORD_SIZE), static_cast<int>(written));
        return 0;
    }
    return 1;
}

namespace {

// recv_command without the trace line of a whole record (the caller writes
// it, with a note when the record is dropped); a record cut short is noted here.
int receive_record(T_COMMAND* record)
{
    unsigned char wire[RECORD_SIZE];
    int got = 0;
    serial_port* port = current_port();
    if (!link_lost && !port) mark_link_lost();   // nothing to read from
    if (!link_lost) {
        while (got < RECORD_SIZE) {
            const long n = serial_port_read(port, wire + got, RECORD_SIZE - got);
            if (n > 0) {
                got += static_cast<int>(n);
                continue;
            }
            check_port_gone(port);
            break;
        }
    }
    if (got < RECORD_SIZE) {
        stale_input_possible = true;
        if (got > 0) {
            if (link_trace* trace = active_link_trace())
                trace->event("partial record of " + std::to_string(got) + " bytes dropped after silence");
        }
        link_diagnostic("serial_link::protocol::recv_command %ld bytes expected, %d bytes read\n",
                        static_cast<long>(RECORD_SIZE), got);
        return 0;
    }
    record_from_wire(wire, record);
    wipe_memory(wire, sizeof wire);
    return 1;
}

}   // namespace

int recv_command(T_COMMAND* record)
{
    if (!receive_record(record)) return 0;
    if (link_trace* trace = active_link_trace()) trace->record(TRACE_IN, *record);
    return 1;
}

namespace {

// The trace of a wait: each record that came, with a note when it was
// dropped, and a line when the wait ran out.
void trace_received(const T_COMMAND& record, bool wanted, bool name_matched, int code)
{
    link_trace* trace = active_link_trace();
    if (!trace) return;
    if (wanted) {
        trace->record(TRACE_IN, record);
    } else if (!name_matched) {
        trace->record(TRACE_IN, record, "dropped: another name awaited");
    } else {
        const std::string note = "dropped: code " + std::to_string(code) + " awaited";
        trace->record(TRACE_IN, record, note.c_str());
    }
}

void trace_wait_ran_out(int code, const char* name, int count)
{
    link_trace* trace = active_link_trace();
    if (!trace) return;
    std::string line = "no record named " + quote_bytes(name, RECORD_NAME_SIZE);
    if (code >= 0) line += " of code " + std::to_string(code);
    line += " within " + std::to_string(count) + (count == 1 ? " attempt" : " attempts");
    trace->event(line);
}

// Up to count attempts for a record of this name, and of this code unless
// code is negative. With a code the buffer holds CMD_NONE until a record came.
// name_seen, when given, is set once a record of the name but another code came.
int recv_matching(T_COMMAND* record, int code, const char* name, int count, bool* name_seen)
{
    if (name_seen) *name_seen = false;
    for (int attempt = 0; attempt < count; ++attempt) {
        if (code >= 0) record->code = CMD_NONE;
        if (receive_record(record)) {
            const bool name_matches = strncmp(record->name, name, RECORD_NAME_SIZE) == 0;
            const bool wanted = name_matches && (code < 0 || record->code == code);
            trace_received(*record, wanted, name_matches, code);
            if (wanted) return 1;
            if (name_matches && name_seen) *name_seen = true;
        } else if (link_lost) {
            return 0;
        }
    }
    stale_input_possible = true;   // the wanted record may still come
    if (count > 0) {
        attempts_run_out += static_cast<unsigned long>(count);
        trace_wait_ran_out(code, name, count);
    }
    return 0;
}

}   // namespace

int recv_command_safe(T_COMMAND* record, const char* name, int count)
{
    return recv_matching(record, -1, name, count, nullptr);
}

int recv_command_safer(T_COMMAND* record, int code, const char* name, int count)
{
    return recv_matching(record, code, name, count, nullptr);
}

int recv_command_safer(T_COMMAND* record, int code, const char* name, int count, bool* name_seen)
{
    return recv_matching(record, code, name, count, name_seen);
}

int establish_link()
{
    int r = rand();
    auth_level = AUTH_LEVEL_LINKED;

    T_COMMAND test;
    make_value_record(&test, CMD_LOOPBACK, LOOPBACK_NAME, r);
    send_command(&test);
    int test_records = 1;
    int unexpected = 0;

    // Only a code-4 reply with the value sent confirms the loop; a request to
    // send again (code 5) may carry the value too and confirms nothing.
    T_COMMAND reply;
    bool confirmed = false;
    while (!confirmed) {
        if (!recv_command_safe(&reply, LOOPBACK_NAME, RECV_ATTEMPTS)) return 0;
        if (reply.code == CMD_LOOPBACK_RESEND) {
            if (test_records >= LOOPBACK_MAX_TEST_RECORDS) return 0;
            send_command(&test);
            ++test_records;
        } else if (reply.code == CMD_LOOPBACK) {
            if (reply.value == r) {
                confirmed = true;
            } else {
                link_diagnostic("\nLoopback test: Got %d, expected %d\n", reply.value, r);
                if (test_records >= LOOPBACK_MAX_TEST_RECORDS) return 0;
                send_command(&test);
                ++test_records;
            }
        } else {
            link_diagnostic("something's totally wrong here!\nrecieved command: %d\ndevice filename: %s\n", reply.code,
                            reply.name);
            if (++unexpected >= LOOPBACK_MAX_UNEXPECTED) return 0;
        }
    }

    T_COMMAND finished;
    make_text_record(&finished, CMD_MESSAGE, LOOPBACK_FINISHED_NAME, LOOPBACK_FINISHED_TEXT);
    send_command(&finished);
    recv_command_safe(&reply, LOOPBACK_FINISHED_NAME, 2 * RECV_ATTEMPTS);

    flush_link_diagnostics();
    return 1;
}

bool link_answers(int probes)
{
    comport_lock lock;
    T_COMMAND probe;
    make_value_record(&probe, CMD_LOOPBACK, LOOPBACK_NAME, std::rand());
    for (int i = 0; i < probes; ++i) {
        if (serial_link_lost() || !send_command(&probe)) return false;
        T_COMMAND reply;
        if (recv_command_safe(&reply, LOOPBACK_NAME, 1) &&
            (reply.code == CMD_LOOPBACK || reply.code == CMD_LOOPBACK_RESEND))
            return true;
    }
    return false;
}

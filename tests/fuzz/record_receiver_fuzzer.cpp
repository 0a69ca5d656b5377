// The record receivers on a real pseudo-terminal: the input says what the
// far end (the master side) writes, how the line ends afterwards and which
// receiver waits for what (record_input.h). A model of the protocol, written
// apart from the link's code, says what the receiver must return, how many
// bytes it may take from the port and which short reads it reports. Then
// one more exchange checks that whatever the wait left on the line was
// dropped before the next reply: a request goes out (checked byte for
// byte), a fresh reply comes back and must be the one received.
//
// No input waits for the port's 0.2 s read timeout: every byte is on the
// port before the receiver starts, and the line is then either completed
// (the receiver always finds whole records and the one it waits for), made
// silent with a read timeout of 0, or hung up.
#include <errno.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "record_input.h"
#include "serial-link/device_paths.h"
#include "serial-link/link_diagnostics.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"

namespace {

const char REQUEST_NAME[] = DORVAX_ROOT "fuzz_request";
const int WAIT_MS = 5000;   // for bytes the pty owes; far beyond what it takes

int master = -1;
int kept_slave = -1;   // the terminal side as openpty gave it, kept open
std::vector<int> reported_short_reads;

void collect_diagnostic(const char* text)
{
    int expected = 0, got = 0;
    if (std::sscanf(text, "serial_link::protocol::recv_command %d bytes expected, %d bytes read", &expected, &got) == 2)
        reported_short_reads.push_back(got);
}

void open_line()
{
    char name[128];
    FUZZ_CHECK(openpty(&master, &kept_slave, name, nullptr, nullptr) == 0, "a pty can be opened");
    struct termios t;
    tcgetattr(master, &t);
    cfmakeraw(&t);
    tcsetattr(master, TCSANOW, &t);
    FUZZ_CHECK(open_port_path(name) >= 0, "the link opens the pty");
    FUZZ_CHECK(!serial_link_lost(), "an opened port is not lost");
}

void reopen_line()
{
    close_port();
    if (master >= 0) close(master);
    if (kept_slave >= 0) close(kept_slave);
    master = kept_slave = -1;
    open_line();
}

int pending_on_port()
{
    int n = 0;
    FUZZ_CHECK(ioctl(kept_slave, FIONREAD, &n) == 0, "the port tells what is pending");
    return n;
}

void write_master(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        FUZZ_CHECK(n > 0, "the master takes the bytes");
        done += static_cast<size_t>(n);
    }
}

// Until the port holds this many bytes (the pty hands them over in the background).
void wait_pending(int bytes)
{
    struct pollfd p = {kept_slave, POLLIN, 0};
    while (pending_on_port() < bytes) {
        if (pending_on_port() == 0) FUZZ_CHECK(poll(&p, 1, WAIT_MS) == 1, "the pty delivers");
        sched_yield();
    }
    FUZZ_CHECK(pending_on_port() == bytes, "the pty delivers no more than was written");
}

std::string read_master(size_t size)
{
    std::string bytes;
    while (bytes.size() < size) {
        struct pollfd p = {master, POLLIN, 0};
        FUZZ_CHECK(poll(&p, 1, WAIT_MS) == 1, "the request reaches the master");
        char buffer[RECORD_SIZE];
        ssize_t n = read(master, buffer, std::min(sizeof buffer, size - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        FUZZ_CHECK(n > 0, "the master reads the request");
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

// The port's settings with a read timeout of 0: a read returns at once
// when nothing is there. Returns the settings to put back.
struct termios make_silence_immediate()
{
    struct termios saved;
    FUZZ_CHECK(tcgetattr(kept_slave, &saved) == 0, "the port's settings can be read");
    struct termios immediate = saved;
    immediate.c_cc[VTIME] = 0;
    FUZZ_CHECK(tcsetattr(kept_slave, TCSANOW, &immediate) == 0, "the port's settings can be set");
    return saved;
}

// ---- the model: the wire format and the receivers, from the protocol's rules

void put_be32(std::string* out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(v >> shift));
}

uint32_t be32(const std::string& bytes, size_t at)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A record as the receiver must hand it over: integers in host order, the
// name and a text payload ended by force in their last byte.
T_COMMAND decode(const std::string& wire)
{
    T_COMMAND r;
    std::memset(&r, 0, sizeof r);
    r.code = static_cast<int32_t>(be32(wire, 0));
    std::memcpy(r.name, wire.data() + 4, RECORD_NAME_SIZE);
    r.name[RECORD_NAME_SIZE - 1] = '\0';
    r.is_text = static_cast<int32_t>(be32(wire, 4 + RECORD_NAME_SIZE));
    std::memcpy(r.payload, wire.data() + 8 + RECORD_NAME_SIZE, RECORD_PAYLOAD_SIZE);
    if (r.is_text == 0)
        r.value = static_cast<int32_t>(be32(wire, 8 + RECORD_NAME_SIZE));
    else
        r.payload[RECORD_PAYLOAD_SIZE - 1] = '\0';
    return r;
}

// The wire form of a text record from its fields.
std::string encode_text(int code, const std::string& name, const std::string& text)
{
    std::string wire;
    put_be32(&wire, static_cast<uint32_t>(code));
    std::string field = name.substr(0, RECORD_NAME_SIZE - 1);
    field.resize(RECORD_NAME_SIZE, '\0');
    wire += field;
    put_be32(&wire, 1);
    std::string payload = text.substr(0, RECORD_PAYLOAD_SIZE - 1);
    payload.resize(RECORD_PAYLOAD_SIZE, '\0');
    return wire + payload;
}

struct model_outcome {
    int result = 0;
    T_COMMAND record;   // meaningful when result is 1
    bool name_seen = false;
    size_t consumed = 0;            // bytes taken from the port
    std::vector<int> short_reads;   // what each failed attempt read
    bool lost = false;
};

model_outcome model(const record_input& in, const std::string& stream)
{
    model_outcome out;
    size_t at = 0;
    // One receive attempt: a whole record, or a short read that ends it.
    auto attempt = [&](T_COMMAND* record) {
        if (in.line_end == LINE_END_HANG_UP) {
            out.short_reads.push_back(0);   // the hang-up drops what was unread
            out.lost = true;
            return false;
        }
        if (stream.size() - at >= RECORD_SIZE) {
            *record = decode(stream.substr(at, RECORD_SIZE));
            at += RECORD_SIZE;
            return true;
        }
        out.short_reads.push_back(static_cast<int>(stream.size() - at));
        at = stream.size();
        return false;
    };
    if (in.receiver == RECEIVE_ONE) {
        out.result = attempt(&out.record);
    } else {
        const bool by_code = in.receiver != RECEIVE_BY_NAME;
        for (int i = 0; i < in.count; ++i) {
            T_COMMAND record;
            if (!attempt(&record)) {
                if (out.lost) break;
                continue;
            }
            if (std::strncmp(record.name, in.name.c_str(), RECORD_NAME_SIZE) != 0) continue;
            if (!by_code || record.code == in.code) {
                out.result = 1;
                out.record = record;
                break;
            }
            out.name_seen = true;
        }
    }
    out.consumed = at;
    return out;
}

// ---- the run

// The receiver the input asks for; its result.
int receive(const record_input& in, T_COMMAND* record, bool* name_seen)
{
    switch (in.receiver) {
    case RECEIVE_ONE: return recv_command(record);
    case RECEIVE_BY_NAME: return recv_command_safe(record, in.name.c_str(), in.count);
    case RECEIVE_BY_CODE: return recv_command_safer(record, in.code, in.name.c_str(), in.count);
    case RECEIVE_BY_CODE_NOTING: return recv_command_safer(record, in.code, in.name.c_str(), in.count, name_seen);
    }
    return 0;
}

// The next exchange after the wait: the request leaves whole and unchanged,
// and its reply, not anything older, is what arrives.
void check_next_exchange()
{
    static int32_t marker = 0;
    ++marker;
    T_COMMAND request;
    make_text_record(&request, CMD_READ_FILE, REQUEST_NAME, "");
    FUZZ_CHECK(send_command(&request) == 1, "a request goes out on a healthy line");
    FUZZ_CHECK(read_master(RECORD_SIZE) == encode_text(CMD_READ_FILE, REQUEST_NAME, ""),
               "the request is on the wire as the protocol lays it out");

    T_COMMAND reply;
    make_value_record(&reply, CMD_ACK, REQUEST_NAME, marker);
    unsigned char wire[RECORD_SIZE];
    record_to_wire(&reply, wire);
    write_master(std::string(reinterpret_cast<char*>(wire), RECORD_SIZE));
    wait_pending(RECORD_SIZE);
    T_COMMAND received;
    FUZZ_CHECK(recv_command_safer(&received, CMD_ACK, REQUEST_NAME, 1) == 1, "the reply to the request arrives");
    FUZZ_CHECK(received.is_text == 0 && received.value == marker, "stale input was dropped before the request");
    FUZZ_CHECK(pending_on_port() == 0, "nothing is left on the line");
}

}   // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    set_link_diagnostics_sink(collect_diagnostic);
    open_line();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const record_input in = parse_record_input(data, size);
    std::string stream = in.stream;
    if (in.line_end == LINE_END_COMPLETED) {
        stream.resize((stream.size() + RECORD_SIZE - 1) / RECORD_SIZE * RECORD_SIZE, '\0');
        T_COMMAND wanted;
        make_text_record(&wanted, in.receiver == RECEIVE_BY_NAME ? CMD_ACK : in.code, in.name.c_str(), "");
        unsigned char wire[RECORD_SIZE];
        record_to_wire(&wanted, wire);
        stream.append(reinterpret_cast<char*>(wire), RECORD_SIZE);
    }

    write_master(stream);
    wait_pending(static_cast<int>(stream.size()));
    struct termios port_settings = {};
    if (in.line_end == LINE_END_SILENCE) port_settings = make_silence_immediate();
    if (in.line_end == LINE_END_HANG_UP) {
        close(master);
        master = -1;
    }

    const model_outcome expected = model(in, stream);
    reported_short_reads.clear();
    T_COMMAND record;
    std::memset(&record, 0xA5, sizeof record);
    bool name_seen = !expected.name_seen;
    const int result = receive(in, &record, &name_seen);

    FUZZ_CHECK(result == expected.result, "the receiver succeeds exactly when the model does");
    if (result) {
        FUZZ_CHECK(std::memcmp(&record, &expected.record, sizeof record) == 0, "the record is the one the model reads");
    }
    if (in.receiver == RECEIVE_BY_CODE_NOTING) {
        FUZZ_CHECK(name_seen == expected.name_seen, "name_seen tells of a record of the name but another code");
    }
    FUZZ_CHECK(reported_short_reads == expected.short_reads, "each short read is reported with its size");
    FUZZ_CHECK(serial_link_lost() == expected.lost, "only a hang-up loses the port");

    if (in.line_end == LINE_END_HANG_UP) {
        T_COMMAND request;
        make_text_record(&request, CMD_READ_FILE, REQUEST_NAME, "");
        FUZZ_CHECK(send_command(&request) == 0, "nothing goes out on a line that was hung up");
        FUZZ_CHECK(serial_link_lost(), "a hung-up line is lost");
        T_COMMAND ignored;
        FUZZ_CHECK(recv_command_safe(&ignored, REQUEST_NAME, RECV_ATTEMPTS) == 0, "a lost port receives nothing");
        reopen_line();
        return 0;
    }
    FUZZ_CHECK(pending_on_port() == static_cast<int>(stream.size() - expected.consumed),
               "the receiver takes no byte beyond the records it examined");
    if (in.line_end == LINE_END_SILENCE)
        FUZZ_CHECK(tcsetattr(kept_slave, TCSANOW, &port_settings) == 0, "the port's settings can be put back");
    check_next_exchange();
    return 0;
}

// How the record receiver fuzz target reads its input, for the target and
// for the tool that writes its seeds:
//   byte 0   how the far end behaves (value % 3, record_line_end) and which
//            receiver waits (value / 3 % 4, record_receiver)
//   byte 1   the receiver's number of attempts: value % 14 - 1 (-1 .. 12)
//   byte 2   the code it waits for: value % 22 (0 .. 21)
//   byte 3   L, then L bytes: the name it waits for (up to its first zero byte)
//   the rest the bytes the far end writes, at most RECORD_INPUT_MAX_STREAM
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "serial-link/protocol.h"

// What follows the far end's bytes.
enum record_line_end {
    // More bytes, so that every receive attempt finds a whole record: zeros
    // up to the next record boundary, then the record the receiver waits for.
    LINE_END_COMPLETED = 0,
    // Nothing; the port's read timeout is set to 0 for this input, so that
    // the silence after the bytes ends a read at once instead of after 0.2 s.
    LINE_END_SILENCE = 1,
    // The far end hangs up (closes the master) after writing.
    LINE_END_HANG_UP = 2,
};

enum record_receiver {
    RECEIVE_ONE = 0,              // recv_command
    RECEIVE_BY_NAME = 1,          // recv_command_safe
    RECEIVE_BY_CODE = 2,          // recv_command_safer
    RECEIVE_BY_CODE_NOTING = 3,   // recv_command_safer with name_seen
};

enum { RECORD_INPUT_MAX_STREAM = 7 * RECORD_SIZE };

struct record_input {
    record_line_end line_end = LINE_END_COMPLETED;
    record_receiver receiver = RECEIVE_ONE;
    int count = -1;
    int code = 0;
    std::string name;     // as a C string: up to its first zero byte, at most 255 bytes
    std::string stream;   // the far end's bytes
};

inline record_input parse_record_input(const uint8_t* data, size_t size)
{
    record_input in;
    auto byte = [&](size_t i) { return i < size ? data[i] : 0; };
    in.line_end = static_cast<record_line_end>(byte(0) % 3);
    in.receiver = static_cast<record_receiver>(byte(0) / 3 % 4);
    in.count = byte(1) % 14 - 1;
    in.code = byte(2) % 22;
    size_t at = 4;
    const size_t length = byte(3);
    if (size > at) {
        in.name.assign(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
        at += in.name.size();
        in.name = in.name.c_str();
    }
    if (size > at)
        in.stream.assign(reinterpret_cast<const char*>(data + at),
                         std::min<size_t>(size - at, RECORD_INPUT_MAX_STREAM));
    return in;
}

// The inverse, for writing seeds.
inline std::string format_record_input(record_line_end line_end, record_receiver receiver, int count, int code,
                                       const std::string& name, const std::string& stream)
{
    std::string out;
    out += static_cast<char>(line_end + 3 * receiver);
    out += static_cast<char>(count + 1);
    out += static_cast<char>(code);
    out += static_cast<char>(name.size());
    return out + name + stream;
}

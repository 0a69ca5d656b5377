// Writes the seed corpus of the record receiver fuzz target into a folder
// (the input layout is record_input.h): whole records, records of another
// name or code before the wanted one, a record cut short, silence, a
// hang-up, and the receivers' limits. Run it again after a change to the
// layout:
//   build/tests/fuzz/ovq-fuzz-record-seeds tests/fuzz/corpus/record_receiver
#include <cstdio>
#include <string>

#include "record_input.h"
#include "serial-link/protocol.h"

namespace {

// The length is passed along because the wire form contains zero bytes, which would end a plain C
// string early. Each result is RECORD_SIZE bytes long, so joined results stay on record boundaries
// and substr can cut one short.
std::string wire(const T_COMMAND& record)
{
    unsigned char bytes[RECORD_SIZE];
    record_to_wire(&record, bytes);
    return std::string(reinterpret_cast<char*>(bytes), RECORD_SIZE);
}

std::string text(int code, const char* name, const char* payload)
{
    T_COMMAND r;
    make_text_record(&r, code, name, payload);
    return wire(r);
}

std::string value(int code, const char* name, int v)
{
    T_COMMAND r;
    make_value_record(&r, code, name, v);
    return wire(r);
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const char* path = "/dorvax/settings/1/rec_mic_level";
    const std::string reply = text(CMD_ACK, path, "25\n");
    const std::string other = text(CMD_ACK, "/tmp/datestring", "2026/01/01-00:00:00\n");
    // The wanted name with code 3 and no text. In by-code it stands ahead of the reply, so the
    // receiver has to pass over it; in name-seen it is the record that sets name_seen.
    const std::string refused = text(3, path, "");
    const std::string loopback = value(CMD_LOOPBACK, LOOPBACK_NAME, 12345);
    std::string full_name(RECORD_NAME_SIZE - 1, 'n');
    // The name is one byte shorter than its field, the payload text one byte longer than fits
    // beside a closing zero. The code takes bytes 0 to 3, so the name field ends at 4 +
    // RECORD_NAME_SIZE - 1.
    std::string unterminated = text(CMD_ACK, full_name.c_str(), std::string(RECORD_PAYLOAD_SIZE, 'p').c_str());
    unterminated[4 + RECORD_NAME_SIZE - 1] = 'x';   // neither name nor payload ends in a zero byte
    unterminated[RECORD_SIZE - 1] = 'x';

    struct seed {
        const char* file;
        std::string input;
    };
    // For by-name, byte 0 is 0 + 3 * 1 = 3 and the count 10 is stored as 11, which parses back as
    // 11 % 14 - 1 = 10. attempts-run-out allows 2 attempts but puts the reply fourth, so it is not
    // reached. cut-short puts 200 bytes of a reply first, which shifts the whole reply behind them
    // off the record boundary.
    const seed seeds[] = {
        {"one-record", format_record_input(LINE_END_COMPLETED, RECEIVE_ONE, 0, 0, "", reply)},
        {"one-value", format_record_input(LINE_END_COMPLETED, RECEIVE_ONE, 0, 0, "", loopback)},
        {"by-name", format_record_input(LINE_END_COMPLETED, RECEIVE_BY_NAME, 10, 0, path, other + reply + other)},
        {"by-code", format_record_input(LINE_END_COMPLETED, RECEIVE_BY_CODE, 10, CMD_ACK, path, refused + reply)},
        {"name-seen",
         format_record_input(LINE_END_COMPLETED, RECEIVE_BY_CODE_NOTING, 3, CMD_ACK, path, refused + other + reply)},
        {"attempts-run-out",
         format_record_input(LINE_END_COMPLETED, RECEIVE_BY_NAME, 2, 0, path, other + other + other + reply)},
        {"no-attempts", format_record_input(LINE_END_COMPLETED, RECEIVE_BY_CODE, 0, CMD_ACK, path, reply)},
        {"loopback", format_record_input(LINE_END_COMPLETED, RECEIVE_BY_CODE, 10, CMD_LOOPBACK, LOOPBACK_NAME,
                                         value(CMD_LOOPBACK_RESEND, LOOPBACK_NAME, 0) + loopback)},
        {"cut-short",
         format_record_input(LINE_END_COMPLETED, RECEIVE_BY_NAME, 10, 0, path, reply.substr(0, 200) + reply)},
        {"unterminated", format_record_input(LINE_END_COMPLETED, RECEIVE_ONE, 0, 0, "", unterminated)},
        {"silence-after-part",
         format_record_input(LINE_END_SILENCE, RECEIVE_BY_NAME, 5, 0, path, other + reply.substr(0, 100))},
        {"silence-empty", format_record_input(LINE_END_SILENCE, RECEIVE_ONE, 0, 0, "", "")},
        {"silence-whole", format_record_input(LINE_END_SILENCE, RECEIVE_BY_CODE, 4, CMD_ACK, path, reply)},
        {"hang-up", format_record_input(LINE_END_HANG_UP, RECEIVE_BY_NAME, 10, 0, path, reply)},
        {"hang-up-one", format_record_input(LINE_END_HANG_UP, RECEIVE_ONE, 0, 0, "", reply.substr(0, 10))},
    };
    bool ok = true;
    for (const seed& s : seeds) {
        FILE* file = std::fopen((folder + "/" + s.file).c_str(), "wb");
        // ok stands last so that the later seeds are still written after a failure, and a failure
        // once seen is kept.
        ok = file && std::fwrite(s.input.data(), 1, s.input.size(), file) == s.input.size() && ok;
        // Buffered bytes may reach the disk as late as fclose, so its result counts too.
        ok = file && std::fclose(file) == 0 && ok;
    }
    if (!ok) std::fprintf(stderr, "could not write the seeds into %s\n", folder.c_str());
    return ok ? 0 : 1;
}

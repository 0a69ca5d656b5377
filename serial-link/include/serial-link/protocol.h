// Command records and the loopback handshake over the open serial port.
#pragma once

#include <cstdint>

enum {
    RECORD_SIZE = 444,
    RECORD_NAME_SIZE = 256,
    RECORD_PAYLOAD_SIZE = 180,
};

// Command codes of the link.
enum {
    CMD_WRITE_FILE = 0,
    CMD_READ_FILE = 1,
    CMD_ACK = 2,
    CMD_LOOPBACK = 4,
    CMD_LOOPBACK_RESEND = 5,
    CMD_MESSAGE = 6,
    CMD_CREATE_ACCOUNT = 11,
    CMD_LOGIN = 12,
    CMD_SET_LEVEL = 15,
    CMD_RUN_COMMAND = 17,
    CMD_NONE = 18,   // never sent: what recv_command_safer puts in its buffer
    CMD_READ_LINES = 19,
    CMD_APPEND_LINE = 20,
};

// One command record: the same layout in memory and on the wire; the integer
// fields are held in host order and sent big-endian.
#pragma pack(push, 1)
struct T_COMMAND {
    int32_t code;
    char name[RECORD_NAME_SIZE];
    int32_t is_text;
    union {
        char payload[RECORD_PAYLOAD_SIZE];
        int32_t value;
    };
};
#pragma pack(pop)
static_assert(sizeof(T_COMMAND) == RECORD_SIZE, "a command record is 444 bytes");

// Default number of receive attempts (0.2 s of silence each).
enum { RECV_ATTEMPTS = 10 };

// The name of the loopback test records ("LOOPBACKTEST"), and of the message
// that closes the handshake ("LOOPBACK_FINISHED").
extern const char LOOPBACK_NAME[];
extern const char LOOPBACK_FINISHED_NAME[];

// The handshake gives up after this many test records sent, or this many
// replies of an unexpected kind, as it does with a silent device.
enum {
    LOOPBACK_MAX_TEST_RECORDS = 10,
    LOOPBACK_MAX_UNEXPECTED = 10,
};

int reverse_bytes(int value);

// Fills a record: zeroes it, sets code and name (cut to fit), and a text
// payload (cut to fit) or an integer value.
void make_text_record(T_COMMAND* record, int code, const char* name, const char* text);
void make_value_record(T_COMMAND* record, int code, const char* name, int value);

// Wire form of a record (big-endian integers) and back; used by both ends.
// record_from_wire also zero-terminates the name and a text payload in their
// last byte, so that a damaged record can never be read past its fields.
void record_to_wire(const T_COMMAND* record, unsigned char wire[RECORD_SIZE]);
void record_from_wire(const unsigned char wire[RECORD_SIZE], T_COMMAND* record);

// 1 when all 444 bytes went out in one write. Input still pending from an
// earlier exchange is discarded first, so it cannot pass for this reply.
int send_command(const T_COMMAND* record);
// Records send_command was asked to send since the program started: a
// caller compares two counts to know whether it waited for the device.
unsigned long link_requests_made();
// The receive attempts of the waits (below) that ran out since the program
// started: a caller compares two counts to know how long it waited out a
// silence (0.2 s each).
unsigned long link_attempts_run_out();
// 1 when a whole record arrived; an attempt ends after 0.2 s of silence.
int recv_command(T_COMMAND* record);
// Up to count attempts for a record with this name (and code); records of
// another name or code use up an attempt. Both stop at once on a lost port.
int recv_command_safe(T_COMMAND* record, const char* name, int count);
int recv_command_safer(T_COMMAND* record, int code, const char* name, int count);
// The same wait; *name_seen tells whether a record of this name but of
// another code arrived in the meantime (an answer that is not the one wanted).
int recv_command_safer(T_COMMAND* record, int code, const char* name, int count, bool* name_seen);
// The loopback handshake; 1 on success. Sets auth_level to 5.
int establish_link();
// The link check after an unanswered request: up to `probes` loopback
// records, each given one receive attempt (0.2 s of silence); true at the
// first loopback answer (code 4, or a resend request, code 5). The usual
// five, so that a device which only lost an occasional reply is not taken
// for gone; few, so that a gone device costs about a second. Takes COMPORT;
// leaves auth_level alone.
enum { LINK_CHECK_PROBES = 5 };
bool link_answers(int probes = LINK_CHECK_PROBES);

// True once the open port has gone away (hang-up or EIO), until the port is
// opened again. Receivers then fail at once instead of waiting out their attempts.
bool serial_link_lost();
// Sets or clears that state (open_port clears it).
void serial_link_set_lost(bool lost);

// Authorisation level: 6 without a link, 5 after the handshake, else the
// level the device returned for the logged-in account, stored unchanged.
// Smaller means more rights; a setting may be written when auth_level is not
// greater than its write level.
extern int auth_level;
enum {
    AUTH_LEVEL_NO_LINK = 6,
    AUTH_LEVEL_LINKED = 5,
    AUTH_LEVEL_ADMINISTRATOR = 4,
    AUTH_LEVEL_SUPERADMINISTRATOR = 3,
    // Levels of the device's reserved accounts (which account has which is
    // the device's business): 2 and below open the service menu, 1 and
    // below the service records.
    AUTH_LEVEL_RESERVED_2 = 2,
    AUTH_LEVEL_RESERVED_1 = 1,
    AUTH_LEVEL_RESERVED_0 = 0,
};

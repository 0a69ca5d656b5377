// Record coding, the filtering receivers, the handshake and a pulled cable,
// over a real pseudo-terminal with a scripted peer.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <string>

#include "file_text.h"
#include "port_descriptor.h"
#include "pty_peer.h"
#include "serial-link/protocol.h"
#include "serial-link/serial_port.h"
#include "serial-link/utils.h"

namespace {

// Text that recv_command prints when a read ends before a whole record has come. Tests count it in
// the captured output to learn how many reads were tried, so a change to the message breaks those
// counts.
const char SHORT_READ[] = "serial_link::protocol::recv_command 444 bytes expected";

// ---------------------------------------------------------------- coding

TEST(RecordCoding, WireLayoutInBothDirections)
{
    // 0x11223344 has four different bytes, so a partial or pairwise swap would show. Reversing
    // twice must give back the starting number, negative ones included.
    EXPECT_EQ(reverse_bytes(0x11223344), 0x44332211);
    EXPECT_EQ(reverse_bytes(reverse_bytes(-5)), -5);

    struct coding_case {
        const char* what;
        T_COMMAND record;
    };
    // The code has four different bytes, so any wrong order on the wire is visible. The payload
    // carries bytes above 0x7F around its newline to show that text passes through unconverted.
    T_COMMAND text = text_record(0x01020304, "/dorvax/settings/1/rec_sample_rate", "48000\xfc\xdf\n");
    T_COMMAND value = value_record(CMD_LOOPBACK, "LOOPBACKTEST", 0x0A0B0C0D);
    // -2 has to reach the wire as FF FF FF FE and come back with its sign.
    T_COMMAND negative = value_record(CMD_ACK, "/dorvax/users/x", -2);
    const coding_case cases[] = {{"text", text}, {"value", value}, {"negative value", negative}};

    for (const coding_case& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned char wire[RECORD_SIZE];
        record_to_wire(&c.record, wire);
        // Integers go most significant byte first; the name is never reordered.
        uint32_t code = static_cast<uint32_t>(c.record.code);
        // For the code 0x01020304 the first byte on the wire is 0x01 and the fourth is 0x04.
        EXPECT_EQ(wire[0], code >> 24);
        EXPECT_EQ(wire[3], code & 0xFF);
        EXPECT_EQ(0, memcmp(wire + 4, c.record.name, RECORD_NAME_SIZE));
        // The text flag is sent as a big-endian integer in bytes 260 to 263, so its 0 or 1 ends up
        // in the last of them.
        EXPECT_EQ(wire[263], c.record.is_text);
        if (c.record.is_text) {
            EXPECT_EQ(0, memcmp(wire + 264, c.record.payload, RECORD_PAYLOAD_SIZE));
        } else {
            // A number starts at byte 264, the same place as text does, so the flag before it
            // decides how these bytes are read. The unsigned copy keeps the shifts well defined
            // for negative values.
            uint32_t v = static_cast<uint32_t>(c.record.value);
            const unsigned char be[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                         static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
            EXPECT_EQ(0, memcmp(wire + 264, be, 4));
        }
        T_COMMAND back;
        record_from_wire(wire, &back);
        // Comparing the whole record rather than its strings also covers the bytes after each
        // terminator, which must survive the round trip as well.
        EXPECT_EQ(0, memcmp(&back, &c.record, RECORD_SIZE));
    }
}

TEST(RecordCoding, OversizedFieldsAreCutAndReceivedStringsTerminated)
{
    // 400 characters are more than either field holds, so both must be cut, leaving the last byte
    // of each field for the terminator.
    std::string long_name(400, 'n');
    std::string long_text(400, 't');
    T_COMMAND r = text_record(CMD_WRITE_FILE, long_name.c_str(), long_text.c_str());
    EXPECT_EQ(strlen(r.name), static_cast<size_t>(RECORD_NAME_SIZE - 1));
    EXPECT_EQ(strlen(r.payload), static_cast<size_t>(RECORD_PAYLOAD_SIZE - 1));

    // A record from the line with no terminators at all still yields bounded strings.
    unsigned char wire[RECORD_SIZE];
    memset(wire, 'x', sizeof wire);
    // Sets the flag to 1, most significant byte first, so the record counts as text and its
    // payload needs a terminator too.
    wire[260] = wire[261] = wire[262] = 0;
    wire[263] = 1;
    T_COMMAND in;
    record_from_wire(wire, &in);
    // strnlen stops at the field's end, so a missing terminator shows up as the full field size
    // instead of a read past it.
    EXPECT_EQ(strnlen(in.name, RECORD_NAME_SIZE), static_cast<size_t>(RECORD_NAME_SIZE - 1));
    EXPECT_EQ(strnlen(in.payload, RECORD_PAYLOAD_SIZE), static_cast<size_t>(RECORD_PAYLOAD_SIZE - 1));
}

// ---------------------------------------------------------------- over a pty

class LinkOnPty : public ::testing::Test {
protected:
    // The pty has to exist before the link can open it by path. The link's port is shared state
    // outside the fixture, which is why TearDown closes it after each test.
    void SetUp() override
    {
        ASSERT_TRUE(pty.open_pair());
        ASSERT_GE(open_link_on(pty), 0);
    }
    void TearDown() override { close_port(); }

    // Queues records on the line with no peer thread running; they wait in the terminal until the
    // link reads them.
    void feed(const std::vector<T_COMMAND>& records)
    {
        for (const T_COMMAND& r : records) ASSERT_TRUE(write_record(pty.master, r));
    }
    // Takes one record from the device's side. A read may return part of a record, so the pieces
    // are gathered until it is whole; each wait is limited to two seconds so that a silent link
    // fails the test instead of hanging it.
    T_COMMAND read_from_link()
    {
        unsigned char wire[RECORD_SIZE];
        int got = 0;
        while (got < RECORD_SIZE) {
            struct pollfd p = {pty.master, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) break;
            ssize_t n = read(pty.master, wire + got, RECORD_SIZE - got);
            if (n <= 0) break;
            got += static_cast<int>(n);
        }
        EXPECT_EQ(got, RECORD_SIZE);
        T_COMMAND r;
        record_from_wire(wire, &r);
        return r;
    }

    pty_pair pty;
};

TEST_F(LinkOnPty, SendAndReceiveConvertByteOrder)
{
    T_COMMAND out = value_record(CMD_SET_LEVEL, "/dorvax/users/anna", 0x01000002);
    // send_command gets a pointer and has to change the byte order for the wire; the copy shows
    // whether it did so in the caller's own record.
    T_COMMAND copy = out;
    ASSERT_EQ(send_command(&out), 1);
    EXPECT_EQ(0, memcmp(&out, &copy, RECORD_SIZE)) << "the caller's record is left as it was";
    T_COMMAND at_device = read_from_link();
    EXPECT_EQ(at_device.value, 0x01000002);

    // Both records are on the line before the first receive, so each recv_command must take
    // exactly one and leave the next intact.
    feed({text_record(CMD_ACK, "/tmp/hw_type", "2\n\xe4"), value_record(CMD_ACK, "/dorvax/users/anna", 4)});
    T_COMMAND in;
    ASSERT_EQ(recv_command(&in), 1);
    EXPECT_EQ(in.code, CMD_ACK);
    EXPECT_STREQ(in.payload, "2\n\xe4");
    ASSERT_EQ(recv_command(&in), 1);
    EXPECT_EQ(in.is_text, 0);
    EXPECT_EQ(in.value, 4);
}

TEST_F(LinkOnPty, FilteringReceivers)
{
    struct receiver_case {
        const char* what;
        std::vector<T_COMMAND> fed;
        // Chooses which receiver is tested: the safer one compares code and name, the safe one the
        // name alone.
        bool safer;   // recv_command_safer with code 2, else recv_command_safe
        // The number of records the receiver may take, matching or not. With other_name and right
        // on the line and a count of 1, the attempt goes to other_name, the result is 0 and right
        // stays behind.
        int count;
        int expected;
        int left_over;   // records still waiting on the line afterwards
    };
    const T_COMMAND right = text_record(CMD_ACK, "/a", "ok");
    // This name begins with the wanted "/a", so a prefix comparison would wrongly accept it.
    const T_COMMAND other_name = text_record(CMD_ACK, "/a/b", "no");
    const T_COMMAND other_code = text_record(CMD_READ_LINES, "/a", "no");
    const receiver_case cases[] = {
        {"count 0 reads nothing", {right}, false, 0, 0, 1},
        {"negative count reads nothing", {right}, true, -1, 0, 1},
        {"right name at once", {right}, false, 1, 1, 0},
        {"wrong name uses an attempt", {other_name, right}, false, 1, 0, 1},
        {"wrong name then right name", {other_name, right}, false, 2, 1, 0},
        {"safe ignores the code", {other_code}, false, 1, 1, 0},
        {"wrong code uses an attempt", {other_code, right}, true, 1, 0, 1},
        {"wrong code then right code", {other_code, right}, true, 2, 1, 0},
        {"name must match exactly", {other_name, other_code, right}, true, 3, 1, 0},
    };
    for (const receiver_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops whatever the previous case left on the line, which would otherwise be received or
        // counted in this one.
        serial_port_flush_input(current_port());
        feed(c.fed);
        T_COMMAND out;
        memset(&out, 0, sizeof out);
        int result =
            c.safer ? recv_command_safer(&out, CMD_ACK, "/a", c.count) : recv_command_safe(&out, "/a", c.count);
        EXPECT_EQ(result, c.expected);
        if (result) {
            EXPECT_STREQ(out.name, "/a");
        }
        int left = 0;
        // Looks for one record more than expected, so that a surplus is noticed as well as a
        // shortage. The poll does not wait, which spares a read timeout once the line is empty.
        for (int i = 0; i < c.left_over + 1; ++i) {
            struct pollfd p = {link_port_descriptor({pty.slave}), POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) break;
            T_COMMAND drain;
            if (recv_command(&drain)) ++left;
        }
        EXPECT_EQ(left, c.left_over);
    }
}

TEST_F(LinkOnPty, SilentDeviceGetsEveryAttempt)
{
    T_COMMAND out;
    // Preset to the very code being waited for, so the later check for CMD_NONE proves that the
    // receiver overwrote it before reading.
    out.code = CMD_ACK;
    testing::internal::CaptureStdout();
    // Each of the three attempts runs into the read timeout and prints one message. Silence alone
    // must not mark the link as lost.
    EXPECT_EQ(recv_command_safer(&out, CMD_ACK, "/a", 3), 0);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count_occurrences(printed, SHORT_READ), 3);
    EXPECT_EQ(out.code, CMD_NONE) << "the placeholder code stays when nothing arrived";
    EXPECT_FALSE(serial_link_lost());
}

TEST_F(LinkOnPty, RecordInSmallPiecesIsReassembled)
{
    unsigned char wire[RECORD_SIZE];
    T_COMMAND r = text_record(CMD_ACK, "/a", "pieces");
    record_to_wire(&r, wire);
    std::thread writer([&] {
        // The 444 bytes go out as six pieces of 64 and a last one of 60. The pauses between them
        // are far shorter than the read timeout.
        for (int off = 0; off < RECORD_SIZE; off += 64) {
            ASSERT_GT(write(pty.master, wire + off, std::min(64, RECORD_SIZE - off)), 0);
            usleep(2000);
        }
    });
    T_COMMAND out;
    // With a single attempt allowed, all the pieces have to be joined within one receive.
    EXPECT_EQ(recv_command_safe(&out, "/a", 1), 1);
    writer.join();
    EXPECT_STREQ(out.payload, "pieces");
}

// A reply cut in two by a pause longer than the read timeout must not shift
// the records of the next exchange.
TEST_F(LinkOnPty, RestOfACutRecordIsDroppedBeforeTheNextRequest)
{
    std::mutex m;
    std::condition_variable cv;
    bool rest_written = false;
    // Declared after the mutex, the condition variable and the flag, so it is destroyed first: its
    // destructor joins the thread that still uses them.
    scripted_peer peer(pty.master, [&](const T_COMMAND& request, int index) -> std::vector<T_COMMAND> {
        T_COMMAND reply = text_record(CMD_ACK, request.name, "value");
        // The first request gets the reply in two halves; later ones get it whole.
        if (index > 0) return {reply};
        unsigned char wire[RECORD_SIZE];
        record_to_wire(&reply, wire);
        EXPECT_EQ(write(pty.master, wire, RECORD_SIZE / 2), RECORD_SIZE / 2);
        // The port's read timeout is 0.2 seconds (VTIME of 2), so this pause makes the receiver
        // give up with 222 bytes in hand.
        usleep(600 * 1000);
        EXPECT_EQ(write(pty.master, wire + RECORD_SIZE / 2, RECORD_SIZE / 2), RECORD_SIZE / 2);
        // The flag changes under the mutex, so the waiting test cannot miss the notification
        // between its check and its sleep.
        std::lock_guard<std::mutex> lock(m);
        rest_written = true;
        cv.notify_all();
        // The bytes were already written by hand, so the peer has nothing more to send.
        return {};
    });

    T_COMMAND request = text_record(CMD_READ_FILE, "/first"), reply;
    ASSERT_EQ(send_command(&request), 1);
    EXPECT_EQ(recv_command_safe(&reply, "/first", 1), 0);
    {
        // The late half must be on the line before the second request goes out; otherwise it could
        // arrive after old input was dropped and the test would prove nothing.
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return rest_written; }));
    }
    request = text_record(CMD_READ_FILE, "/second");
    ASSERT_EQ(send_command(&request), 1);
    // If the 222 late bytes were still there, this one attempt would read them plus the first half
    // of the new reply, and the name would not match.
    ASSERT_EQ(recv_command_safe(&reply, "/second", 1), 1);
    EXPECT_STREQ(reply.payload, "value");
}

// ---------------------------------------------------------------- handshake

struct handshake_case {
    const char* what;
    // Reply to the n-th test record (n from 0), given the value it carried.
    std::function<std::vector<T_COMMAND>(int n, int value)> on_test;
    // When false, the device answers the closing record with records of another name; the
    // handshake is still expected to succeed.
    bool answer_finished;
    int expected;
    int test_records;   // test records the device saw
    bool finished_sent;
    const char* printed;   // expected somewhere in the output, or null
};

// GoogleTest finds this overload by argument type and prints the case's description instead of a
// dump of its bytes.
void PrintTo(const handshake_case& c, std::ostream* os)
{
    *os << c.what;
}

class Handshake : public LinkOnPty, public ::testing::WithParamInterface<handshake_case> {};

TEST_P(Handshake, Outcome)
{
    const handshake_case& c = GetParam();
    // Counts answered test records, unlike the peer's own index, which counts every request. It is
    // touched on the peer's thread alone.
    int n = 0;
    scripted_peer peer(pty.master, [&](const T_COMMAND& request, int) -> std::vector<T_COMMAND> {
        if (strcmp(request.name, "LOOPBACKTEST") == 0) {
            if (request.code == CMD_LOOPBACK && request.is_text == 0) return c.on_test(n++, request.value);
            return {};
        }
        if (strcmp(request.name, "LOOPBACK_FINISHED") == 0) {
            if (c.answer_finished) return {text_record(CMD_ACK, request.name)};
            // Twenty records of another name use up the whole final wait at once.
            return std::vector<T_COMMAND>(20, text_record(CMD_ACK, "SOMETHING_ELSE"));
        }
        return {};
    });
    // Set to the unlinked level first, so that the check below shows establish_link changed it.
    auth_level = AUTH_LEVEL_NO_LINK;
    testing::internal::CaptureStdout();
    int result = establish_link();
    std::string printed = testing::internal::GetCapturedStdout();
    // Joins the peer's thread, so the list of requests no longer changes while it is examined.
    peer.stop();

    EXPECT_EQ(result, c.expected);
    // This is checked for the failing cases too: the level is expected to change whatever
    // establish_link returns.
    EXPECT_EQ(auth_level, AUTH_LEVEL_LINKED);
    std::vector<T_COMMAND> seen = peer.requests();
    int tests = 0;
    bool finished = false;
    int first_value = 0;
    for (const T_COMMAND& r : seen) {
        if (strcmp(r.name, "LOOPBACKTEST") == 0) {
            // The value is chosen by the link, so the first test record sets what the later ones
            // are compared with.
            if (tests == 0) first_value = r.value;
            EXPECT_EQ(r.value, first_value) << "every test record carries the same value";
            ++tests;
        }
        if (strcmp(r.name, "LOOPBACK_FINISHED") == 0) {
            finished = true;
            EXPECT_EQ(r.code, CMD_MESSAGE);
            EXPECT_STREQ(r.payload, "Loopback test passed, master and slave synced. Link established.\n");
        }
    }
    EXPECT_EQ(tests, c.test_records);
    EXPECT_EQ(finished, c.finished_sent);
    if (c.printed) {
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
}

std::vector<T_COMMAND> echo(int value)
{
    return {value_record(CMD_LOOPBACK, "LOOPBACKTEST", value)};
}
// The device may send the test record back with code 5, value and all.
std::vector<T_COMMAND> resend(int value = 0)
{
    // Code 5 asks for the test again even if the value is right; the cases with the value check
    // that it is not taken for a good echo.
    return {value_record(CMD_LOOPBACK_RESEND, "LOOPBACKTEST", value)};
}

// The counts follow from the replies. With code 5 for n of 0 and 1 and an echo for n of 2, the
// device sees three test records. Endless bad answers end at LOOPBACK_MAX_TEST_RECORDS with result
// 0 and no closing record.
INSTANTIATE_TEST_SUITE_P(
    Cases, Handshake,
    ::testing::Values(handshake_case{"echo", [](int, int v) { return echo(v); }, true, 1, 1, true, nullptr},
                      handshake_case{"code 5 twice, then the value",
                                     [](int n, int v) { return n < 2 ? resend() : echo(v); }, true, 1, 3, true,
                                     nullptr},
                      handshake_case{"one wrong value", [](int n, int v) { return n == 0 ? echo(v + 1) : echo(v); },
                                     true, 1, 2, true, "\nLoopback test: Got "},
                      handshake_case{"other records first",
                                     [](int, int v) {
                                         // Neither of these uses up a test record: the link reads
                                         // past both and finds the echo behind them, so the device
                                         // sees one test.
                                         std::vector<T_COMMAND> r{text_record(CMD_ACK, "/tmp/hw_type", "2"),
                                                                  value_record(CMD_ACK, "LOOPBACKTEST", v + 7)};
                                         r.push_back(echo(v)[0]);
                                         return r;
                                     },
                                     true, 1, 1, true,
                                     "something's totally wrong here!\nrecieved command: 2\n"
                                     "device filename: LOOPBACKTEST\n"},
                      handshake_case{"no answer to the closing record", [](int, int v) { return echo(v); }, false, 1, 1,
                                     true, nullptr},
                      handshake_case{"endless code 5", [](int, int) { return resend(); }, true, 0,
                                     LOOPBACK_MAX_TEST_RECORDS, false, nullptr},
                      handshake_case{"code 5 with the value twice, then the value",
                                     [](int n, int v) { return n < 2 ? resend(v) : echo(v); }, true, 1, 3, true,
                                     nullptr},
                      handshake_case{"endless code 5 with the value", [](int, int v) { return resend(v); }, true, 0,
                                     LOOPBACK_MAX_TEST_RECORDS, false, nullptr},
                      handshake_case{"endless wrong value", [](int, int v) { return echo(v ^ 1); }, true, 0,
                                     LOOPBACK_MAX_TEST_RECORDS, false, "Loopback test: Got"},
                      handshake_case{"endless unexpected code",
                                     [](int, int v) {
                                         // One test record brings all these replies at once. The
                                         // link has to give up after that many without sending a
                                         // second test. Flipping the lowest bit keeps the value
                                         // different from the one sent.
                                         return std::vector<T_COMMAND>(LOOPBACK_MAX_UNEXPECTED,
                                                                       value_record(CMD_ACK, "LOOPBACKTEST", v ^ 1));
                                     },
                                     true, 0, 1, false, "recieved command: 2"}),
    [](const ::testing::TestParamInfo<handshake_case>& info) {
        // Test names may hold letters, digits and underscores, so other characters are replaced:
        // "one wrong value" becomes one_wrong_value. Descriptions must still differ after this,
        // since names have to be unique.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// ---------------------------------------------------------------- pulled cable

TEST_F(LinkOnPty, PulledCableFailsAtOnceUntilReopened)
{
    // A matching record is already on the line when the cable is pulled, yet the receivers below
    // must still report failure.
    feed({text_record(CMD_ACK, "/a")});
    pty.close_master();

    T_COMMAND out;
    testing::internal::CaptureStdout();
    EXPECT_EQ(recv_command_safe(&out, "/a", RECV_ATTEMPTS), 0);
    EXPECT_EQ(recv_command_safer(&out, CMD_ACK, "/a", RECV_ATTEMPTS), 0);
    EXPECT_EQ(establish_link(), 0);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(serial_link_lost());
    // One short read each, not one per attempt.
    EXPECT_EQ(count_occurrences(printed, SHORT_READ), 3) << printed;

    // The lost state lasts until a port is opened again, so the link is closed and reopened on a
    // second pty, where it must work as usual.
    close_port();
    pty_pair fresh;
    ASSERT_TRUE(fresh.open_pair());
    ASSERT_GE(open_link_on(fresh), 0);
    EXPECT_FALSE(serial_link_lost());
    ASSERT_TRUE(write_record(fresh.master, text_record(CMD_ACK, "/a")));
    EXPECT_EQ(recv_command_safe(&out, "/a", 1), 1);
    // Closes the link before the second pty goes out of scope; the close in TearDown then finds no
    // open port and does nothing.
    close_port();
}

TEST_F(LinkOnPty, SendOnAPulledCableFails)
{
    // Closing the master hangs up the terminal, so the link's next write fails. Sending has to
    // notice the loss by itself, with no receive before it.
    pty.close_master();
    T_COMMAND r = text_record(CMD_READ_FILE, "/a");
    testing::internal::CaptureStdout();
    EXPECT_EQ(send_command(&r), 0);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("serial_link::protocol::send_command 444 bytes expected"), std::string::npos);
    EXPECT_TRUE(serial_link_lost());
}

}   // namespace

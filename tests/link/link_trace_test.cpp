// The link trace: its lines, its file, and what the link library writes to
// it over a real pseudo-terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "file_text.h"
#include "pty_peer.h"
#include "serial-link/link_trace.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "simulator_process.h"
#include "trace_text.h"

namespace {

// The tests search for the first word alone, so a password that leaked only in part, or was cut at
// the space, is still found.
const char PASSWORD[] = "Zebra-42 secret";

// Changes the flag and leaves the payload alone, which gives a record that still carries the
// password although it no longer claims to hold text.
T_COMMAND with_is_text(T_COMMAND record, int is_text)
{
    record.is_text = is_text;
    return record;
}

// ---------------------------------------------------------------- lines

TEST(TraceLines, ShowEachRecordWithoutItsSecrets)
{
    struct line_case {
        const char* what;
        const char* direction;
        T_COMMAND record;
        const char* note;
        const char* line;
    };
    // Three rules meet here. Account creation and login hide their payload whatever the text flag
    // says; an acknowledgement's text is hidden when its name is an account's path; a plain number
    // under such a path, like level 3, stays readable. In quoted text, bytes outside printable
    // ASCII become escapes: 0x7F turns into \x7F, while ~ (0x7E) stays as it is.
    const line_case cases[] = {
        {"text record", TRACE_OUT, text_record(CMD_READ_FILE, "/tmp/hw_type", ""), nullptr,
         "out code=1 name=\"/tmp/hw_type\" text=\"\" (read-file)"},
        {"text reply", TRACE_IN, text_record(CMD_ACK, "/tmp/hw_type", "2\n"), nullptr,
         "in code=2 name=\"/tmp/hw_type\" text=\"2\\n\" (ack)"},
        {"value record", TRACE_IN, value_record(CMD_LOOPBACK, "LOOPBACKTEST", -7), nullptr,
         "in code=4 name=\"LOOPBACKTEST\" value=-7 (loopback)"},
        {"a level is no secret", TRACE_OUT, value_record(CMD_SET_LEVEL, "/dorvax/users/anna", 3), nullptr,
         "out code=15 name=\"/dorvax/users/anna\" value=3 (set-level)"},
        {"create account, text flag set", TRACE_OUT, text_record(CMD_CREATE_ACCOUNT, "/dorvax/users/anna", PASSWORD),
         nullptr, "out code=11 name=\"/dorvax/users/anna\" text=*** (create-account)"},
        {"create account, text flag clear", TRACE_OUT,
         with_is_text(text_record(CMD_CREATE_ACCOUNT, "/dorvax/users/anna", PASSWORD), 0), nullptr,
         "out code=11 name=\"/dorvax/users/anna\" text=*** (create-account)"},
        {"login, text flag set", TRACE_IN, text_record(CMD_LOGIN, "/dorvax/users/anna", PASSWORD), nullptr,
         "in code=12 name=\"/dorvax/users/anna\" text=*** (login)"},
        {"login, text flag clear", TRACE_OUT, with_is_text(text_record(CMD_LOGIN, "/dorvax/users/anna", PASSWORD), 0),
         nullptr, "out code=12 name=\"/dorvax/users/anna\" text=*** (login)"},
        {"an echo of an account's text", TRACE_IN, text_record(CMD_ACK, "/dorvax/users/anna", PASSWORD), nullptr,
         "in code=2 name=\"/dorvax/users/anna\" text=*** (ack)"},
        {"odd bytes quoted", TRACE_IN, text_record(CMD_ACK, "/a\"b\\c", "\n\t\x01\xfc\x7f~"), nullptr,
         "in code=2 name=\"/a\\\"b\\\\c\" text=\"\\n\\t\\x01\\xFC\\x7F~\" (ack)"},
        {"unknown code, with a note", TRACE_IN, value_record(99, "X", 0), "dropped",
         "in code=99 name=\"X\" value=0 (unknown) [dropped]"},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line = trace_record_text(c.direction, c.record, c.note);
        EXPECT_EQ(line, c.line);
        // Checked apart from the exact comparison, so that an expected line edited to contain the
        // password would still fail.
        EXPECT_EQ(line.find("Zebra"), std::string::npos);
    }
}

TEST(TraceLines, EveryCodeOfTheLinkHasItsOwnName)
{
    // The list is kept by hand: a new code is covered only once it is added here. Names must
    // differ as well as exist, or two kinds of record would look alike in a trace.
    const int codes[] = {CMD_WRITE_FILE, CMD_READ_FILE,      CMD_ACK,        CMD_LOOPBACK,  CMD_LOOPBACK_RESEND,
                         CMD_MESSAGE,    CMD_CREATE_ACCOUNT, CMD_LOGIN,      CMD_SET_LEVEL, CMD_RUN_COMMAND,
                         CMD_NONE,       CMD_READ_LINES,     CMD_APPEND_LINE};
    std::vector<std::string> names;
    for (int code : codes) {
        const std::string name = command_code_name(code);
        EXPECT_NE(name, "unknown") << code;
        EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << name;
        names.push_back(name);
    }
    // Neither 3 nor -1 is a code of the link; both must give the fallback name instead of failing.
    EXPECT_STREQ(command_code_name(3), "unknown");
    EXPECT_STREQ(command_code_name(-1), "unknown");
}

// ---------------------------------------------------------------- the file

class TraceFile : public ::testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir("ovq-trace"); }
    void TearDown() override
    {
        // The trace started by start_link_trace is shared by the whole process and a failed
        // assertion leaves a test early, so it is stopped here, before its folder is removed.
        // Tests that use their own link_trace object get here with none active.
        stop_link_trace();
        remove_tree(dir);
    }
    std::string dir;
};

// "2026-02-01T10:00:00.123 " and then the entry.
const std::regex TIMED_LINE(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} .+)");

TEST_F(TraceFile, AppendsTimedLinesToAFileOnlyItsOwnerMayRead)
{
    const std::string path = dir + "/trace";
    // Under this mask a file created with the usual 0666 would end up as 0644. Finding 0600 below
    // therefore shows that the trace narrows the permissions itself and does not rely on the
    // caller's mask.
    const mode_t old_mask = umask(022);
    {
        // The block ends this object's life before the file is inspected and before a second
        // object opens the same path, as a later run of a program would.
        link_trace trace;
        std::string error;
        ASSERT_TRUE(trace.open(path, "a test", &error)) << error;
        trace.record(TRACE_OUT, text_record(CMD_READ_FILE, "/tmp/hw_type", ""));
        trace.event("something of note");
    }
    umask(old_mask);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    {
        link_trace again;
        ASSERT_TRUE(again.open(path, "a test", nullptr));
        again.record(TRACE_IN, text_record(CMD_ACK, "/tmp/hw_type", "2"));
    }
    const std::string text = read_all(path);
    const std::vector<std::string> entries = trace_entries(text);
    // The first run leaves its opening line, a record and an event; the second adds its own
    // opening line and one record, which makes five.
    ASSERT_EQ(entries.size(), 5u) << text;
    // rfind with position 0 is a prefix test; the process number that follows differs from run to
    // run.
    EXPECT_EQ(entries[0].rfind("# trace opened by a test (pid ", 0), 0u) << entries[0];
    EXPECT_NE(entries[0].find("times are local, UTC"), std::string::npos) << entries[0];
    EXPECT_EQ(entries[1], "out code=1 name=\"/tmp/hw_type\" text=\"\" (read-file)");
    EXPECT_EQ(entries[2], "# something of note");
    EXPECT_EQ(entries[3].rfind("# trace opened by a test", 0), 0u) << "the second run appends";
    EXPECT_EQ(entries[4], "in code=2 name=\"/tmp/hw_type\" text=\"2\" (ack)");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_TRUE(std::regex_match(text.substr(start, end - start), TIMED_LINE)) << text.substr(start, end - start);
}

TEST_F(TraceFile, AFileThatCannotBeOpenedLeavesTracingOff)
{
    std::string error;
    EXPECT_FALSE(start_link_trace(dir + "/no/such/folder/trace", "a test", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(active_link_trace(), nullptr);

    // An open trace is not left running by a later failure either.
    ASSERT_TRUE(start_link_trace(dir + "/trace", "a test", &error));
    // Shows that a trace really is active, so that the null after the failed start means it was
    // stopped.
    EXPECT_NE(active_link_trace(), nullptr);
    EXPECT_FALSE(start_link_trace(dir, "a test", &error)) << "a folder is no trace file";
    EXPECT_EQ(active_link_trace(), nullptr);
}

TEST_F(TraceFile, LinesFromManyThreadsStayWhole)
{
    const std::string path = dir + "/trace";
    link_trace trace;
    ASSERT_TRUE(trace.open(path, "a test", nullptr));
    enum { THREADS = 8, LINES = 200 };
    // The longest text a record can hold with its closing zero. Long lines give the threads more
    // chance to cut into each other; the pattern below expects exactly 179 characters.
    const std::string long_text(RECORD_PAYLOAD_SIZE - 1, 'x');
    std::vector<std::thread> writers;
    for (int t = 0; t < THREADS; ++t) {
        // The thread number is captured by value because the loop changes it while earlier threads
        // are still running. The rest is captured by reference and outlives the threads, which are
        // joined below.
        writers.emplace_back([&, t] {
            for (int i = 0; i < LINES; ++i) {
                const std::string name = "/thread/" + std::to_string(t);
                if (i % 2)
                    trace.record(TRACE_OUT, text_record(CMD_WRITE_FILE, name.c_str(), long_text.c_str()));
                else
                    trace.event("thread " + std::to_string(t) + " line " + std::to_string(i));
            }
        });
    }
    for (std::thread& w : writers) w.join();
    trace.close();
    // An entry cut or mixed with another matches none of the alternatives; the last one is for the
    // opening line. Thread numbers are matched as a single digit, which is enough for 0 to 7 but
    // not for more than ten threads.
    const std::regex line(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} )"
        R"((out code=0 name="/thread/\d" text="x{179}" \(write-file\)|# thread \d line \d+|# trace .*))");
    const std::string text = read_all(path);
    // 8 threads with 200 entries each, plus the opening line, make 1601, so a lost entry is
    // noticed even when all the others are whole.
    EXPECT_EQ(trace_entries(text).size(), static_cast<size_t>(THREADS * LINES + 1));
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        ASSERT_TRUE(std::regex_match(text.substr(start, end - start), line)) << text.substr(start, end - start);
}

// ---------------------------------------------------------------- the link's own trace

class TracedLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = make_temp_dir("ovq-trace-link");
        path = dir + "/trace";
        ASSERT_TRUE(pty.open_pair());
        ASSERT_GE(open_link_on(pty), 0);
        std::string error;
        // Started after the port is open, so that nothing from opening the link appears among the
        // entries the tests compare.
        ASSERT_TRUE(start_link_trace(path, "a test", &error)) << error;
    }
    void TearDown() override
    {
        stop_link_trace();
        close_port();
        remove_tree(dir);
    }
    // Relies on the opening line that SetUp's successful start wrote, since erasing from an empty
    // list is undefined. It may be called while the trace is still running, so entries must reach
    // the file as they are written, not only when it is closed.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> all = trace_entries(read_all(path));
        all.erase(all.begin());   // the line that opened the trace
        return all;
    }

    pty_pair pty;
    std::string dir;
    std::string path;
};

TEST_F(TracedLink, WritesEverySentAndReceivedRecordAndWhatItDrops)
{
    T_COMMAND request = text_record(CMD_READ_FILE, "/a"), reply;
    ASSERT_EQ(send_command(&request), 1);
    ASSERT_TRUE(write_record(pty.master, text_record(CMD_ACK, "/other", "late")));
    ASSERT_TRUE(write_record(pty.master, text_record(CMD_READ_LINES, "/a", "wrong code")));
    ASSERT_TRUE(write_record(pty.master, text_record(CMD_ACK, "/a", "right")));
    // The three queued records use up exactly the three attempts: the first fails on its name, the
    // second on its code, and the third is the answer.
    ASSERT_EQ(recv_command_safer(&reply, CMD_ACK, "/a", 3), 1);

    // A reply that came too late is still on the line at the next request.
    ASSERT_TRUE(write_record(pty.master, value_record(CMD_ACK, "/late", 5)));
    ASSERT_TRUE(write_record(pty.master, value_record(CMD_ACK, "/late", 6)));
    // Gives both late records time to cross the pseudo-terminal, so that send_command finds them
    // waiting and discards them before it writes.
    usleep(50 * 1000);
    request = text_record(CMD_WRITE_FILE, "/b", "new");
    ASSERT_EQ(send_command(&request), 1);
    // Half a record, then silence; then nothing at all.
    T_COMMAND half = text_record(CMD_ACK, "/b");
    unsigned char wire[RECORD_SIZE];
    record_to_wire(&half, wire);
    ASSERT_EQ(write(pty.master, wire, 100), 100);
    // The first attempt gets 100 of 444 bytes and the second gets none. The fragment must be
    // dropped in between, or the next record would lose its first 344 bytes to completing it.
    EXPECT_EQ(recv_command_safe(&reply, "/b", 2), 0);

    // Records the library's callers read themselves are traced too.
    ASSERT_TRUE(write_record(pty.master, text_record(CMD_READ_LINES, "/c", "line\n")));
    // Read without any filter on name or code, so the entry carries no note.
    ASSERT_EQ(recv_command(&reply), 1);

    const std::vector<std::string> expected = {
        "out code=1 name=\"/a\" text=\"\" (read-file)",
        "in code=2 name=\"/other\" text=\"late\" (ack) [dropped: another name awaited]",
        "in code=19 name=\"/a\" text=\"wrong code\" (read-lines) [dropped: code 2 awaited]",
        "in code=2 name=\"/a\" text=\"right\" (ack)",
        "in code=2 name=\"/late\" value=5 (ack) [stale: discarded before sending]",
        "in code=2 name=\"/late\" value=6 (ack) [stale: discarded before sending]",
        "out code=0 name=\"/b\" text=\"new\" (write-file)",
        "# partial record of 100 bytes dropped after silence",
        // The link's diagnostics of the two waits that ran out, as events.
        "# diagnostic: serial_link::protocol::recv_command 444 bytes expected, 100 bytes read",
        "# diagnostic: serial_link::protocol::recv_command 444 bytes expected, 0 bytes read",
        "# no record named \"/b\" within 2 attempts",
        "in code=19 name=\"/c\" text=\"line\\n\" (read-lines)",
    };
    // Compares the whole list, so a missing, extra or misplaced entry fails too.
    EXPECT_EQ(entries(), expected);
}

TEST_F(TracedLink, PasswordsAreNeverWrittenAndAStoppedTraceWritesNothing)
{
    T_COMMAND login = text_record(CMD_LOGIN, "/dorvax/users/anna", PASSWORD);
    ASSERT_EQ(send_command(&login), 1);
    // The reply's name is an account's path, but its payload is a number, so the level 4 is
    // written openly.
    ASSERT_TRUE(write_record(pty.master, value_record(CMD_ACK, "/dorvax/users/anna", 4)));
    T_COMMAND reply;
    ASSERT_EQ(recv_command_safe(&reply, "/dorvax/users/anna", 1), 1);
    stop_link_trace();
    EXPECT_EQ(active_link_trace(), nullptr);
    T_COMMAND after = text_record(CMD_READ_FILE, "/after");
    // Sending must still work with no trace active, and the record must not turn up in the file.
    ASSERT_EQ(send_command(&after), 1);

    const std::vector<std::string> expected = {
        "out code=12 name=\"/dorvax/users/anna\" text=*** (login)",
        "in code=2 name=\"/dorvax/users/anna\" value=4 (ack)",
    };
    EXPECT_EQ(entries(), expected);
    // Searches the raw file, opening line included, which entries() leaves out.
    EXPECT_EQ(read_all(path).find("Zebra"), std::string::npos);
}

}   // namespace

// The transactions against a scripted peer on a pty: what each request looks
// like on the line and how replies and their absence come out.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pty_peer.h"
#include "serial-link/comport.h"
#include "serial-link/transactions.h"

namespace {

// Runs the device_ functions over a pty whose other end is answered by a scripted peer. For each
// request the peer calls answer(), which looks in the files and lines maps and returns the records
// to send back, possibly none. The tests check what a call returns and, through last_request(),
// the record that went over the line. Setup fills the maps before it creates the peer, since the
// callback reads them through this fixture.
class Transactions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.open_pair());
        ASSERT_GE(open_link_on(pty), 0);
        // The trailing blank and line end let the tests tell a raw read from a trimmed one.
        files["/dorvax/settings/1/gain"] = "12 \r\n";
        files["/tmp/empty"] = "";
        lines["/dorvax/service_notes"] = {"first\n", "second\n"};
        lines["/tmp/nothing"] = {};
        peer.reset(new scripted_peer(pty.master, [this](const T_COMMAND& r, int) { return answer(r); }));
    }
    // The peer is stopped first, while the port and the maps it answers from still exist.
    void TearDown() override
    {
        peer->stop();
        close_port();
    }

    // A small stand-in for the device's agent.
    std::vector<T_COMMAND> answer(const T_COMMAND& r)
    {
        std::string name = r.name;
        switch (r.code) {
        case CMD_READ_FILE:
            // A reply that repeats the request's code instead of CMD_ACK means failure. Asking
            // count() first keeps files[name] from creating an empty entry for an unknown name.
            if (!files.count(name)) return {text_record(CMD_READ_FILE, r.name)};
            return {text_record(CMD_ACK, r.name, files[name].c_str())};
        case CMD_WRITE_FILE:
            // Refused: replies of another code, enough to use up every attempt at once.
            if (name.rfind("/readonly/", 0) == 0)
                return std::vector<T_COMMAND>(RECV_ATTEMPTS, text_record(CMD_WRITE_FILE, r.name));
            // Stored, so that a later read of the same name returns what was written.
            files[name] = r.payload;
            return {text_record(CMD_ACK, r.name)};
        case CMD_MESSAGE:
        case CMD_RUN_COMMAND:
        case CMD_APPEND_LINE:
        case CMD_CREATE_ACCOUNT:
        case CMD_SET_LEVEL: return {text_record(CMD_ACK, r.name)};
        case CMD_LOGIN:
            // The acknowledgement carries the account's level as a number, here 4.
            if (strcmp(r.payload, "secret") == 0) return {value_record(CMD_ACK, r.name, 4)};
            return {text_record(CMD_LOGIN, r.name)};
        case CMD_READ_LINES: {
            std::vector<T_COMMAND> out;
            if (name == "/tmp/endless") {
                // More lines than the reader accepts, so that 300 of them and the final
                // acknowledgement are still to come when it stops.
                for (int i = 0; i < MAX_READ_LINES + 300; ++i)
                    out.push_back(text_record(CMD_READ_LINES, r.name, "x\n"));
                out.push_back(text_record(CMD_ACK, r.name));
                return out;
            }
            // Each line travels as a record of its own and CMD_ACK ends the series; an empty list
            // is the CMD_ACK alone, which the reader counts as 0 lines.
            for (const std::string& line : lines[name])
                out.push_back(text_record(CMD_READ_LINES, r.name, line.c_str()));
            out.push_back(text_record(CMD_ACK, r.name));
            return out;
        }
        }
        return {};
    }

    T_COMMAND last_request()
    {
        std::vector<T_COMMAND> seen = peer->requests();
        // An ASSERT cannot be used in a function that returns a value, so the empty case is
        // reported here and then answered with a blank record, as back() needs an element.
        EXPECT_FALSE(seen.empty());
        return seen.empty() ? T_COMMAND() : seen.back();
    }

    pty_pair pty;
    std::map<std::string, std::string> files;
    std::map<std::string, std::vector<std::string>> lines;
    // Declared last and therefore destroyed first, before the maps its callback uses.
    std::unique_ptr<scripted_peer> peer;
};

TEST_F(Transactions, ReadAndWriteFiles)
{
    T_COMMAND reply;
    ASSERT_TRUE(device_read_file("/dorvax/settings/1/gain", &reply));
    // device_read_file hands over the payload as it came, while device_read_text below trims the
    // same content to "12".
    EXPECT_STREQ(reply.payload, "12 \r\n");
    T_COMMAND req = last_request();
    EXPECT_EQ(req.code, CMD_READ_FILE);
    EXPECT_EQ(req.is_text, 1);

    char text[60];
    ASSERT_TRUE(device_read_text("/dorvax/settings/1/gain", text, sizeof text));
    EXPECT_STREQ(text, "12");
    // An empty file is a success. The text is "" after a failed read too, so only the return value
    // tells the two apart.
    ASSERT_TRUE(device_read_text("/tmp/empty", text, sizeof text));
    EXPECT_STREQ(text, "");
    // Not readable: the device answers with another code, and that is a failure at once.
    EXPECT_FALSE(device_read_text("/no/such/file", text, sizeof text));
    EXPECT_STREQ(text, "");

    ASSERT_TRUE(device_write_file("/dorvax/settings/2/gain", "7"));
    req = last_request();
    EXPECT_EQ(req.code, CMD_WRITE_FILE);
    EXPECT_STREQ(req.payload, "7");
    // Two bytes are just enough for "7" and its terminating zero.
    ASSERT_TRUE(device_read_text("/dorvax/settings/2/gain", text, 2));   // cut to the buffer
    EXPECT_STREQ(text, "7");
    EXPECT_FALSE(device_write_file("/readonly/x", "1")) << "only code 2 acknowledges a write";

    EXPECT_TRUE(device_send_message("/dorvax/settings/3/gain", "permission denied writing setting gain\n"));
    EXPECT_EQ(last_request().code, CMD_MESSAGE);
}

TEST_F(Transactions, CommandsLinesAndAccounts)
{
    EXPECT_TRUE(device_run_command("SETPRESET", "/dorvax/scripts/set_preset 3"));
    T_COMMAND req = last_request();
    EXPECT_EQ(req.code, CMD_RUN_COMMAND);
    EXPECT_STREQ(req.name, "SETPRESET");
    EXPECT_STREQ(req.payload, "/dorvax/scripts/set_preset 3");

    std::vector<std::string> got;
    EXPECT_EQ(device_read_lines("/dorvax/service_notes", [&](const char* l) { got.push_back(l); }), 2);
    EXPECT_EQ(got, (std::vector<std::string>{"first\n", "second\n"}));
    // With no lines the callback must not run at all; running it fails the test.
    EXPECT_EQ(device_read_lines("/tmp/nothing", [&](const char*) { ADD_FAILURE(); }), 0);
    EXPECT_TRUE(device_append_line("/dorvax/service_notes", "third\n"));
    EXPECT_EQ(last_request().code, CMD_APPEND_LINE);

    int level = -1;
    // Captures what the four account calls print, so that it can be searched for the passwords
    // afterwards. Both a refused and an accepted login are included.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(device_login("/dorvax/users/anna", "wrong-pass", &level));
    EXPECT_TRUE(device_login("/dorvax/users/anna", "secret", &level));
    EXPECT_TRUE(device_create_account("/dorvax/users/bob", "hunter2"));
    EXPECT_TRUE(device_set_account_level("/dorvax/users/bob", 4));
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(level, 4);
    req = last_request();
    EXPECT_EQ(req.code, CMD_SET_LEVEL);
    // The level travels as a number in value, not as text.
    EXPECT_EQ(req.is_text, 0);
    EXPECT_EQ(req.value, 4);
    for (const char* secret : {"wrong-pass", "secret", "hunter2"})
        EXPECT_EQ(printed.find(secret), std::string::npos) << "a password was printed";
}

TEST_F(Transactions, LineReadStopsAtItsLimit)
{
    int n = device_read_lines("/tmp/endless", [](const char*) {});
    EXPECT_EQ(n, MAX_READ_LINES);
    // The rest of that series, still arriving, does not disturb the next exchange.
    char text[60];
    EXPECT_TRUE(device_read_text("/dorvax/settings/1/gain", text, sizeof text));
    EXPECT_STREQ(text, "12");
}

TEST_F(Transactions, LinkIsFreeInCallbacksAndReentrantForItsHolder)
{
    std::vector<std::string> values;
    device_read_lines("/dorvax/service_notes", [&](const char*) {
        // A successful TryWait takes the line, so the Post after it has to give it back before the
        // read below.
        EXPECT_EQ(COMPORT.TryWait(), LINK_SEMA_NO_ERROR) << "the line is released before the lines are handed out";
        COMPORT.Post();
        char text[60];
        EXPECT_TRUE(device_read_text("/dorvax/settings/1/gain", text, sizeof text));
        values.push_back(text);
    });
    EXPECT_EQ(values.size(), 2u);

    // A caller that holds the line for two transactions in a row.
    {
        // The transactions inside this block run although the line is already taken, and they must
        // not release it when they finish. Only the end of the block does that.
        comport_lock hold;
        EXPECT_EQ(COMPORT.TryWait(), LINK_SEMA_BUSY);
        EXPECT_TRUE(device_run_command("SYSTEMCALL_TEMPTIME", "date +%Y/%m/%d-%H:%M:%S > /tmp/datestring"));
        char text[60];
        EXPECT_TRUE(device_read_text("/dorvax/settings/1/gain", text, sizeof text));
        EXPECT_EQ(COMPORT.TryWait(), LINK_SEMA_BUSY) << "still held by the caller";
    }
    // Takes the count from 1 to 0; the first Post restores it to 1 and the second is refused.
    EXPECT_EQ(COMPORT.TryWait(), LINK_SEMA_NO_ERROR);
    EXPECT_EQ(COMPORT.Post(), LINK_SEMA_NO_ERROR);
    EXPECT_EQ(COMPORT.Post(), LINK_SEMA_OVERFLOW) << "the count never exceeds 1";
}

}   // namespace

// The repeated file exchanges against a scripted peer that loses replies:
// how many requests go out, and what each outcome means.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pty_peer.h"
#include "serial-link/file_exchange.h"

namespace {

const char PATH[] = "/dorvax/settings/4/rec_mic_level";

enum kind { READ, WRITE, MESSAGE };

struct exchange_case {
    const char* label;
    kind what;
    int lost;                // replies to PATH that never come (-1: none ever comes)
    bool loopback_answers;   // whether the device answers the link check
    bool refuses;            // answers PATH with another code instead
    file_exchange_result expected;
    int requests;   // requests for PATH on the line
};

}   // namespace

TEST(FileExchange, LostRepliesAreAskedAgainWhileTheDeviceAnswers)
{
    const exchange_case cases[] = {
        {"read, two replies lost", READ, 2, true, false, FILE_EXCHANGE_DONE, 3},
        {"read, never answered", READ, -1, true, false, FILE_EXCHANGE_UNANSWERED, FILE_EXCHANGE_TRIES},
        {"read, device gone", READ, -1, false, false, FILE_EXCHANGE_LINK_DEAD, 1},
        {"read, no such file", READ, 0, true, true, FILE_EXCHANGE_DONE, 1},
        {"write, one acknowledgement lost", WRITE, 1, true, false, FILE_EXCHANGE_DONE, 2},
        {"write, refused", WRITE, 0, true, true, FILE_EXCHANGE_REFUSED, 1},
        {"message, lost, device there", MESSAGE, 1, true, false, FILE_EXCHANGE_UNANSWERED, 1},
        {"message, device gone", MESSAGE, -1, false, false, FILE_EXCHANGE_LINK_DEAD, 1},
    };
    for (const exchange_case& c : cases) {
        SCOPED_TRACE(c.label);
        pty_pair pty;
        ASSERT_TRUE(pty.open_pair());
        ASSERT_GE(open_link_on(pty), 0);
        int seen = 0;
        scripted_peer peer(pty.master, [&](const T_COMMAND& r, int) -> std::vector<T_COMMAND> {
            if (r.code == CMD_LOOPBACK) {
                if (!c.loopback_answers) return {};
                return {value_record(CMD_LOOPBACK, r.name, r.value)};
            }
            if (std::strcmp(r.name, PATH) != 0) return {};
            ++seen;
            if (c.lost < 0 || seen <= c.lost) return {};
            // Enough records of another code to use up every attempt at once.
            if (c.refuses) return std::vector<T_COMMAND>(RECV_ATTEMPTS, text_record(r.code, r.name));
            return {text_record(CMD_ACK, r.name, r.code == CMD_READ_FILE ? "33" : "")};
        });

        T_COMMAND reply;
        file_exchange_result result = FILE_EXCHANGE_DONE;
        const unsigned long asked_before = replies_asked_again();
        switch (c.what) {
        case READ: result = device_ask_file_repeated(PATH, &reply); break;
        case WRITE: result = device_write_file_repeated(PATH, "33"); break;
        case MESSAGE: result = device_send_message_checked(PATH, "permission denied writing setting x\n"); break;
        }
        peer.stop();
        EXPECT_EQ(result, c.expected);
        int requests = 0;
        for (const T_COMMAND& r : peer.requests()) requests += std::strcmp(r.name, PATH) == 0;
        EXPECT_EQ(requests, c.requests);
        // Every request after the first is a lost reply asked again, and counted.
        EXPECT_EQ(replies_asked_again() - asked_before, static_cast<unsigned long>(c.requests - 1));
        if (c.what == READ && result == FILE_EXCHANGE_DONE) {
            EXPECT_EQ(reply.code, c.refuses ? CMD_READ_FILE : CMD_ACK);
        }
        close_port();
    }
}

// The link's diagnostics: the installed sink receives every message whole,
// and the default writes them to standard output as before.
#include <gtest/gtest.h>

#include <string>

#include "pty_peer.h"
#include "serial-link/link_diagnostics.h"

namespace {

std::string received;
int messages = 0;

void keep(const char* text)
{
    received += text;
    ++messages;
}

}   // namespace

TEST(LinkDiagnostics, GoToTheInstalledSinkOrToStandardOutput)
{
    received.clear();
    messages = 0;
    set_link_diagnostics_sink(keep);
    pty_pair pty;
    ASSERT_TRUE(pty.open_pair());
    testing::internal::CaptureStdout();
    EXPECT_EQ(open_port(-1), -1);
    ASSERT_GE(open_link_on(pty), 0);
    T_COMMAND record;
    EXPECT_EQ(recv_command(&record), 0);   // the peer says nothing
    const std::string long_text(400, 'x');
    link_diagnostic("%s %d\n", long_text.c_str(), 7);
    flush_link_diagnostics();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    set_link_diagnostics_sink(nullptr);
    close_port();

    EXPECT_EQ(received,
              "[utils] ERROR: open-port - invalid argument.\n"
              "serial_link::protocol::recv_command 444 bytes expected, 0 bytes read\n" +
                  long_text + " 7\n");
    EXPECT_EQ(messages, 3);

    testing::internal::CaptureStdout();
    EXPECT_EQ(open_port(-1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[utils] ERROR: open-port - invalid argument.\n");
    EXPECT_EQ(messages, 3) << "the sink is gone";
}

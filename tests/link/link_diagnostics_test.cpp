// The link's diagnostics: the installed sink receives every message whole,
// and the default writes them to standard output as before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_peer.h"
#include "serial-link/link_diagnostics.h"
#include "serial-link/link_trace.h"

namespace {

// Both tests share these because the sink is a plain function with no context to carry. Each test
// empties the text before installing the sink; the count is reset only in the first test, the one
// that checks it.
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
    // Capture starts before the first message, so one that went to standard output as well as to
    // the sink would fail the empty check below.
    testing::internal::CaptureStdout();
    EXPECT_EQ(open_port(-1), -1);
    ASSERT_GE(open_link_on(pty), 0);
    T_COMMAND record;
    EXPECT_EQ(recv_command(&record), 0);   // the peer says nothing
    const std::string long_text(400, 'x');
    // The formatted text is 403 characters. The count of three below (bad port, silent peer, this
    // text) shows that it reached the sink in a single call.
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

// With the link's trace open, every diagnostic is also an event of the trace,
// one line each, whatever the sink does with it.
TEST(LinkDiagnostics, AreEventsOfAnOpenTrace)
{
    // mkdtemp replaces the X characters in place, so the path has to be a writable array.
    char folder[] = "/tmp/ovq-diagnostics-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/trace";
    std::string error;
    received.clear();
    set_link_diagnostics_sink(keep);
    ASSERT_TRUE(start_link_trace(path, "a test", &error)) << error;
    // One call with two lines: the trace must split it into two events, while the sink's text
    // keeps both lines in order.
    link_diagnostic("first line\nsecond %d\n", 2);
    stop_link_trace();
    link_diagnostic("after the trace\n");
    set_link_diagnostics_sink(nullptr);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string trace = text.str();
    EXPECT_NE(trace.find(" # diagnostic: first line\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" # diagnostic: second 2\n"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("after the trace"), std::string::npos);
    EXPECT_EQ(received, "first line\nsecond 2\nafter the trace\n") << "the sink has them all";
    // rmdir removes only an empty folder, so the trace file goes first.
    std::remove(path.c_str());
    rmdir(folder);
}

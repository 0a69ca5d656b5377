// The soak's readings of the simulator's trace, /proc/stat and /proc/PID/status.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "simulator_process.h"
#include "soak_figures.h"

namespace {

// One counter reads the growing trace twice, so its totals must carry on from the first reading
// without counting a line again.
TEST(SoakTraceCounter, CountsRequestsAnswersAndDropsAsTheTraceGrows)
{
    const std::string dir = make_temp_dir("ovq-soak-test");
    const std::string path = dir + "/trace";
    trace_counter counter(path, "/proc/dsp_level");
    EXPECT_FALSE(counter.update()) << "no trace yet";

    std::ofstream trace(path);
    // Lines with and without a leading time both count; the # line does not.
    trace << "# device started\n"
             "2026-12-21T07:30:05.120 in code=4 name=\"LOOPBACKTEST\" value=7\n"
             "2026-12-21T07:30:05.121 out code=4 name=\"LOOPBACKTEST\" value=7 (loopback)\n"
             "in code=1 name=\"/proc/dsp_level\" text=\"\"\n"
             "2026-12-21T07:30:05.125 out code=2 name=\"/proc/dsp_level\" text=\"1049\" (ack) [dropped]\n"
             // A text that merely holds the note is an answer.
             "out code=2 name=\"/tmp/x\" text=\"a [dropped]\"\n"
             "in code=1 name=\"/tmp/power";   // still being written
    // The stream buffers its text, so without the flush the counter could find a shorter file.
    trace.flush();
    ASSERT_TRUE(counter.update());
    EXPECT_EQ(2, counter.requests());
    // The note after the closing quote keeps the 1049 line out of the answers, leaving the
    // loopback and /tmp/x lines.
    EXPECT_EQ(2, counter.answered());
    EXPECT_EQ(1, counter.dropped());
    EXPECT_EQ(1, counter.watched());

    // Finishes the half-written request and adds an answer marked [corrupted], which still counts
    // as answered.
    trace << "_accu\" text=\"\"\nout code=2 name=\"/tmp/power_accu\" text=\"80\" [corrupted]\n";
    trace.flush();
    ASSERT_TRUE(counter.update());
    EXPECT_EQ(3, counter.requests()) << "the line finished since counts once";
    EXPECT_EQ(3, counter.answered());
    EXPECT_EQ(1, counter.dropped());
    remove_tree(dir);
}

TEST(SoakProcFiles, StealShareAndMemoryFigures)
{
    cpu_times from, to;
    ASSERT_TRUE(cpu_times_from_stat("cpu  100 0 50 800 10 0 0 40 7 0\ncpu0 1 2 3 4\n", &from));
    EXPECT_EQ(1000u, from.total) << "guest time is inside user time already";
    EXPECT_EQ(40u, from.steal);
    // The cpu line need not come first; its first eight fields sum to 2000, against 1000 before.
    ASSERT_TRUE(cpu_times_from_stat("intr 1\ncpu  200 0 100 1500 20 0 0 180 9 0\n", &to));
    EXPECT_DOUBLE_EQ(14.0, steal_percent(from, to));   // 140 of 1000 ticks
    // Equal readings leave no ticks to divide by, and the share is then 0.
    EXPECT_DOUBLE_EQ(0.0, steal_percent(to, to));
    EXPECT_FALSE(cpu_times_from_stat("cpu0 1 2 3 4\n", &to));

    const std::string status = "Name:\tovq-soak-probe\nVmHWM:\t  120000 kB\nVmRSS:\t  104216 kB\n";
    EXPECT_EQ(104216, status_kb_from_text(status, "VmRSS"));
    EXPECT_EQ(120000, status_kb_from_text(status, "VmHWM"));
    // An absent field gives -1, which no real size can be.
    EXPECT_EQ(-1, status_kb_from_text("Name:\tzombie\n", "VmRSS"));
}

}   // namespace

// The poll cycle and the level timer, tick by tick: what each phase asks
// the device (read from the simulator's trace) and when the level is read.
#include <wx/stattext.h>

#include "frame_fixture.h"

using namespace pellitt_test;

namespace {

// The names of the requests in a piece of the trace, in order.
std::vector<std::string> requests(const std::string& trace)
{
    std::vector<std::string> names;
    size_t pos = 0;
    while ((pos = trace.find("in code=", pos)) != std::string::npos) {
        const size_t start = trace.find("name=\"", pos) + 6;
        const size_t end = trace.find('"', start);
        names.push_back(trace.substr(start, end - start));
        pos = end;
    }
    return names;
}

using names = std::vector<std::string>;

}   // namespace

TEST_F(FrameTest, EachPollPhaseAsksForItsFigures)
{
    connect(device_options(), [](device& d) { d.write("/proc/dsp_source", "1\n"); });
    stop_timers();
    run_poll_until_before(1);
    // The quick probe, then the handshake and the device time.
    const names link_check = {"LOOPBACKTEST", "LOOPBACKTEST", "LOOPBACK_FINISHED", "TIMETOTEMP", "/tmp/datestring"};
    struct phase {
        int number;
        names asked;
    } cycle[] = {
        {1, link_check},
        {2, {"/tmp/mem_info_size", "/tmp/mem_info_free"}},
        {3, {}},
        {4, {"/tmp/power_accu", "/tmp/power_batt"}},
        {5, {}},
        {6, {"/proc/dsp_source"}},
        {7, {"/dorvax/mics/current_mic"}},
        {0, {}},
        // Round two: the memory figures are known until the next connect.
        {1, link_check},
        {2, {}},
    };
    for (const phase& p : cycle) {
        SCOPED_TRACE(p.number);
        dev->mark();
        poll_tick();
        EXPECT_EQ(p.number, frame->cycle_counter);
        EXPECT_EQ(p.asked, requests(dev->since_mark()));
    }
    // The device time from the link check.
    EXPECT_EQ(10u, frame->DateText->GetLabel().size());
    EXPECT_TRUE(frame->DateText->GetLabel().StartsWith(wxT("20")));
    EXPECT_EQ(wxT(':'), frame->TimeText->GetLabel()[2]);
}

TEST_F(FrameTest, TheLevelIsReadEveryFifthTickOnlyWhileTheInputIsLive)
{
    struct input {
        const char* source;   // "/proc/dsp_source"
        const char* head;     // "/dorvax/mics/current_mic"
        bool live;
    } cases[] = {
        {"1", "a", true},    // line input: always live
        {"0", "l", true},    // microphone with a head fitted
        {"0", "a", false},   // microphone without a head
    };
    for (const input& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.head);
        connect(device_options(), [&](device& d) {
            d.write("/proc/dsp_source", std::string(c.source) + "\n");
            d.write("/dorvax/mics/current_mic", std::string(c.head) + "\n");
            d.write("/proc/dsp_level", "32767\n");
        });
        stop_timers();
        run_poll_until_before(6);
        poll_tick();   // input detection
        EXPECT_EQ(c.live, frame->input_live);

        dev->mark();
        for (int tick = 0; tick < 10; ++tick) level_tick();
        const int reads = count_occurrences(dev->since_mark(), "in code=1 name=\"/proc/dsp_level\"");
        EXPECT_EQ(c.live ? 2 : 0, reads);
        EXPECT_EQ(c.live ? 0.0f : -120.0f, frame->target_level) << "32767 is full scale";

        drop_device();
    }
}

TEST_F(FrameTest, AReadingOfZeroLeavesTheTarget)
{
    connect(device_options(), [](device& d) {
        d.write("/proc/dsp_source", "1\n");
        d.write("/proc/dsp_level", "3277\n");   // -20 dB
    });
    stop_timers();
    run_poll_until_before(6);
    poll_tick();
    ASSERT_TRUE(frame->input_live);
    for (int tick = 0; tick < 5; ++tick) level_tick();
    EXPECT_NEAR(-20.0f, frame->target_level, 0.01f);
    dev->write("/proc/dsp_level", "0\n");
    for (int tick = 0; tick < 5; ++tick) level_tick();
    EXPECT_NEAR(-20.0f, frame->target_level, 0.01f);

    toggle_connect(frame, false);
    level_tick();
    EXPECT_EQ(-120.0f, frame->target_level) << "disconnected, the meter falls to its floor";
}

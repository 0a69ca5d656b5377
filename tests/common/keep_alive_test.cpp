// The keep-alive both programs share, against a scripted device on a pty
// that leaves chosen loopback records (or every request, once it falls
// silent) unanswered: what each step sends, how long it waits (the receive
// attempts in the link's own trace), and what it concludes.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/tglbtn.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/device_session.h"
#include "file_text.h"
#include "gui_test.h"
#include "pty_peer.h"
#include "serial-link/device_paths.h"
#include "serial-link/link_trace.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "simulator_process.h"

namespace {

// A device that answers loopback records but those whose number (counted
// from 1) is in `unanswered`, the handshake's closing message, the date line
// unless `no_date_line`, and the date; and nothing at all once `silent`.
struct scripted_device {
    std::set<int> unanswered;
    bool no_date_line = false;
    std::atomic<bool> silent{false};
    std::atomic<int> loopbacks{0};

    std::vector<T_COMMAND> reply(const T_COMMAND& r)
    {
        if (silent) return {};
        if (r.code == CMD_LOOPBACK) {
            if (unanswered.count(++loopbacks)) return {};
            return {value_record(CMD_LOOPBACK, r.name, r.value)};
        }
        const std::string name = r.name;
        if (name == LOOPBACK_FINISHED_NAME) return {text_record(CMD_ACK, r.name)};
        if (name == DEVICE_TAG_KEEPALIVE_ADMIN) {
            if (no_date_line) return {};
            return {text_record(CMD_ACK, r.name)};
        }
        if (name == DEVICE_DATE_FILE) return {text_record(CMD_ACK, r.name, "2026/12/21-10:00:00\n")};
        return {};
    }
};

int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size())) ++n;
    return n;
}

// The names of the requests the device received from index `from` on.
std::vector<std::string> names_since(scripted_peer& peer, size_t from)
{
    std::vector<std::string> names;
    const std::vector<T_COMMAND> all = peer.requests();
    for (size_t i = from; i < all.size(); ++i) names.push_back(all[i].name);
    return names;
}

// The keep-alive against a scripted device, with the link's trace open.
class KeepAlive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.open_pair());
        ASSERT_GE(open_link_on(pty), 0);
        dir = make_temp_dir("ovq-keep-alive");
        std::string error;
        ASSERT_TRUE(start_link_trace(dir + "/trace", "a test", &error)) << error;
        frame = new wxFrame(nullptr, wxID_ANY, wxT("keep-alive"));
        auto* chooser = new wxChoice(frame, wxID_ANY);
        auto* button = new wxToggleButton(frame, wxID_ANY, wxT("Connect"), wxPoint(0, 40));
        session.reset(new device_session(chooser, button));
        peer.reset(new scripted_peer(pty.master, [this](const T_COMMAND& r, int) { return dev.reply(r); }));
    }

    void TearDown() override
    {
        peer->stop();
        session.reset();
        close_port();
        stop_link_trace();
        frame->Destroy();
        remove_tree(dir);
    }

    device_session::keep_alive_result step()
    {
        trace_mark = read_all(dir + "/trace").size();
        request_mark = peer->requests().size();
        time_read = false;
        return session->keep_alive(DEVICE_TAG_KEEPALIVE_ADMIN, &time, &time_read);
    }
    // The receive waits of the last step that ran out, with this many attempts.
    int waits_run_out(int attempts) const
    {
        const std::string t = read_all(dir + "/trace").substr(trace_mark);
        return count_of(t, " within " + std::to_string(attempts) + (attempts == 1 ? " attempt" : " attempts"));
    }
    std::vector<std::string> sent() { return names_since(*peer, request_mark); }

    pty_pair pty;
    std::string dir;
    scripted_device dev;
    std::unique_ptr<scripted_peer> peer;
    wxFrame* frame = nullptr;
    std::unique_ptr<device_session> session;
    device_time_text time;
    bool time_read = false;
    size_t trace_mark = 0;
    size_t request_mark = 0;
};

using names = std::vector<std::string>;
const names HANDSHAKE = {LOOPBACK_NAME, LOOPBACK_FINISHED_NAME};
const names ALIVE_STEP = {LOOPBACK_NAME, LOOPBACK_NAME, LOOPBACK_FINISHED_NAME, DEVICE_TAG_KEEPALIVE_ADMIN,
                          DEVICE_DATE_FILE};

}   // namespace

TEST_F(KeepAlive, ADeviceThatFallsSilentCostsOneAttemptThenTheQuickProbes)
{
    EXPECT_EQ(device_session::LINK_ALIVE, step());
    EXPECT_EQ(ALIVE_STEP, sent()) << "the quick probe, then the handshake and the date";
    EXPECT_TRUE(time_read);
    EXPECT_EQ(wxT("2026/12/21"), time.date());

    dev.silent = true;
    // One probe given one receive attempt, no handshake after it.
    EXPECT_EQ(device_session::LINK_IN_DOUBT, step());
    EXPECT_EQ(names{LOOPBACK_NAME}, sent());
    EXPECT_EQ(1, waits_run_out(1));
    EXPECT_EQ(0, waits_run_out(RECV_ATTEMPTS)) << "never the handshake's wait";
    EXPECT_FALSE(time_read);
    // The quick probes, each one attempt: none answered, the link is gone.
    EXPECT_EQ(device_session::LINK_LOST, step());
    EXPECT_EQ(names(LINK_CHECK_PROBES, LOOPBACK_NAME), sent());
    EXPECT_EQ(LINK_CHECK_PROBES, waits_run_out(1));
    EXPECT_EQ(0, waits_run_out(RECV_ATTEMPTS));
}

TEST_F(KeepAlive, AnAnsweredProbeStartsTheCountOfUnansweredChecksAgain)
{
    // A lossy line: the first probe, then the handshakes of the next three
    // steps go unanswered (loopbacks 1, 3, 5, 7: each step after one in
    // doubt first asks the quick probes, loopbacks 2, 4, 6, which answer).
    dev.unanswered = {1, 3, 5, 7};
    for (int tick = 1; tick <= 4; ++tick)
        EXPECT_EQ(device_session::LINK_IN_DOUBT, step()) << "tick " << tick << ": the probe before it was answered";
    EXPECT_EQ(device_session::LINK_ALIVE, step());
    EXPECT_TRUE(time_read);
    EXPECT_EQ(ALIVE_STEP, sent()) << "back to one probe before the handshake";
}

TEST_F(KeepAlive, AnUnansweredHandshakeOrDateLineIsDoubtAndTheNextStepAsksTheProbes)
{
    struct loss {
        const char* what;
        std::set<int> unanswered;   // loopback records
        bool no_date_line;
        names first;   // what the first step sends
    } cases[] = {
        {"handshake", {2}, false, {LOOPBACK_NAME, LOOPBACK_NAME}},
        {"date line", {}, true, {LOOPBACK_NAME, LOOPBACK_NAME, LOOPBACK_FINISHED_NAME, DEVICE_TAG_KEEPALIVE_ADMIN}},
    };
    for (const loss& c : cases) {
        SCOPED_TRACE(c.what);
        dev.unanswered = c.unanswered;
        dev.no_date_line = c.no_date_line;
        dev.loopbacks = 0;
        EXPECT_EQ(device_session::LINK_IN_DOUBT, step());
        EXPECT_EQ(c.first, sent());
        EXPECT_FALSE(time_read);
        dev.no_date_line = false;
        // The next step: one quick probe answered, then the handshake (no
        // second probe) and the date.
        EXPECT_EQ(device_session::LINK_ALIVE, step());
        names expected = {LOOPBACK_NAME};
        expected.insert(expected.end(), HANDSHAKE.begin(), HANDSHAKE.end());
        expected.insert(expected.end(), {DEVICE_TAG_KEEPALIVE_ADMIN, DEVICE_DATE_FILE});
        EXPECT_EQ(expected, sent());
        EXPECT_TRUE(time_read);
    }
}

// The real simulator on a line that is slow (every reply late) or loses a
// tenth of its replies: the device answers, so the keep-alive may doubt a
// step but never takes the link for lost.
TEST(KeepAliveOnTheLine, ASlowOrLossyLineIsNeverTakenForLost)
{
    gui_test::set_test_time_limit(150);
    struct line {
        const char* faults;
        int steps;
        bool losses;   // replies were dropped, loopback answers among them
    } lines[] = {{"delay=20", 10, false}, {"drop=0.1", 25, true}};
    for (const line& l : lines) {
        SCOPED_TRACE(l.faults);
        const std::string dir = make_temp_dir("ovq-keep-alive-line");
        simulator_options options;
        options.faults = l.faults;
        options.trace_file = dir + "/device-trace";
        simulator_process sim;
        ASSERT_TRUE(sim.start(options));
        ASSERT_GE(open_port_at(sim.port_path()), 0);
        // The connect's handshake may lose its reply as any other.
        bool linked = false;
        for (int attempt = 0; attempt < 5 && !linked; ++attempt) linked = establish_link() != 0;
        ASSERT_TRUE(linked);

        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("keep-alive"));
        {
            device_session session(new wxChoice(frame, wxID_ANY),
                                   new wxToggleButton(frame, wxID_ANY, wxT("Connect"), wxPoint(0, 40)));
            int alive = 0;
            for (int step = 0; step < l.steps; ++step) {
                device_time_text time;
                bool time_read = false;
                const device_session::keep_alive_result result =
                    session.keep_alive(DEVICE_TAG_KEEPALIVE_ADMIN, &time, &time_read);
                ASSERT_NE(device_session::LINK_LOST, result) << "step " << step;
                if (result == device_session::LINK_ALIVE) ++alive;
            }
            EXPECT_GT(alive, l.steps / 2);
        }
        close_port();
        frame->Destroy();
        sim.stop();
        const std::string t = read_all(options.trace_file);
        EXPECT_EQ(l.losses, count_of(t, "(loopback) [dropped]") > 0) << "the line lost loopback answers";
        remove_tree(dir);
    }
}

// The keep-alive both programs share, against a scripted device on a pty
// that leaves chosen handshakes unanswered while it answers the quick probes
// in between: an answered probe proves the device is there.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/tglbtn.h>

#include <memory>
#include <set>
#include <string>

#include "common/device_session.h"
#include "pty_peer.h"
#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"

namespace {

// Answers loopback records but those whose number (counted from 1) is in
// `unanswered`, the handshake's closing message, the date line and the date.
std::vector<T_COMMAND> device_reply(const T_COMMAND& r, int* loopbacks, const std::set<int>& unanswered)
{
    if (r.code == CMD_LOOPBACK) {
        if (unanswered.count(++*loopbacks)) return {};
        return {value_record(CMD_LOOPBACK, r.name, r.value)};
    }
    if (std::string(r.name) == LOOPBACK_FINISHED_NAME) return {text_record(CMD_ACK, r.name)};
    if (std::string(r.name) == DEVICE_TAG_KEEPALIVE_ADMIN) return {text_record(CMD_ACK, r.name)};
    if (std::string(r.name) == DEVICE_DATE_FILE) return {text_record(CMD_ACK, r.name, "2026/12/21-10:00:00\n")};
    return {};
}

}   // namespace

TEST(KeepAlive, AnAnsweredProbeStartsTheCountOfUnansweredHandshakesAgain)
{
    pty_pair pty;
    ASSERT_TRUE(pty.open_pair());
    ASSERT_GE(open_link_on(pty), 0);
    int loopbacks = 0;
    // Every handshake of the first four ticks goes unanswered (loopbacks 1, 3,
    // 5, 7: each tick after the first probes first, loopbacks 2, 4, 6), then
    // the device answers again.
    const std::set<int> unanswered = {1, 3, 5, 7};
    scripted_peer peer(pty.master,
                       [&](const T_COMMAND& r, int) { return device_reply(r, &loopbacks, unanswered); });

    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("keep-alive"));
    auto* chooser = new wxChoice(frame, wxID_ANY);
    auto* button = new wxToggleButton(frame, wxID_ANY, wxT("Connect"), wxPoint(0, 40));
    {
        device_session session(chooser, button);
        device_time_text time;
        bool time_read = false;
        for (int tick = 1; tick <= 4; ++tick)
            EXPECT_EQ(session.keep_alive(DEVICE_TAG_KEEPALIVE_ADMIN, &time, &time_read),
                      device_session::LINK_IN_DOUBT)
                << "tick " << tick << ": the probe before it was answered";
        EXPECT_EQ(session.keep_alive(DEVICE_TAG_KEEPALIVE_ADMIN, &time, &time_read), device_session::LINK_ALIVE);
        EXPECT_TRUE(time_read);

        // A device that leaves the probe unanswered too is gone.
        peer.stop();
        EXPECT_EQ(session.keep_alive(DEVICE_TAG_KEEPALIVE_ADMIN, &time, &time_read), device_session::LINK_IN_DOUBT);
        EXPECT_EQ(session.keep_alive(DEVICE_TAG_KEEPALIVE_ADMIN, &time, &time_read), device_session::LINK_LOST);
    }
    close_port();
    frame->Destroy();
}

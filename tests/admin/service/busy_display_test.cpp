// What the user sees while a blocking exchange runs: the labels and disabled
// looks that say work is under way are on the screen before the exchange
// starts, as a second X connection grabs it while the window's thread waits
// for the device.
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <signal.h>

#include <functional>

#include "FirmwareUpdateDlg.h"
#include "common/draw_now.h"
#include "screen_watch.h"
#include "service_fixture.h"

using namespace service_test;

namespace {

using BusyDisplayTest = ServiceTest;

struct busy_case {
    const char* what;
    std::function<wxWindow*()> watched;    // the part of the window to look at
    std::function<void(bool)> show_busy;   // puts it into its busy look (true) or back
    std::function<void()> run;             // the blocking command
};

TEST_F(BusyDisplayTest, WorkUnderWayIsOnScreenWhileTheDeviceIsAsked)
{
    screen_watch watch;
    ASSERT_TRUE(watch.ok()) << "no X connection for grabbing";
    wxToggleButton* connect_button = frame->ConnectButton;
    FirmwareUpdateDlg* firmware = frame->FirmwareUpdate;

    const busy_case cases[] = {
        {"load from device: \"Busy\" on the disabled connect button",
         [&] { return static_cast<wxWindow*>(connect_button); },
         [&](bool busy) {
             connect_button->SetLabel(busy ? "Busy" : "Disconnect");
             connect_button->Enable(!busy);
         },
         [&] { gui_test::menu_command(frame, VarnockFrm::ID_MNU_LOAD_FROM_DEVICE); }},
        {"firmware window: \"Getting settings from device\", all its buttons disabled",
         [&] {
             gui_test::menu_command(frame, VarnockFrm::ID_MNU_UPDATE_FIRMWARE);
             EXPECT_TRUE(gui_test::wait_shown(firmware));
             return static_cast<wxWindow*>(firmware->WxPanel2);
         },
         [&](bool busy) {
             firmware->FWSaveButton->SetLabel(busy ? "Getting settings from device" : "Save settings from device");
             for (wxButton* b : {firmware->FWUpdateBtn, firmware->FWSaveButton, firmware->FWCancelBtn})
                 b->Enable(!busy);
         },
         [&] { gui_test::click(firmware->FWSaveButton); }},
        {"connect to a device that does not answer: \"Waiting for device\"",
         [&] {
             firmware->Hide();
             press_connect_button();   // disconnect first
             EXPECT_FALSE(frame->connected);
             return static_cast<wxWindow*>(connect_button);
         },
         [&](bool busy) {
             connect_button->SetValue(busy);
             connect_button->SetLabel(busy ? "Waiting for device" : "Connect");
         },
         [&] {
             kill(simulator_.pid(), SIGSTOP);
             press_connect_button();
             kill(simulator_.pid(), SIGCONT);
         }},
    };
    for (const busy_case& c : cases) {
        SCOPED_TRACE(c.what);
        wxWindow* watched = c.watched();
        c.show_busy(true);
        const screen_picture busy_look = watch.settled_picture(watched);
        c.show_busy(false);
        const screen_picture idle_look = watch.settled_picture(watched);
        ASSERT_FALSE(busy_look.empty());
        ASSERT_FALSE(screen_watch::looks_like(busy_look, idle_look))
            << "the busy look cannot be told from the idle one";

        watch.start(watched, busy_look);
        c.run();
        watch.stop();
        EXPECT_GT(watch.matches(), 0) << "not on screen in any of " << watch.pictures()
                                      << " pictures taken while the device was asked";
        gui_test::pump_events();
    }
}

// Drawing before an exchange handles nothing else: a timer due meanwhile
// (a keep-alive would take the line) waits for the event loop.
TEST_F(BusyDisplayTest, DrawingNowRunsNoTimer)
{
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    timer.Start(1);
    wxMilliSleep(20);   // due several times over
    frame->ConnectButton->SetLabel("Busy");
    draw_now(frame->ConnectButton);
    EXPECT_EQ(0, ticks);
    timer.Stop();
}

}   // namespace

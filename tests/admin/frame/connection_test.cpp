// The connection lifecycle of the main window against the real simulator:
// port detection, connect and the login window, the keep-alive, the lost
// link, a failed handshake, disconnect, closing, the remembered port.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <signal.h>

#include <cerrno>
#include <cstring>

#include "AuthDialog.h"
#include "common/ovq_cfg.h"
#include "common/permission_tip.h"
#include "frame_fixture.h"
#include "refused_port.h"
#include "serial-link/serial_port.h"

using namespace frame_test;
using gui_test::prompts;
using gui_test::wait_until;

namespace {

bool connect_button_is(VarnockFrm* frame, const wxString& label, bool pressed)
{
    return frame->ConnectButton->GetLabel() == label && frame->ConnectButton->GetValue() == pressed;
}

int lost_messages()
{
    int n = 0;
    for (const auto& m : prompts().messages())
        if (m.message == wxT("Connection to device lost") && m.caption == wxT("Communication error") &&
            (m.style & wxICON_WARNING) && (m.style & wxOK))
            ++n;
    return n;
}

}   // namespace

TEST_F(FrameTest, PortChooserFollowsTheDevicesWhileNotConnected)
{
    // No device: the single item "no device found".
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("no device found"); }, 3));
    EXPECT_EQ(1u, frame->PortChoice->GetCount());

    // A device appears: listed within about a second of port detection.
    auto device = start_device();
    ASSERT_TRUE(device);
    EXPECT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("COM1"); }, 2.5));
    EXPECT_EQ(1u, frame->PortChoice->GetCount());

    // A second one: "COM1", "COM2".
    auto second = start_device();
    ASSERT_TRUE(second);
    EXPECT_TRUE(wait_until([&] { return frame->PortChoice->GetCount() == 2u; }, 2.5));
    EXPECT_EQ(wxT("COM2"), frame->PortChoice->GetString(1));

    // Both gone (pulled cables): "no device found" again.
    pull_cable(*device);
    pull_cable(*second);
    EXPECT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("no device found"); }, 2.5));
}

TEST_F(FrameTest, ConnectShowsLoginKeepAliveKeepsLevelDisconnectDrops)
{
    auto device = start_device(std::string(), write_accounts("admin 4 demo-admin-pw\n"));
    ASSERT_TRUE(device);
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("COM1"); }, 2.5));

    toggle_connect(frame, true);
    EXPECT_TRUE(connect_button_is(frame, wxT("Disconnect"), true));
    EXPECT_TRUE(frame->connected);
    EXPECT_EQ(AUTH_LEVEL_LINKED, auth_level);
    EXPECT_NE(HW_TYPE_NO_DEVICE, frame->hw_type);
    EXPECT_TRUE(frame->PollTimer->IsRunning());
    ASSERT_TRUE(frame->AuthDlg);
    EXPECT_TRUE(gui_test::wait_shown(frame->AuthDlg));
    EXPECT_EQ(frame->PortChoice->GetSelection(), get_default_port());

    // Log in through the login window.
    frame->AuthDlg->username->SetValue(wxT("admin"));
    frame->AuthDlg->password->SetValue(wxT("demo-admin-pw"));
    gui_test::click(frame->AuthDlg->auth_btn);
    EXPECT_EQ(4, auth_level);
    EXPECT_TRUE(wait_until([&] { return !frame->AuthDlg->IsShown(); }, 2));

    // Keep-alive ticks show the device time and leave the level alone.
    frame->DeviceTimeString->SetLabel(wxT("Device Time"));
    EXPECT_TRUE(wait_until([&] { return frame->DeviceTimeString->GetLabel().StartsWith(wxT("Device time: 20")); }, 3));
    EXPECT_EQ(4, auth_level);
    EXPECT_TRUE(frame->connected);

    // While connected the port list is never rebuilt, whatever appears.
    auto other = start_device();
    ASSERT_TRUE(other);
    gui_test::pump_for(1.3);
    EXPECT_EQ(1u, frame->PortChoice->GetCount());

    // Disconnect: released, "Connect", level 6, keep-alive stopped.
    toggle_connect(frame, false);
    EXPECT_TRUE(connect_button_is(frame, wxT("Connect"), false));
    EXPECT_FALSE(frame->connected);
    EXPECT_EQ(AUTH_LEVEL_NO_LINK, auth_level);
    EXPECT_EQ(HW_TYPE_NO_DEVICE, frame->hw_type);
    EXPECT_FALSE(frame->PollTimer->IsRunning());
    EXPECT_FALSE(port_is_open());
    EXPECT_TRUE(prompts().messages().empty());

    // Not connected any more: the second device shows up.
    EXPECT_TRUE(wait_until([&] { return frame->PortChoice->GetCount() == 2u; }, 2.5));
}

TEST_F(FrameTest, LostLinkGivesExactlyOneMessageAndTheDisconnectedState)
{
    auto device = start_device();
    ASSERT_TRUE(device);
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("COM1"); }, 2.5));
    toggle_connect(frame, true);
    ASSERT_TRUE(frame->connected);
    ASSERT_TRUE(gui_test::wait_shown(frame->AuthDlg));

    pull_cable(*device);
    ASSERT_TRUE(wait_until([&] { return lost_messages() > 0; }, 8));
    // Further ticks would repeat it; there are none.
    gui_test::pump_for(2.5);
    EXPECT_EQ(1, lost_messages());
    EXPECT_EQ(1u, prompts().messages().size());

    EXPECT_TRUE(connect_button_is(frame, wxT("Connect"), false));
    EXPECT_FALSE(frame->connected);
    EXPECT_EQ(AUTH_LEVEL_NO_LINK, auth_level);
    EXPECT_FALSE(frame->AuthDlg->IsShown());
    EXPECT_FALSE(frame->PollTimer->IsRunning());
    EXPECT_FALSE(port_is_open());
    // Back to port detection.
    EXPECT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("no device found"); }, 2.5));
}

// A device that misses one keep-alive's reply (lost on the line, or busy
// for a moment) and then answers again keeps its link and its login.
TEST_F(FrameTest, OneUnansweredKeepAliveIsNoLostLink)
{
    auto device = start_device();
    ASSERT_TRUE(device);
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("COM1"); }, 2.5));
    toggle_connect(frame, true);
    ASSERT_TRUE(frame->connected);
    frame->PollTimer->Stop();
    const int level = auth_level;

    wxTimerEvent tick(*frame->PollTimer);
    ASSERT_EQ(kill(device->pid(), SIGSTOP), 0);
    frame->PollTimerTimer(tick);
    EXPECT_TRUE(frame->connected);
    ASSERT_EQ(kill(device->pid(), SIGCONT), 0);
    frame->PollTimerTimer(tick);
    EXPECT_TRUE(frame->connected);
    EXPECT_EQ(level, auth_level);
    EXPECT_EQ(0, lost_messages());
    EXPECT_TRUE(port_is_open());
}

TEST_F(FrameTest, FailedHandshakeReadsReconnectAndPressingAgainRetries)
{
    auto silent = start_device("silent");
    ASSERT_TRUE(silent);
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("COM1"); }, 2.5));

    toggle_connect(frame, true);
    EXPECT_TRUE(connect_button_is(frame, wxT("Reconnect"), false));
    EXPECT_FALSE(frame->connected);
    EXPECT_FALSE(port_is_open());
    EXPECT_FALSE(frame->PollTimer->IsRunning());
    EXPECT_FALSE(frame->AuthDlg->IsShown());
    EXPECT_TRUE(prompts().messages().empty());

    // The silent device goes, a working one comes on the same index: the
    // next press repeats the whole attempt and succeeds.
    pull_cable(*silent);
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("no device found"); }, 2.5));
    auto device = start_device();
    ASSERT_TRUE(device);
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("COM1"); }, 2.5));
    toggle_connect(frame, true);
    EXPECT_TRUE(connect_button_is(frame, wxT("Disconnect"), true));
    EXPECT_TRUE(frame->connected);
    toggle_connect(frame, false);
}

TEST_F(FrameTest, ConnectWithoutDeviceFailsQuietly)
{
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("no device found"); }, 3));
    toggle_connect(frame, true);
    EXPECT_TRUE(connect_button_is(frame, wxT("Connect"), false));
    EXPECT_FALSE(frame->connected);
    EXPECT_EQ(AUTH_LEVEL_NO_LINK, auth_level);
    EXPECT_TRUE(prompts().messages().empty());
}

TEST_F(FrameTest, LoginCancelDropsTheLink)
{
    auto device = start_device();
    ASSERT_TRUE(device);
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("COM1"); }, 2.5));
    toggle_connect(frame, true);
    ASSERT_TRUE(gui_test::wait_shown(frame->AuthDlg));
    gui_test::click(frame->AuthDlg->cancel_btn);
    EXPECT_TRUE(connect_button_is(frame, wxT("Connect"), false));
    EXPECT_FALSE(frame->connected);
    EXPECT_FALSE(port_is_open());
    EXPECT_EQ(AUTH_LEVEL_NO_LINK, auth_level);
}

TEST_F(FrameTest, ClosingWhileConnectedAsksNothingAndTheChosenPortIsRememberedForTheNextStart)
{
    auto first = start_device();
    ASSERT_TRUE(first);
    auto second = start_device();
    ASSERT_TRUE(second);
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetCount() == 2u; }, 2.5));
    frame->PortChoice->SetSelection(1);
    toggle_connect(frame, true);
    ASSERT_TRUE(frame->connected);

    restart_frame();
    EXPECT_TRUE(prompts().messages().empty());
    EXPECT_FALSE(port_is_open());
    EXPECT_EQ(AUTH_LEVEL_NO_LINK, auth_level);
    // The configuration file was written at the close; the new window preselects COM2.
    EXPECT_EQ(2u, frame->PortChoice->GetCount());
    EXPECT_EQ(1, frame->PortChoice->GetSelection());
    EXPECT_EQ(1, get_default_port());
}

TEST_F(FrameTest, HostTimeFollowsTheComputerClockOnlyWhenChecked)
{
    ASSERT_TRUE(frame->rtc_use_realtime->IsChecked());
    frame->rtc_hour->SetValue(frame->rtc_hour->GetValue() == 3 ? 4 : 3);
    frame->rtc_minute->SetValue(frame->rtc_minute->GetValue() == 7 ? 8 : 7);
    EXPECT_TRUE(wait_until(
        [&] {
            const wxDateTime now = wxDateTime::Now();
            return frame->rtc_hour->GetValue() == now.GetHour() && frame->rtc_minute->GetValue() == now.GetMinute();
        },
        3));

    frame->rtc_use_realtime->SetValue(false);
    const int typed_hour = (wxDateTime::Now().GetHour() + 5) % 24;
    frame->rtc_hour->SetValue(typed_hour);
    gui_test::pump_for(2.3);
    EXPECT_EQ(typed_hour, frame->rtc_hour->GetValue());
}

// Once the link ends, by the user or by a lost device, the Clock page no
// longer offers the last reading as the device's time.
TEST_F(FrameTest, DeviceTimeIsNoLongerShownAsCurrentOnceTheLinkEnds)
{
    const struct {
        const char* how;
        bool lost;
    } cases[] = {{"released by the user", false}, {"lost", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        prompts().reset();
        auto device = start_device();
        ASSERT_TRUE(device);
        frame->RefreshPortChoice(true);   // the earlier device's port is gone
        ASSERT_EQ(frame->PortChoice->GetStringSelection(), wxT("COM1"));
        toggle_connect(frame, true);
        ASSERT_TRUE(frame->connected);
        ASSERT_TRUE(
            wait_until([&] { return frame->DeviceTimeString->GetLabel().StartsWith(wxT("Device time: 20")); }, 3));
        EXPECT_TRUE(frame->DeviceTimeString->IsThisEnabled());

        if (c.lost) {
            pull_cable(*device);
            ASSERT_TRUE(wait_until([&] { return lost_messages() > 0; }, 8));
        } else {
            toggle_connect(frame, false);
        }
        ASSERT_FALSE(frame->connected);
        EXPECT_EQ(frame->DeviceTimeString->GetLabel(), wxString(wxT("Device time: ")) + NO_DEVICE_TIME);
        EXPECT_FALSE(frame->DeviceTimeString->IsThisEnabled());
        // Nothing brings the old reading back while not connected.
        gui_test::pump_for(1.2);
        EXPECT_EQ(frame->DeviceTimeString->GetLabel(), wxString(wxT("Device time: ")) + NO_DEVICE_TIME);
        if (!c.lost) pull_cable(*device);
        remove_port_links();
    }
}

// A port refused for its permissions: no message box; the reason and the fix
// on the connect button and on standard error, kept through a permission
// refresh and offline mode, and gone after a connect that opens the port.
TEST_F(FrameTest, RefusedPortIsExplainedOnTheConnectButton)
{
    auto sim = start_device();
    ASSERT_TRUE(sim);
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("COM1"); }, 3));
    const std::string advice = port_permission_advice(sim->port_path(), EACCES);
    ASSERT_EQ(advice.find("Permission denied opening " + sim->port_path()), 0u) << advice;
    {
        refused_port refused(sim->port_path());
        ASSERT_TRUE(refused.active());
        testing::internal::CaptureStderr();
        toggle_connect(frame, true);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(last_port_open_error(), EACCES);
        EXPECT_NE(err.find(advice), std::string::npos) << err;
    }
    EXPECT_TRUE(connect_button_is(frame, wxT("Connect"), false));
    EXPECT_FALSE(frame->connected);
    EXPECT_TRUE(prompts().messages().empty());
    EXPECT_TRUE(gui_test::shown_dialogs().empty());
    EXPECT_EQ(tip_of(frame->ConnectButton), wxString::FromUTF8(advice));
    frame->UpdatePermissions();
    EXPECT_EQ(tip_of(frame->ConnectButton), wxString::FromUTF8(advice));

    // Offline mode disables the button with its own reason, and gives the refusal back after.
    frame->WxMenuBar1->Check(VarnockFrm::ID_MNU_OFFLINE_MODE, true);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_OFFLINE_MODE);
    EXPECT_EQ(tip_of(frame->ConnectButton), wxT("Not in offline mode"));
    frame->WxMenuBar1->Check(VarnockFrm::ID_MNU_OFFLINE_MODE, false);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_OFFLINE_MODE);
    EXPECT_EQ(tip_of(frame->ConnectButton), wxString::FromUTF8(advice));

    toggle_connect(frame, true);
    ASSERT_TRUE(frame->connected);
    EXPECT_EQ(tip_of(frame->ConnectButton), wxT(""));
    toggle_connect(frame, false);
    EXPECT_EQ(tip_of(frame->ConnectButton), wxT(""));
}

// File > Quit closes as the close button does: the link is ended as
// "Disconnect" ends it, and only values never sent or saved are asked about.
TEST_F(FrameTest, QuitAsksOnlyAboutValuesNeverSentOrSaved)
{
    auto device = start_device();
    ASSERT_TRUE(device);
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("COM1"); }, 2.5));
    toggle_connect(frame, true);
    ASSERT_TRUE(frame->connected);
    auto closed = [this] {
        gui_test::pump_events();
        return wxTopLevelWindows.Find(frame) == nullptr;
    };

    // A value typed into the window and never sent: asked; No keeps the window and the link.
    set_value(rec_mic_level, 3, std::strcmp(current_settings[rec_mic_level][3], "33") ? "33" : "34");
    prompts().queue_message(wxNO);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_QUIT);
    ASSERT_EQ(prompts().messages().size(), 1u);
    EXPECT_EQ(prompts().last_message().caption, wxT("Quit"));
    EXPECT_TRUE(prompts().last_message().style & wxNO_DEFAULT);
    EXPECT_FALSE(closed());
    EXPECT_TRUE(frame->connected);
    EXPECT_TRUE(port_is_open());

    // Saved in a settings file: nothing to ask; the link ends as Disconnect ends it.
    const std::string folder = make_temp_dir("ovq-quit");
    const std::string file = folder + "/kept.oVq";
    prompts().queue_file(wxString::FromUTF8(file.c_str()));
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SAVE_TO_PC);
    prompts().reset();
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_QUIT);
    EXPECT_TRUE(prompts().messages().empty()) << prompts().last_message().message;
    EXPECT_TRUE(closed());
    frame = nullptr;
    EXPECT_FALSE(port_is_open());
    EXPECT_EQ(AUTH_LEVEL_NO_LINK, auth_level);
    remove_tree(folder);
}

// Closing with changed values, answered Yes, closes all the same.
TEST_F(FrameTest, ClosingWithValuesNeverSentAsksAndYesCloses)
{
    set_value(rec_mic_level, 3, std::strcmp(current_settings[rec_mic_level][3], "33") ? "33" : "34");
    prompts().queue_message(wxYES);
    frame->Close();
    gui_test::pump_events();
    ASSERT_EQ(prompts().messages().size(), 1u);
    EXPECT_NE(prompts().last_message().message.Find(wxT("neither sent to the device nor saved")), wxNOT_FOUND);
    EXPECT_EQ(wxTopLevelWindows.Find(frame), nullptr);
    frame = nullptr;
}

// A port another program holds: no message box and no "could not establish a
// link"; the connect button says that the device is in use, standard error
// too, the chooser keeps the port, and a connect after the other program let
// go works and takes the tooltip away.
TEST_F(FrameTest, PortHeldByAnotherProgramIsSaidToBeInUse)
{
    auto sim = start_device();
    ASSERT_TRUE(sim);
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("COM1"); }, 3));
    ASSERT_GE(open_port_at(sim->port_path()), 0);
    serial_port* holder = exchange_current_port(nullptr);   // held as another program would
    testing::internal::CaptureStderr();
    toggle_connect(frame, true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(last_port_open_error(), EBUSY);
    EXPECT_NE(err.find("The device is in use by another program\n"), std::string::npos) << err;
    EXPECT_TRUE(connect_button_is(frame, wxT("Connect"), false));
    EXPECT_FALSE(frame->connected);
    EXPECT_TRUE(prompts().messages().empty());
    EXPECT_TRUE(gui_test::shown_dialogs().empty());
    EXPECT_EQ(tip_of(frame->ConnectButton), wxT("The device is in use by another program"));
    EXPECT_EQ(frame->PortChoice->GetStringSelection(), wxT("COM1"));

    EXPECT_EQ(serial_port_close(holder), 0);
    toggle_connect(frame, true);
    ASSERT_TRUE(frame->connected);
    EXPECT_EQ(tip_of(frame->ConnectButton), wxT(""));
    toggle_connect(frame, false);
}

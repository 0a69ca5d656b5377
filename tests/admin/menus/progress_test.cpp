// Long transfers against the simulator: the progress window and its Cancel,
// input made while the window waits for the device, and reads that do not
// end complete.
#include <gtest/gtest.h>

#include <signal.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "common/transfer_progress.h"
#include "gui_test.h"
#include "menus_fixture.h"
#include "serial-link/protocol.h"
#include "settings/dorvax_settings.h"
#include "settings/validation.h"

namespace {

wxString label_of(transfer_progress& progress, const char* name)
{
    auto* text = gui_test::find<wxStaticText>(name, progress.window());
    return text ? text->GetLabel() : wxString();
}

// Clicks the middle of a window with the real pointer: the toolkit gets the
// click as a user's, whenever the program next reads its input.
void real_click(wxWindow* window, int x_offset = -1)
{
    const wxRect r = window->GetScreenRect();
    wxUIActionSimulator mouse;
    mouse.MouseMove(wxPoint(r.x + (x_offset >= 0 ? x_offset : r.width / 2), r.y + r.height / 2));
    mouse.MouseClick();
}

// Requests for one preset's setting files (reads: code 1; writes: code 0 or
// the refusal message, code 6) in the trace.
size_t requests(const std::string& trace, int code, int preset)
{
    const std::string what = "in code=" + std::to_string(code) + " name=\"/dorvax/settings/" + std::to_string(preset) + "/";
    size_t n = 0;
    for (size_t at = trace.find(what); at != std::string::npos; at = trace.find(what, at + 1)) ++n;
    return n;
}

class ProgressTest : public MenusTest {
protected:
    void TearDown() override
    {
        set_transfer_progress_watcher(nullptr);
        if (stopped_) kill(sim.pid(), SIGCONT);
        MenusTest::TearDown();
    }
    void freeze_device()
    {
        stopped_ = kill(sim.pid(), SIGSTOP) == 0;
    }
    // Window values that differ from the device's defaults.
    void fill_window()
    {
        set_value(presets_enabled, 0, "1");
        frame->StringSettingsToControls(-1);
        frame->SelectPreset(frame->preset_button_list[3]->button);
        set_value(rec_mic_level, 3, "42");
        set_value(preset_name, 3, "AuditName");
        frame->StringSettingsToControls(-1);
    }
    // The values of fill_window, and no report of values that never came.
    void expect_values_kept()
    {
        EXPECT_STREQ(current_settings[rec_mic_level][3], "42");
        EXPECT_STREQ(current_settings[preset_name][3], "AuditName");
        for (const gui_test::shown_dialog& d : gui_test::shown_dialogs())
            EXPECT_NE(d.class_name, wxT("ProtocolGuardDlg")) << "no report of values that never came";
    }
    // The same, still connected.
    void expect_window_kept()
    {
        expect_values_kept();
        EXPECT_EQ(frame->ConnectButton->GetLabel(), wxT("Disconnect"));
        EXPECT_TRUE(frame->IsEnabled());
    }

    // "Allow U-SW to set bitrate", on screen.
    wxCheckBox* bitrate_box()
    {
        frame->WxNotebook1->SetSelection(VarnockFrm::PAGE_USER_SOFTWARE);
        wxCheckBox* box = frame->allow_set_bitrate;
        EXPECT_TRUE(gui_test::wait_until([&] { return box->IsShownOnScreen(); }));
        gui_test::pump_for(0.3);
        return box;
    }

    bool stopped_ = false;
};

}   // namespace

// A click made on a check box while a load runs is refused as it is made and
// does nothing afterwards; the window is disabled meanwhile, the progress
// window shows how far the load is, and its Cancel alone takes input.
TEST_F(ProgressTest, ClickMadeDuringALoadNeverActsAfterIt)
{
    ASSERT_TRUE(connect_device(4, "delay=1"));
    wxCheckBox* box = bitrate_box();
    ASSERT_TRUE(box->GetValue()) << "the device's value";

    bool clicked = false;
    bool window_disabled = false;
    wxString detail, button_label;
    set_transfer_progress_watcher([&](transfer_progress& progress) {
        if (clicked || progress.position().done != 100) return;
        ASSERT_NE(progress.window(), nullptr);
        EXPECT_TRUE(progress.window()->IsShownOnScreen());
        EXPECT_FALSE(progress.window()->GetScreenRect().Intersects(box->GetScreenRect()))
            << "the click must land on the check box";
        window_disabled = !frame->IsEnabled() && progress.window()->IsEnabled();
        detail = label_of(progress, "ProgressDetail");
        button_label = frame->ConnectButton->GetLabel();
        real_click(box, 8);
        clicked = true;
    });
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_LOAD_FROM_DEVICE);
    set_transfer_progress_watcher(nullptr);
    ASSERT_TRUE(clicked);
    // Whatever the toolkit still holds is handled now.
    gui_test::pump_for(0.5);

    EXPECT_TRUE(window_disabled);
    EXPECT_EQ(detail, wxT("100 of 860 values (PRESET 1)"));
    EXPECT_EQ(button_label, wxT("Busy"));
    EXPECT_TRUE(box->GetValue()) << "the click made while busy did not act";
    EXPECT_STREQ(current_settings[allow_set_bitrate][frame->edited_preset], "1");
    EXPECT_STREQ(current_settings[allow_set_format][frame->edited_preset], "1");
    EXPECT_TRUE(frame->IsEnabled());

    // Once the load is over the same click acts.
    real_click(box, 8);
    EXPECT_TRUE(gui_test::wait_until([&] { return !box->GetValue(); }));
}

// Cancel, pressed with the real pointer, stops the load before its next
// exchange: nothing read is taken into the window, and the message says
// which presets were not read.
TEST_F(ProgressTest, CancelledLoadKeepsTheWindowAndSaysWhatWasNotRead)
{
    ASSERT_TRUE(connect_device(4, "delay=1"));
    fill_window();
    clear_trace();
    bool pressed = false;
    set_transfer_progress_watcher([&](transfer_progress& progress) {
        if (pressed || progress.position().done != 3 * NUM_SETTINGS + 5) return;
        real_click(gui_test::find_named("ProgressCancel", progress.window()));
        pressed = true;
    });
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_LOAD_FROM_DEVICE);
    ASSERT_TRUE(pressed);

    expect_window_kept();
    EXPECT_EQ(frame->preset_name->GetValue(), wxT("AuditName")) << "the controls too";
    const std::string t = trace();
    EXPECT_EQ(requests(t, 1, 9), 0u) << "the load stopped";
    const gui_test::prompt_record m = gui_test::prompts().last_message();
    EXPECT_EQ(m.caption, wxT("Loading cancelled"));
    EXPECT_NE(m.message.Find(wxT("The window keeps the values it had")), wxNOT_FOUND) << m.message;
    EXPECT_NE(m.message.Find(wxT("PRESET 9.")), wxNOT_FOUND) << m.message;
    EXPECT_NE(m.message.Find(wxT("Read from the device: DEFAULT, PRESET 1, PRESET 2")), wxNOT_FOUND) << m.message;
    EXPECT_EQ(frame->BackupStatus ? frame->BackupStatus->GetStatusText().Find(wxT("saved:")) : wxNOT_FOUND,
              wxNOT_FOUND)
        << "no backup of a load that did not end";
}

// A device that stops answering midway (frozen) or goes away (killed) while
// the keep-alive runs: the full load and the single preset's read leave the
// window as it was, with no report of defaults, a send says what it could
// not do, and the lost link is said once. The box stays open for several
// keep-alive ticks, as a user's would: none of them says it again, nor does
// any tick after it.
TEST_F(ProgressTest, TransferThatLosesTheDeviceKeepsTheWindowAndSaysTheLostLinkOnce)
{
    const struct {
        const char* name;
        int command;
        int stop_at;
        bool killed;
        const wchar_t* said;   // what the command did not do
    } cases[] = {
        {"full load, frozen device", VarnockFrm::ID_MNU_LOAD_FROM_DEVICE, 300, false,
         L"The window keeps the values it had"},
        {"full load, device gone", VarnockFrm::ID_MNU_LOAD_FROM_DEVICE, 300, true, L"The window keeps the values it had"},
        {"single preset, frozen device", VarnockFrm::ID_MNU_READ_SINGLE_PRESET, 40, false,
         L"The window keeps the values it had"},
        {"single preset's send, device gone", VarnockFrm::ID_MNU_SEND_SINGLE_PRESET, 40, true,
         L"An error occured while transfering settings to the device."},
        {"compare with device, frozen device", VarnockFrm::ID_MNU_COMPARE_DEVICE, 300, false, L"nothing was compared"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(connect_device(4));
        fill_window();
        frame->PollTimer->Start(1000, wxTIMER_CONTINUOUS);
        gui_test::clear_shown_dialogs();
        gui_test::prompts().reset();
        bool box_open = false;
        gui_test::prompts().on_prompt([&](const gui_test::prompt_record&) {
            if (box_open) return;
            box_open = true;
            gui_test::pump_for(3.5);
            box_open = false;
        });
        bool device_lost = false;
        set_transfer_progress_watcher([&](transfer_progress& progress) {
            if (device_lost || progress.position().done != c.stop_at) return;
            if (c.killed)
                sim.kill_hard();
            else
                freeze_device();
            device_lost = true;
        });
        gui_test::menu_command(frame, c.command);
        set_transfer_progress_watcher(nullptr);
        ASSERT_TRUE(device_lost);
        gui_test::pump_for(2.5);

        expect_values_kept();
        EXPECT_EQ(frame->preset_name->GetValue(), wxT("AuditName"));
        const std::vector<gui_test::prompt_record> messages = gui_test::prompts().messages();
        ASSERT_EQ(messages.size(), 1u) << "one message, the last: " << gui_test::prompts().last_message().message;
        EXPECT_TRUE(messages[0].message.StartsWith(wxT("Connection to device lost\n"))) << messages[0].message;
        EXPECT_NE(messages[0].message.Find(c.said), wxNOT_FOUND);
        EXPECT_EQ(messages[0].caption, wxT("Communication error"));
        EXPECT_TRUE(messages[0].style & wxICON_WARNING);
        EXPECT_FALSE(frame->connected);
        EXPECT_FALSE(frame->PollTimer->IsRunning());
        EXPECT_EQ(auth_level, AUTH_LEVEL_NO_LINK);
        EXPECT_EQ(frame->ConnectButton->GetLabel(), wxT("Connect"));
        EXPECT_FALSE(frame->ConnectButton->GetValue());
        EXPECT_TRUE(frame->IsEnabled());

        gui_test::prompts().on_prompt(nullptr);
        if (stopped_) kill(sim.pid(), SIGCONT);
        stopped_ = false;
        disconnect_device();
    }
}

// A device that stops answering during the read-back of "Verify after send":
// the lost link is said once, with what could not be verified.
TEST_F(ProgressTest, VerificationThatLosesTheDeviceSaysTheLostLinkOnce)
{
    ASSERT_TRUE(connect_device(4));
    frame->WxMenuBar1->Check(VarnockFrm::ID_MNU_VERIFY_AFTER_SEND, true);
    frame->PollTimer->Start(1000, wxTIMER_CONTINUOUS);
    bool box_open = false;
    gui_test::prompts().on_prompt([&](const gui_test::prompt_record&) {
        if (box_open || !stopped_) return;
        box_open = true;
        gui_test::pump_for(3.5);   // keep-alive ticks run while the box is open
        box_open = false;
    });
    set_transfer_progress_watcher([&](transfer_progress& progress) {
        if (!stopped_ && label_of(progress, "ProgressHeading") == wxT("Verifying the values sent") &&
            progress.position().done == 50)
            freeze_device();
    });
    gui_test::prompts().queue_message(wxYES);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SEND_TO_DEVICE);
    set_transfer_progress_watcher(nullptr);
    ASSERT_TRUE(stopped_);
    gui_test::pump_for(2.5);

    const std::vector<gui_test::prompt_record> messages = gui_test::prompts().messages();
    ASSERT_EQ(messages.size(), 2u) << "the send's question, then one message; the last: "
                                   << gui_test::prompts().last_message().message;
    EXPECT_TRUE(messages[1].message.StartsWith(wxT("Connection to device lost\n"))) << messages[1].message;
    EXPECT_NE(messages[1].message.Find(wxT("could not be verified")), wxNOT_FOUND);
    EXPECT_EQ(messages[1].caption, wxT("Communication error"));
    EXPECT_FALSE(frame->connected);
    EXPECT_FALSE(frame->PollTimer->IsRunning());
    gui_test::prompts().on_prompt(nullptr);
}

// Cancel during a send stops before the next write; the message says which
// presets were written completely, which in part and which not, and the
// device's active preset stays.
TEST_F(ProgressTest, CancelledSendSaysWhatReachedTheDevice)
{
    ASSERT_TRUE(connect_device(4));
    clear_trace();
    const int stop_at = 2 * NUM_SETTINGS + 10;   // presets 1 and 2, ten settings of 3
    set_transfer_progress_watcher([&](transfer_progress& progress) {
        if (progress.position().done == stop_at && !progress.cancelled())
            gui_test::click(gui_test::find_named("ProgressCancel", progress.window()));
    });
    gui_test::prompts().queue_message(wxYES);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SEND_TO_DEVICE);

    const std::string t = trace();
    EXPECT_EQ(requests(t, 0, 1) + requests(t, 6, 1), static_cast<size_t>(NUM_SETTINGS));
    EXPECT_EQ(requests(t, 0, 2) + requests(t, 6, 2), static_cast<size_t>(NUM_SETTINGS));
    EXPECT_EQ(requests(t, 0, 3) + requests(t, 6, 3), 10u);
    EXPECT_EQ(requests(t, 0, 4) + requests(t, 6, 4), 0u);
    EXPECT_EQ(t.find("SETPRESET"), std::string::npos) << "the active preset stays";

    const auto messages = gui_test::prompts().messages();
    ASSERT_EQ(messages.size(), 2u) << "the confirmation and the outcome";
    EXPECT_EQ(messages[1].caption, wxT("Sending cancelled"));
    EXPECT_EQ(messages[1].message, wxString::Format(wxT("Sending was cancelled.\nPresets written completely: 1 2\n"
                                                        "Preset written in part: 3 (settings before %s)\n"
                                                        "Presets not written: 4 5 6 7 8 9\n"
                                                        "The active preset was not changed."),
                                                    setting_name(10)));
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(frame->ConnectButton->GetLabel(), wxT("Disconnect"));
}

// On a line that loses replies the progress says when a lost reply is
// asked again, and the read still delivers every value.
TEST_F(ProgressTest, LostRepliesAreShownAsAskedAgain)
{
    ASSERT_TRUE(connect_device(4, "drop=0.05"));
    bool asking_shown = false;
    int repeats = 0;
    set_transfer_progress_watcher([&](transfer_progress& progress) {
        if (label_of(progress, "ProgressRepeats").StartsWith(wxT("A reply was lost: asking again"))) asking_shown = true;
        repeats = progress.repeats();
    });
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_READ_SINGLE_PRESET);
    EXPECT_NE(trace().find("[dropped]"), std::string::npos) << "the seed drops replies";
    EXPECT_TRUE(asking_shown);
    EXPECT_GT(repeats, 0);
    EXPECT_EQ(wxStrErrList.find(L"-missing-"), std::wstring::npos) << "every value came";
}

// A click queued while a command waits for the device (here the account
// list of "Edit users") is discarded when the command returns; the same
// click without a wait acts.
TEST_F(ProgressTest, ClickQueuedWhileADialogReadsIsDiscarded)
{
    ASSERT_TRUE(connect_device(3, "delay=5"));
    wxCheckBox* box = bitrate_box();
    ASSERT_TRUE(box->GetValue());

    real_click(box, 8);
    ASSERT_TRUE(gui_test::wait_until([&] { return !box->GetValue(); })) << "a click without a wait acts";

    clear_trace();
    real_click(box, 8);   // queued: the program does not read its input before the command
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_EDIT_USERS);
    EXPECT_NE(trace().find("/dorvax/users"), std::string::npos) << "the command waited for the device";
    gui_test::pump_for(0.5);
    EXPECT_FALSE(box->GetValue()) << "the click made while the command waited did not act";
    EXPECT_STREQ(current_settings[allow_set_bitrate][frame->edited_preset], "0");
}

// The read-back of "Verify after send" has its own progress and Cancel; a
// cancelled verification says that everything was sent but not all read back.
TEST_F(ProgressTest, CancelledVerificationSaysWhatItDidNotCheck)
{
    ASSERT_TRUE(connect_device(4));
    frame->WxMenuBar1->Check(VarnockFrm::ID_MNU_VERIFY_AFTER_SEND, true);
    wxString verify_heading;
    set_transfer_progress_watcher([&](transfer_progress& progress) {
        const wxString heading = label_of(progress, "ProgressHeading");
        if (heading != wxT("Verifying the values sent") || progress.position().done != 50 || progress.cancelled())
            return;
        verify_heading = heading;
        gui_test::click(gui_test::find_named("ProgressCancel", progress.window()));
    });
    gui_test::prompts().queue_message(wxYES);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SEND_TO_DEVICE);

    EXPECT_EQ(verify_heading, wxT("Verifying the values sent"));
    const std::string t = trace();
    EXPECT_EQ(requests(t, 1, 1), 50u) << "the read-back stopped after 50 values";
    EXPECT_EQ(requests(t, 1, 2), 0u);
    const gui_test::prompt_record m = gui_test::prompts().last_message();
    EXPECT_EQ(m.caption, wxT("Verify after send"));
    EXPECT_NE(m.message.Find(wxT("The verification was cancelled")), wxNOT_FOUND) << m.message;
    EXPECT_EQ(gui_test::find_top_level_by_title(wxT("Verify after send")), nullptr) << "no list of differences";
}

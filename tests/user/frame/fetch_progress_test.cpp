// "Fetching settings..." on connecting: its progress window and Cancel, and
// a device that goes away while the presets load.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "common/transfer_progress.h"
#include "frame_fixture.h"
#include "settings/dorvax_settings.h"
#include "settings/validation.h"

using namespace pellitt_test;
using gui_test::prompts;

namespace {

class FetchTest : public FrameTest {
protected:
    void TearDown() override
    {
        set_transfer_progress_watcher(nullptr);
        FrameTest::TearDown();
    }
    // Connects to a started device, running `at_step` at every step of the fetch.
    void connect_watching(const std::function<void(transfer_progress&)>& at_step)
    {
        set_transfer_progress_watcher(at_step);
        toggle_connect(frame, true);
        set_transfer_progress_watcher(nullptr);
    }
};

}   // namespace

// The device goes away while the presets load: the user is told of the lost
// link and of nothing else (no report of values that never came).
TEST_F(FetchTest, DeviceGoneWhilePresetsLoadShowsOnlyTheLostLink)
{
    const struct {
        const char* name;
        bool pull_cable;   // else the device stops answering
    } cases[] = {{"cable pulled", true}, {"device stops answering", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts().reset();
        gui_test::clear_shown_dialogs();
        start_device();
        bool gone = false;
        connect_watching([&](transfer_progress& progress) {
            if (gone || progress.position().done != 400) return;
            if (c.pull_cable)
                dev->pull_cable();
            else
                dev->freeze();
            gone = true;
        });
        ASSERT_TRUE(gone);
        EXPECT_FALSE(frame->connected);
        EXPECT_EQ(1, lost_messages());
        EXPECT_EQ(1u, prompts().messages().size()) << "the lost link alone";
        for (const gui_test::shown_dialog& d : gui_test::shown_dialogs())
            EXPECT_NE(d.class_name, wxT("ProtocolGuardDlg"));
        EXPECT_FALSE(frame->PollTimer->IsRunning());
        drop_device();
    }
}

// The fetch shows how far it is; Cancel (pressed with the real pointer)
// stops it before the next exchange, and the window disconnects instead of
// showing settings that were not read.
TEST_F(FetchTest, CancelledFetchDisconnectsAndSaysSo)
{
    start_device();
    dev->set_setting(2, "rec_mic_level", "40");
    wxString detail;
    bool pressed = false;
    connect_watching([&](transfer_progress& progress) {
        if (pressed || progress.position().done != 2 * NUM_SETTINGS + 1) return;
        auto* text = gui_test::find<wxStaticText>("ProgressDetail", progress.window());
        if (text) detail = text->GetLabel();
        EXPECT_FALSE(frame->IsEnabled()) << "the rest of the window is disabled";
        EXPECT_EQ(frame->ConnectButton->GetLabel(), wxT("Fetching settings..."));
        const wxRect r = gui_test::find_named("ProgressCancel", progress.window())->GetScreenRect();
        wxUIActionSimulator mouse;
        mouse.MouseMove(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
        mouse.MouseClick();
        pressed = true;
    });
    ASSERT_TRUE(pressed);
    EXPECT_EQ(detail, wxT("173 of 860 values (PRESET 2)"));
    EXPECT_FALSE(frame->connected);
    EXPECT_FALSE(port_is_open());
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(0, count_occurrences(dev->trace(), "in code=1 name=\"/dorvax/settings/9/"));
    EXPECT_EQ(0, lost_messages());
    ASSERT_EQ(1u, prompts().messages().size());
    EXPECT_EQ(prompts().last_message().caption, wxT("Fetching cancelled"));
    EXPECT_STRNE(current_settings[rec_mic_level][2], "40") << "nothing read was taken in";
    drop_device();
}

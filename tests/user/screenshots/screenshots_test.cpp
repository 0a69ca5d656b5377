// Not a test of its own: Pellitt's part of the picture run of tools/screenshots.
// It opens the main window as the program does against the simulator and
// saves a picture of the whole screen for each state a user meets (before
// the first read, connected, the About box, a lost link) into
// gui_test::screenshot_dir(). Disabled in the normal test run.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/slider.h>

#include <cstdio>

#include "../frame/frame_fixture.h"
#include "DORVAX_PellittFrm.h"
#include "common/draw_now.h"
#include "common/transfer_progress.h"
#include "gui_test.h"
#include "serial-link/device_paths.h"
#include "settings/dorvax_settings.h"

namespace {

using pellitt_test::device;
using pellitt_test::device_options;

class picture_taker {
public:
    void take(const char* name)
    {
        gui_test::pump_for(0.4);   // let GTK draw, and the meter fall or rise
        const wxString path =
            wxString::Format(wxT("%s/pellitt-%02d-%s.png"), gui_test::screenshot_dir(), ++count_, name);
        EXPECT_TRUE(gui_test::save_screen(path)) << path;
        std::printf("  %s\n", static_cast<const char*>(path.utf8_str()));
    }

    // In the middle of a transfer: the windows are drawn, no event handled.
    void take_now(wxWindow* window, const char* name)
    {
        draw_now(window);
        const wxString path =
            wxString::Format(wxT("%s/pellitt-%02d-%s.png"), gui_test::screenshot_dir(), ++count_, name);
        EXPECT_TRUE(gui_test::save_screen(path)) << path;
        std::printf("  %s\n", static_cast<const char*>(path.utf8_str()));
    }

private:
    int count_ = 0;
};

// The device's status files: a device in use, with a head fitted.
void status_files(device& d, const char* level, const char* head)
{
    d.write(DEVICE_POWER_ACCU_FILE, "76\n");
    d.write(DEVICE_POWER_BATT_FILE, "18\n");
    d.write(DEVICE_MEM_INFO_SIZE_FILE, "31250000\n");
    d.write(DEVICE_MEM_INFO_FREE_FILE, "20480000\n");
    d.write(DEVICE_DSP_SOURCE_FILE, "0\n");
    d.write(DEVICE_DSP_LEVEL_FILE, std::string(level) + "\n");
    d.write(DORVAX_CURRENT_MIC, std::string(head) + "\n");
}

// The picture of a window with its tooltip showing.
void picture_with_tooltip(picture_taker& pictures, wxWindow* window, const char* name)
{
    ASSERT_NE(window, nullptr) << name;
    gui_test::rest_pointer_on(window);
    pictures.take(name);
    gui_test::move_pointer_away();
}

// Lets the poll cycle and the meter run for a while, as they do for a user.
void settle(double seconds)
{
    gui_test::pump_for(seconds);
}

class Screenshots : public pellitt_test::FrameTest {
protected:
    void reconnect(const device_options& options, const std::function<void(device&)>& prepare)
    {
        if (dev) drop_device();
        connect(options, prepare);
        settle(2.5);
    }
};

TEST_F(Screenshots, DISABLED_EveryState)
{
    picture_taker pictures;
    ASSERT_TRUE(
        gui_test::wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("no device found"); }, 3));
    pictures.take("no-device-found");

    start_device();
    pictures.take("at-start");
    drop_device();

    // "Fetching settings...": the progress window while the presets load.
    set_transfer_progress_watcher([&](transfer_progress& progress) {
        if (progress.position().done == 5 * NUM_SETTINGS + 10) pictures.take_now(progress.window(), "fetching-settings");
    });
    reconnect(device_options(), [](device& d) { status_files(d, "9000", "k"); });
    set_transfer_progress_watcher(nullptr);
    drop_device();

    // The default preset: everything locked but the presets and the clock.
    reconnect(device_options(), [](device& d) {
        status_files(d, "9000", "k");
        d.write(DORVAX_CURRENT_PRESET, "0\n");
    });
    pictures.take("connected-default-preset");
    picture_with_tooltip(pictures, frame->rec_format_chooser, "tooltip-default-preset");

    // A preset whose microphone gain the administrator did not allow.
    reconnect(device_options(), [](device& d) {
        status_files(d, "9000", "k");
        d.write(DORVAX_CURRENT_PRESET, "2\n");
        d.set_setting(2, "roi_enable", "0");
        d.set_setting(2, "allow_set_mic_gain", "0");
    });
    picture_with_tooltip(pictures, frame->MicLevel, "tooltip-not-allowed");

    // A preset with everything allowed, all presets enabled, the BWF format.
    reconnect(device_options(), [](device& d) {
        status_files(d, "26000", "k");
        d.write(DORVAX_CURRENT_PRESET, "3\n");
        for (int p = 0; p < 10; ++p) d.set_setting(p, "presets_enabled", "1");
        d.set_setting(3, "rec_file_format", "BWF");
        d.set_setting(3, "rec_sample_rate", "48000");
        d.set_setting(3, "preset_name", "Interview");
    });
    pictures.take("preset-everything-allowed-level-high");

    dev->write(DEVICE_DSP_LEVEL_FILE, "600\n");
    settle(3);
    pictures.take("level-low");

    // The metadata dialog, edit mode and show-only mode.
    gui_test::queue_dialog_action([&](wxDialog* dialog) {
        pictures.take("bwf-metadata-edit");
        dialog->EndModal(wxID_CANCEL);
    });
    wxCommandEvent metadata(wxEVT_BUTTON, DORVAX_PellittFrm::ID_META_DATA_BTN);
    frame->MetaDataBtnClick(metadata);
    reconnect(device_options(), [](device& d) {
        status_files(d, "12000", "n");
        d.write(DORVAX_CURRENT_PRESET, "3\n");
        d.set_setting(3, "rec_file_format", "BWF");
        d.set_setting(3, "rec_sample_rate", "48000");
        d.set_setting(3, "allow_edit_meta_data", "0");
    });
    gui_test::queue_dialog_action([&](wxDialog* dialog) {
        pictures.take("bwf-metadata-show-only");
        dialog->EndModal(wxID_OK);
    });
    frame->MetaDataBtnClick(metadata);

    // No head fitted.
    reconnect(device_options(), [](device& d) {
        status_files(d, "0", "a");
        d.write(DORVAX_CURRENT_PRESET, "1\n");
    });
    pictures.take("no-head");

    // The other hardware type: no internal battery, the greyed head.
    device_options one;
    one.hw_type = "1";
    reconnect(one, [](device& d) {
        status_files(d, "15000", "a");
        d.write(DORVAX_CURRENT_PRESET, "1\n");
    });
    pictures.take("hardware-type-4");

    // Real message boxes, pictured and closed with their OK button: the About
    // box of a connected window, and the lost link's message with the window
    // behind it showing no values.
    const auto real_box = [&](const char* name, const std::function<void()>& open) {
        set_ui_prompt_answerer(nullptr);
        gui_test::queue_dialog_action([&](wxDialog* box) {
            pictures.take(name);
            gui_test::click(box->FindWindow(wxID_OK));
        });
        open();
        set_ui_prompt_answerer(&gui_test::prompts());
    };
    real_box("about-connected", [&] { gui_test::menu_command(frame, DORVAX_PellittFrm::ID_MNU_ABOUT); });
    real_box("connection-lost", [&] {
        dev->pull_cable();
        for (int tick = 0; tick < 2 * DORVAX_PellittFrm::POLL_PHASES && frame->connected; ++tick) poll_tick();
    });
    pictures.take("after-lost-link");

    drop_device();
    pictures.take("disconnected");
}

}   // namespace

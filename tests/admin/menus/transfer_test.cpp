// The four transfer commands of the menus against the simulator, with the
// device's files checked afterwards.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "common/ProtocolGuardDlg.h"
#include "gui_test.h"
#include "menus_fixture.h"
#include "micsettings.h"
#include "settings/dorvax_settings.h"
#include "settings/validation.h"

namespace {

// After a transfer the connect button is itself again.
void expect_idle_button_of(VarnockFrm* frame)
{
    // "Disconnect" is the label while a device is connected, so this check also fails if the
    // transfer lost the link.
    EXPECT_EQ(frame->ConnectButton->GetLabel(), wxT("Disconnect"));
    // IsThisEnabled looks at the button's own state; IsEnabled would also be false because of a
    // disabled parent.
    EXPECT_TRUE(frame->ConnectButton->IsThisEnabled());
}

// The parameter is the account level, 3 or 4. Each test connects at that level, changes the values
// in memory, runs a menu command and then reads the simulator's files and its trace, so it sees
// what reached the device and not just what the window shows.
class TransferTest : public MenusTest, public ::testing::WithParamInterface<int> {
protected:
    // Gives preset p the name prefix plus p, such as "Sent_3", so a name found in a device folder
    // tells which preset it came from.
    void name_presets(const char* prefix)
    {
        for (int p = 0; p < NUM_PRESETS; ++p)
            set_value(preset_name, p, (std::string(prefix) + std::to_string(p)).c_str());
        set_value(mic_label, 0, "New_label");   // write level 3, one value for the device
    }
    // Preset mode is switched on in memory and shown in the controls before the button is used,
    // since without it the window does not offer the higher presets. The ASSERT leaves only this
    // helper; the calling test goes on after a failure.
    void edit_preset(int preset)
    {
        set_value(presets_enabled, 0, "1");
        frame->StringSettingsToControls(-1);
        frame->SelectPreset(frame->preset_button_list[preset]->button);
        ASSERT_EQ(frame->edited_preset, preset);
    }
    void expect_idle_button() { expect_idle_button_of(frame); }
    size_t count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        // The search resumes one character after each hit, so overlapping occurrences would be
        // counted as well.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

}   // namespace

// An Administrator never sends the default preset and cannot write the
// microphone label; a Superadministrator sends all ten presets.
TEST_P(TransferTest, SendAllPresets)
{
    const int level = GetParam();
    ASSERT_TRUE(connect_device(level));
    name_presets("Sent_");
    // Cleared after connecting, so the counts below concern the send alone.
    clear_trace();
    gui_test::prompts().queue_message(wxYES);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SEND_TO_DEVICE);

    const auto messages = gui_test::prompts().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, wxT("This overwrites all settings on the device.\nAre you sure?"));
    EXPECT_EQ(messages[0].caption, wxT("Confirm action"));
    EXPECT_TRUE(messages[0].style & wxYES_NO);
    EXPECT_TRUE(messages[0].style & wxNO_DEFAULT);
    EXPECT_TRUE(messages[0].style & wxICON_WARNING);

    // Level 4 gives 1, so folder 0 must keep its default name; level 3 gives 0, and folder 0 must
    // hold "Sent_0".
    const int first = level > 3 ? 1 : 0;
    for (int p = 0; p < NUM_PRESETS; ++p) {
        const std::string want = p >= first ? "Sent_" + std::to_string(p) : std::string(backup_settings[preset_name]);
        EXPECT_EQ(device_file(p, "preset_name"), want) << "preset " << p << " at level " << level;
        // The label was set in memory for preset 0 only, yet at level 3 every folder must hold it.
        // At level 4 every folder keeps the default.
        EXPECT_EQ(device_file(p, "mic_label"), level <= 3 && p >= first ? "New_label" : backup_settings[mic_label])
            << "preset " << p;
    }
    const std::string t = trace();
    // At level 4 the label is refused once for each of presets 1 to 9, which makes nine. The names
    // checked above show that the send carries on after a refusal.
    EXPECT_EQ(count(t, "permission denied writing setting mic_label"), level > 3 ? 9u : 0u);
    EXPECT_NE(t.find("set_preset 1"), std::string::npos) << "the chooser's preset becomes the active one";
    expect_idle_button();
}

TEST_P(TransferTest, SendSinglePreset)
{
    const int level = GetParam();
    ASSERT_TRUE(connect_device(level));
    edit_preset(5);
    name_presets("One_");
    set_value(rtc_autosync, 5, "0");   // one value for the device: goes into every folder
    clear_trace();
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SEND_SINGLE_PRESET);
    EXPECT_TRUE(gui_test::prompts().messages().empty()) << "no question for a single preset";
    for (int p = 0; p < NUM_PRESETS; ++p) {
        // Memory holds new names for all ten presets, so a send that also wrote a neighbour would
        // show up here.
        EXPECT_EQ(device_file(p, "preset_name"), p == 5 ? "One_5" : backup_settings[preset_name]) << p;
        EXPECT_EQ(device_file(p, "rtc_autosync"), "0") << "preset folder " << p;
    }
    expect_idle_button();

    // The default preset: an Administrator sends nothing, yet the active preset is set.
    edit_preset(0);
    set_value(preset_name, 0, "Default_sent");
    // Drops the trace of preset 5's writes, which would otherwise satisfy the search for "code=0 "
    // below.
    clear_trace();
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SEND_SINGLE_PRESET);
    const std::string t = trace();
    EXPECT_EQ(device_file(0, "preset_name"), level > 3 ? backup_settings[preset_name] : "Default_sent");
    // Compares two truth values: at level 4 the trace must contain no write, at level 3 at least
    // one. The space after the 0 keeps longer codes from matching.
    EXPECT_EQ(t.find("code=0 ") == std::string::npos, level > 3) << "writes at level " << level;
    EXPECT_NE(t.find("SETPRESET"), std::string::npos);
}

// The levels lie on either side of the "level > 3" limit used in the tests. The suffix, such as
// "level4", uses only characters gtest allows in test names.
INSTANTIATE_TEST_SUITE_P(Levels, TransferTest, ::testing::Values(4, 3), [](const ::testing::TestParamInfo<int>& info) {
    return "level" + std::to_string(info.param);
});

TEST_F(MenusTest, SendNeedsConfirmation)
{
    // Level 3 may write every preset, so only the answer No can hold the send back.
    ASSERT_TRUE(connect_device(3));
    set_value(preset_name, 2, "Not_sent");
    clear_trace();
    gui_test::prompts().queue_message(wxNO);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SEND_TO_DEVICE);
    EXPECT_EQ(device_file(2, "preset_name"), backup_settings[preset_name]);
    // The trace is checked as well because a write of a value the device already holds would leave
    // the file unchanged.
    EXPECT_EQ(trace().find("code=0 "), std::string::npos);
}

TEST_F(MenusTest, LoadAllPresetsSelectsTheActivePreset)
{
    ASSERT_TRUE(connect_device(4));
    // The files are changed after connecting, so these names can reach the window only through the
    // load.
    for (int p = 0; p < NUM_PRESETS; ++p) write_device_file(p, "preset_name", "Dev_" + std::to_string(p));
    write_device_file(9, "presets_enabled", "1");   // the last preset read decides device-wide values
    // With the file gone the device has no value for preset 3, and the load must fill in the
    // default "25" and report it.
    std::remove(state_path("dorvax/settings/3/rec_mic_level").c_str());
    write_text_file(state_path("dorvax/settings/current_preset"), "7\n");

    gui_test::menu_command(frame, VarnockFrm::ID_MNU_LOAD_FROM_DEVICE);

    for (int p = 0; p < NUM_PRESETS; ++p)
        EXPECT_STREQ(current_settings[preset_name][p], ("Dev_" + std::to_string(p)).c_str());
    ASSERT_EQ(gui_test::shown_dialogs().size(), 1u);
    EXPECT_EQ(gui_test::shown_dialogs()[0].class_name, wxT("ProtocolGuardDlg"));
    EXPECT_NE(wxStrErrList.find(L"parameter: \"rec_mic_level\" preset: #3 -missing- new value: \"25\""),
              std::wstring::npos);
    EXPECT_STREQ(current_settings[rec_mic_level][3], "25");
    // Preset 7 can be shown because folder 9 switched preset mode on. Chooser, edited preset,
    // button and name field must all agree on it.
    EXPECT_EQ(frame->ActivePresetChooser->GetStringSelection(), wxT("PRESET 7"));
    EXPECT_EQ(frame->edited_preset, 7);
    EXPECT_TRUE(frame->BTN_PRESET7->GetValue());
    EXPECT_EQ(frame->preset_name->GetValue(), wxT("Dev_7"));
    expect_idle_button_of(frame);
}

// Without preset mode the chooser offers only "DEFAULT" and "PRESET 1".
TEST_F(MenusTest, LoadAllWithoutPresetModeKeepsTheChooserValid)
{
    ASSERT_TRUE(connect_device(4));
    write_text_file(state_path("dorvax/settings/current_preset"), "7\n");
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_LOAD_FROM_DEVICE);
    EXPECT_EQ(frame->ActivePresetChooser->GetCount(), 2u);
    // The device says 7, but the list has two entries, so the selection falls back to preset 1 and
    // the edited preset follows it.
    EXPECT_EQ(frame->ActivePresetChooser->GetStringSelection(), wxT("PRESET 1"));
    EXPECT_EQ(frame->edited_preset, 1);
}

// Without preset mode the chooser cannot show the device's preset 7: it
// shows "PRESET 1", which the next send would make the device's preset
// without the user choosing it. The report of the load says so; with preset
// mode there is nothing to report.
TEST_F(MenusTest, ActivePresetTheChooserCannotShowIsReported)
{
    ASSERT_TRUE(connect_device(4));
    write_text_file(state_path("dorvax/settings/current_preset"), "7\n");
    const struct {
        const char* name;
        int command;
        const char* presets_enabled;
        bool reported;
    } cases[] = {
        {"load all, presets disabled", VarnockFrm::ID_MNU_LOAD_FROM_DEVICE, "0", true},
        {"read single, presets disabled", VarnockFrm::ID_MNU_READ_SINGLE_PRESET, "0", true},
        {"load all, presets enabled", VarnockFrm::ID_MNU_LOAD_FROM_DEVICE, "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written into every folder, so the outcome does not depend on which folder a command
        // reads last.
        for (int p = 0; p < NUM_PRESETS; ++p) write_device_file(p, "presets_enabled", c.presets_enabled);
        gui_test::clear_shown_dialogs();
        // The queued action fills this by reference, so it has to run before the round ends; it
        // does, as the dialog is shown during menu_command.
        wxString report;
        // The third case expects no dialog, so nothing is queued for it.
        if (c.reported)
            gui_test::queue_dialog_action([&](wxDialog* dialog) {
                auto* guard = dynamic_cast<ProtocolGuardDlg*>(dialog);
                ASSERT_NE(guard, nullptr);
                report = guard->WxMemo1->GetValue();
                guard->EndModal(0);
            });
        gui_test::menu_command(frame, c.command);
        ASSERT_EQ(gui_test::shown_dialogs().size(), c.reported ? 1u : 0u);
        if (!c.reported) continue;
        // The whole text is compared, so a repaired value, which would add its own line, fails the
        // test too.
        EXPECT_EQ(report,
                  wxT("    active preset: #7 is not offered while presets are disabled; shown as \"PRESET 1\", which "
                      "the next send makes the device's active preset\n"));
        EXPECT_EQ(frame->ActivePresetChooser->GetStringSelection(), wxT("PRESET 1"));
    }
}

TEST_F(MenusTest, ReadSinglePreset)
{
    ASSERT_TRUE(connect_device(3));
    write_device_file(1, "preset_name", "From_device");
    write_device_file(1, "rec_mic_level", "77");   // outside 0..60: repaired and reported
    write_device_file(2, "preset_name", "Not_read");
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_READ_SINGLE_PRESET);
    EXPECT_STREQ(current_settings[preset_name][1], "From_device");
    // The device's name for preset 2 must not arrive: the command reads the preset being edited,
    // which is 1 here.
    EXPECT_STRNE(current_settings[preset_name][2], "Not_read");
    EXPECT_EQ(frame->preset_name->GetValue(), wxT("From_device"));
    EXPECT_NE(wxStrErrList.find(L"parameter: \"rec_mic_level\" preset: #1 invalid_value: \"77\""), std::wstring::npos);
    EXPECT_EQ(frame->ActivePresetChooser->GetStringSelection(), wxT("PRESET 1"));
    expect_idle_button_of(frame);
}

TEST_F(MenusTest, SendToALostDeviceReportsOnce)
{
    ASSERT_TRUE(connect_device(4));
    // The simulator dies after the connect, so the program still believes in the link and finds
    // out only during the send.
    sim.kill_hard();
    gui_test::prompts().queue_message(wxYES);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SEND_TO_DEVICE);
    const auto messages = gui_test::prompts().messages();
    // One confirmation and one error: the many values left to send must not each bring up a box.
    ASSERT_EQ(messages.size(), 2u);
    // The lost link, said as the keep-alive says it, with what it stopped.
    EXPECT_EQ(messages[1].message,
              wxT("Connection to device lost\n\nAn error occured while transfering settings to the device."));
    EXPECT_EQ(messages[1].caption, wxT("Communication error"));
    EXPECT_TRUE(messages[1].style & wxICON_WARNING);
    EXPECT_FALSE(frame->connected);
    EXPECT_EQ(frame->ConnectButton->GetLabel(), wxT("Connect"));
    EXPECT_TRUE(frame->ConnectButton->IsThisEnabled()) << "the busy state ends";
}

TEST_F(MenusTest, MicrophoneTypeMenuSelectsTheCapsule)
{
    ASSERT_TRUE(connect_device(2));
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_MIC_TYPE_M);
    // Types count from A as 0, so M is 12.
    EXPECT_EQ(current_mic_type, 12);
    EXPECT_TRUE(frame->MicSettingsDlg->IsShown());
    // The selection alone is not enough; the capsule's values must also be requested from the
    // device.
    EXPECT_NE(trace().find("/dorvax/mics/m/"), std::string::npos) << "type M's values are read";
    frame->MicSettingsDlg->Hide();
    // The menu ids follow the type numbers, so the id of type A plus 3 selects type 3.
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_MIC_TYPE_A + 3);
    EXPECT_EQ(current_mic_type, 3);
}

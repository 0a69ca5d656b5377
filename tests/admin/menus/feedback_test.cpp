// What the status bar says after a command that writes to the device: what
// reached it and what did not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "CreateUserDlg.h"
#include "gui_test.h"
#include "menus_fixture.h"
#include "micsettings.h"
#include "serial-link/transactions.h"

namespace fs = std::filesystem;

namespace {

using F = VarnockFrm;

// Reads back the status bar field that carries command feedback, after driving the main window's
// menu and dialogs.
class FeedbackTest : public MenusTest {
protected:
    wxString feedback() const { return frame->BackupStatus->GetStatusText(F::FEEDBACK_STATUS_FIELD); }
    // Stores presets_enabled as 1 and refreshes the controls before selecting the preset through
    // its button. A failed ASSERT ends only this helper, not the calling test.
    void edit_preset(int preset)
    {
        set_value(presets_enabled, 0, "1");
        frame->StringSettingsToControls(-1);
        frame->SelectPreset(frame->preset_button_list[preset]->button);
        ASSERT_EQ(frame->edited_preset, preset);
    }
};

}   // namespace

TEST_F(FeedbackTest, SendSinglePresetSaysWhatReachedTheDevice)
{
    ASSERT_TRUE(connect_device(4));
    // Preset 0 appears as DEFAULT and is refused to this level 4 login, while preset 2 goes out
    // without the values the login may not write. Only the start of each message and one phrase in
    // it are compared.
    struct {
        int preset;
        bool blocked;   // the device cannot take preset 3's microphone level
        const char* starts;
        const char* holds;
    } cases[] = {
        {2, false, "PRESET 2 sent to the device;", "values this login may not write were left as the device holds"},
        {0, false, "DEFAULT was not sent: needs a superadministrator login.", ""},
        {3, true, "PRESET 3 was not sent completely: the device did not take rec_mic_level", "were not sent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starts);
        if (c.blocked) {
            // A directory takes the place of the value's file, so opening that path for writing
            // fails, even for root.
            const std::string file = state_path("dorvax/settings/3/rec_mic_level");
            fs::remove(file);
            fs::create_directory(file);
        }
        edit_preset(c.preset);
        gui_test::prompts().reset();
        gui_test::menu_command(frame, F::ID_MNU_SEND_SINGLE_PRESET);
        EXPECT_TRUE(feedback().StartsWith(wxString::FromUTF8(c.starts))) << feedback();
        EXPECT_NE(feedback().Find(wxString::FromUTF8(c.holds)), wxNOT_FOUND) << feedback();
    }
}

TEST_F(FeedbackTest, AccountChangesAreSaidInTheStatusBar)
{
    accounts = "admin 4 Adm1n-pass\nsuperadmin 3 Sup3r-pass\n";
    ASSERT_TRUE(connect_device(3));
    int level = -1;
    ASSERT_TRUE(device_login("/dorvax/users/superadmin", "Sup3r-pass", &level));
    gui_test::menu_command(frame, F::ID_MNU_EDIT_USERS);
    CreateUserDlg* dlg = frame->CreateUser;
    ASSERT_TRUE(gui_test::wait_shown(dlg));
    dlg->UserName->SetValue(wxT("fresh"));
    dlg->Pwd->SetValue(wxT("Fr3sh-pass"));
    dlg->RepeatPwd->SetValue(wxT("Fr3sh-pass"));
    dlg->UserLevel->SetSelection(CreateUserDlg::LEVEL_ADMINISTRATOR);
    gui_test::click(dlg->CreateButton);
    EXPECT_EQ(feedback(), wxT("Account \"fresh\" created on the device with the level Administrator (4)."));

    // Selecting from code sends no list box event, unlike a user's click. The match is
    // case-sensitive.
    dlg->listBox->SetSelection(dlg->listBox->FindString(wxT("fresh"), true));
    // The answer has to be queued before the click, because the question comes up while the click
    // is being handled.
    gui_test::prompts().queue_message(wxYES);
    gui_test::click(dlg->DeleteButton);
    EXPECT_EQ(feedback(), wxT("Account \"fresh\" deleted from the device."));
    gui_test::click(dlg->CloseButton);
}

TEST_F(FeedbackTest, CapsuleConfirmSaysHowManyValuesReachedTheDevice)
{
    ASSERT_TRUE(connect_device(2));
    gui_test::menu_command(frame, F::ID_MNU_MIC_TYPE_A);
    ASSERT_TRUE(frame->MicSettingsDlg->IsShown());
    gui_test::click(frame->MicSettingsDlg->Confirm_Button);
    EXPECT_EQ(feedback(), wxT("Microphone settings of Type A: all 13 values reached the device."));

    // A value the device cannot take: the count up to it, and its name.
    const fs::path folder = state_path("dorvax/mics/a");
    // Directory iteration has no fixed order, so the alphabetically first name is taken to block
    // the same value on every run. The values need not be sent in that order, so the checks below
    // leave the count open and pin only the text around it.
    std::string blocked;
    for (const auto& entry : fs::directory_iterator(folder))
        if (blocked.empty() || entry.path().filename().string() < blocked) blocked = entry.path().filename().string();
    ASSERT_FALSE(blocked.empty());
    gui_test::menu_command(frame, F::ID_MNU_MIC_TYPE_A);
    ASSERT_TRUE(frame->MicSettingsDlg->IsShown());
    // The swap comes after the dialog is shown, so opening it still meets an ordinary file and
    // only the confirmation runs into the directory.
    fs::remove(folder / blocked);
    fs::create_directory(folder / blocked);
    gui_test::click(frame->MicSettingsDlg->Confirm_Button);
    EXPECT_TRUE(feedback().StartsWith(wxT("Microphone settings of Type A: "))) << feedback();
    EXPECT_NE(feedback().Find(wxT(" of 13 values reached the device; ")), wxNOT_FOUND) << feedback();
    EXPECT_NE(feedback().Find(wxString::FromUTF8(blocked.c_str()) + wxT(" and the values after it did not.")),
              wxNOT_FOUND)
        << feedback();
}

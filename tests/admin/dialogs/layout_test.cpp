// The three windows at the desktop's default font: every caption whole, no
// control outside its panel or over another; a screenshot of each for a look.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "AuthDialog.h"
#include "CreateUserDlg.h"
#include "dialogs_fixture.h"
#include "gui_test.h"
#include "micsettings.h"

namespace {

// No test here starts the simulator; the dialogs are only built and measured. Each is a child of
// parent and is destroyed with it in TearDown().
class DialogLayoutTest : public DialogsTest {
protected:
    void check(wxDialog* dlg, const wxString& title, const char* shot)
    {
        EXPECT_FALSE(dlg->IsShown()) << "created hidden";
        EXPECT_EQ(dlg->GetTitle(), title);
        EXPECT_FALSE(dlg->HasFlag(wxCLOSE_BOX));
        EXPECT_TRUE(dlg->HasFlag(wxCAPTION));
        EXPECT_TRUE(dlg->HasFlag(wxSTAY_ON_TOP));
        dlg->Show();
        ASSERT_TRUE(gui_test::wait_shown(dlg));
        // Lets sizing and painting settle, since both the measurements and the screenshot depend
        // on them.
        gui_test::pump_for(0.2);
        expect_clean_layout(dlg);
        gui_test::save_screenshot(dlg, gui_test::screenshot_dir() + wxT("/") + shot);
        // Hidden, not destroyed, so that callers can go on inspecting its controls.
        dlg->Hide();
    }
};

TEST_F(DialogLayoutTest, LoginWindow)
{
    AuthDialog* dlg = new AuthDialog(parent);
    check(dlg, wxT("User Authentication"), "dialogs_login.png");
    EXPECT_EQ(dlg->username->GetName(), wxT("username"));
    EXPECT_EQ(dlg->password->GetName(), wxT("password"));
    EXPECT_TRUE(dlg->password->HasFlag(wxTE_PASSWORD));
    // The field starts out filled with this word, not empty.
    EXPECT_EQ(dlg->username->GetValue(), wxT("username"));
}

TEST_F(DialogLayoutTest, AccountEditor)
{
    CreateUserDlg* dlg = new CreateUserDlg(parent);
    // Filled before check(), so the list is measured and pictured with rows in it.
    dlg->listBox->Append(wxT("superadmin"));
    dlg->listBox->Append(wxT("admin"));
    check(dlg, wxT("Edit users"), "dialogs_edit_users.png");
    EXPECT_EQ(dlg->UserLevel->GetSelection(), 0);
    EXPECT_TRUE(dlg->Pwd->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(dlg->RepeatPwd->HasFlag(wxTE_PASSWORD));
}

TEST_F(DialogLayoutTest, MicrophoneSettings)
{
    MicSettings* dlg = new MicSettings(parent);
    check(dlg, wxT("Microphone settings"), "dialogs_mic_settings.png");
    for (wxTextCtrl* field : dlg->text_ctrl_list) {
        EXPECT_TRUE(field->HasFlag(wxTE_RIGHT)) << field->GetName();
        // Without this flag wxWidgets sends no wxEVT_TEXT_ENTER for a real key press;
        // press_enter() would not reveal that, as it builds the event itself.
        EXPECT_TRUE(field->HasFlag(wxTE_PROCESS_ENTER)) << field->GetName();
    }
    // An empty list would let the loop above pass without checking anything; the exact size rules
    // that out.
    EXPECT_EQ(dlg->text_ctrl_list.size(), 9u);
    EXPECT_EQ(dlg->check_box_list.size(), 3u);
    EXPECT_EQ(dlg->spin_ctrl_list.size(), 1u);
}

}   // namespace

// The account editor as the main window opens it, against the simulator:
// an account is chosen only by the user, never by the window itself.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "CreateUserDlg.h"
#include "gui_test.h"
#include "menus_fixture.h"
#include "serial-link/transactions.h"

namespace {

class AccountEditorTest : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        accounts = "admin 4 Adm1n-pass\nsuperadmin 3 Sup3r-pass\n";
        ASSERT_TRUE(connect_device(3));
        int level = -1;
        ASSERT_TRUE(device_login("/dorvax/users/superadmin", "Sup3r-pass", &level));
        dlg = frame->CreateUser;
    }

    void open()
    {
        gui_test::menu_command(frame, VarnockFrm::ID_MNU_EDIT_USERS);
        ASSERT_TRUE(gui_test::wait_shown(dlg));
        settle();
    }
    // The window's own reactions to being shown or focused run.
    void settle()
    {
        for (int i = 0; i < 5; ++i) gui_test::pump_events();
    }

    CreateUserDlg* dlg = nullptr;
};

TEST_F(AccountEditorTest, EveryOpeningStartsWithAnEmptyName)
{
    for (int opening = 1; opening <= 2; ++opening) {
        open();
        ASSERT_GT(dlg->listBox->GetCount(), 0u);
        EXPECT_EQ(wxString(), dlg->UserName->GetValue()) << "opening " << opening;
        EXPECT_EQ(wxNOT_FOUND, dlg->listBox->GetSelection()) << "opening " << opening;
        gui_test::click(dlg->CloseButton);
    }
}

TEST_F(AccountEditorTest, TheFocusArrivingAtTheListChoosesNoAccount)
{
    open();
    ASSERT_GT(dlg->listBox->GetCount(), 0u);
    dlg->UserName->ChangeValue("newcomer");
    dlg->Pwd->ChangeValue("typed-secret");
    dlg->RepeatPwd->ChangeValue("typed-secret");
    // As Tab moves the focus on from the fields.
    dlg->listBox->SetFocus();
    settle();
    EXPECT_EQ(wxNOT_FOUND, dlg->listBox->GetSelection());
    EXPECT_EQ(wxT("newcomer"), dlg->UserName->GetValue());
    EXPECT_EQ(wxT("typed-secret"), dlg->Pwd->GetValue());
    EXPECT_EQ(wxT("typed-secret"), dlg->RepeatPwd->GetValue());
}

}   // namespace

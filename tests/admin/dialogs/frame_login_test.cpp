// The login window inside the real main window: after a successful login the
// clock is synchronised when the device asks for it and the permissions of
// the new level apply; Cancel drops the link.
#include <gtest/gtest.h>
#include <signal.h>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "AuthDialog.h"
#include "VarnockFrm.h"
#include "dialogs_fixture.h"
#include "gui_test.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"

namespace {

// Each line gives name, level and password. The lower number carries more rights here: level 3
// opens the administration menu, level 4 does not.
const char kAccounts[] =
    "admin 4 Adm1n-pass\n"
    "superadmin 3 Sup3r-pass\n";

class AuthDialogInFrameTest : public DialogsTest {
protected:
    // Brings the window to the state just before a login. rtc_autosync is written while the
    // simulator already runs but before the login, so the value is in place when a test logs in.
    void start(const char* rtc_autosync)
    {
        ASSERT_TRUE(start_device(kAccounts));
        write_state_file("dorvax/settings/current/rtc_autosync", rtc_autosync);
        frame = new VarnockFrm(nullptr);
        // Connected as the connect button would leave it: link up, nobody logged in.
        frame->connected = true;
        auth_level = AUTH_LEVEL_LINKED;
        frame->UpdatePermissions();
        ASSERT_NE(frame->AuthDlg, nullptr);
        EXPECT_FALSE(frame->AuthDlg->IsShown()) << "created hidden";
        frame->AuthDlg->Show();
        ASSERT_TRUE(gui_test::wait_shown(frame->AuthDlg));
    }

    void TearDown() override
    {
        // start() may have stopped before creating the frame. The frame has no parent to destroy
        // it, and it goes before the base class closes the port and removes the directory.
        if (frame) {
            frame->connected = false;
            frame->Destroy();
            gui_test::pump_events();
        }
        DialogsTest::TearDown();
    }

    // Callers check the result right after the click, so the whole exchange with the device has to
    // finish inside it.
    void login(const char* name, const char* password)
    {
        frame->AuthDlg->username->SetValue(name);
        frame->AuthDlg->password->SetValue(password);
        gui_test::click(frame->AuthDlg->auth_btn);
    }

    bool menu_enabled(int position) const { return frame->WxMenuBar1->IsEnabledTop(position); }

    VarnockFrm* frame = nullptr;
};

TEST_F(AuthDialogInFrameTest, SuperadministratorLoginSyncsTheClockAndOpensAdministration)
{
    start("1\n");
    EXPECT_FALSE(menu_enabled(VarnockFrm::MENU_POS_ADMINISTRATION));
    login("superadmin", "Sup3r-pass");
    EXPECT_EQ(auth_level, 3);
    EXPECT_FALSE(frame->AuthDlg->IsShown());
    EXPECT_NE(trace().find("SETTIME"), std::string::npos) << "rtc_autosync 1: the clock is set";
    EXPECT_TRUE(menu_enabled(VarnockFrm::MENU_POS_DEVICE));
    EXPECT_TRUE(menu_enabled(VarnockFrm::MENU_POS_ADMINISTRATION));
    // Level 3 still leaves the service menu closed.
    EXPECT_FALSE(menu_enabled(VarnockFrm::MENU_POS_SERVICE));
    EXPECT_TRUE(frame->connected);
}

TEST_F(AuthDialogInFrameTest, AdministratorLoginWithoutAutosync)
{
    start("0\n");
    login("admin", "Adm1n-pass");
    EXPECT_EQ(auth_level, 4);
    EXPECT_EQ(trace().find("SETTIME"), std::string::npos) << "rtc_autosync 0: nothing sent";
    EXPECT_TRUE(menu_enabled(VarnockFrm::MENU_POS_DEVICE));
    EXPECT_FALSE(menu_enabled(VarnockFrm::MENU_POS_ADMINISTRATION));
}

TEST_F(AuthDialogInFrameTest, FailedLoginKeepsLevelFive)
{
    // Autosync is on here, so a missing SETTIME shows that the rejected login held it back, not
    // the setting.
    start("1\n");
    login("admin", "nope");
    EXPECT_EQ(auth_level, AUTH_LEVEL_LINKED);
    EXPECT_TRUE(frame->AuthDlg->IsShown());
    EXPECT_EQ(trace().find("SETTIME"), std::string::npos);
    EXPECT_FALSE(menu_enabled(VarnockFrm::MENU_POS_DEVICE));
}

TEST_F(AuthDialogInFrameTest, SilentDeviceIsNotAWrongPassword)
{
    start("0\n");
    // SIGSTOP freezes the simulator without ending it, so the login request goes unanswered while
    // the port stays open. It is resumed before the checks, so teardown meets a running process
    // whatever they find.
    ASSERT_EQ(kill(sim.pid(), SIGSTOP), 0);
    login("admin", "Adm1n-pass");
    kill(sim.pid(), SIGCONT);
    const gui_test::prompt_record said = gui_test::prompts().last_message();
    EXPECT_EQ(said.caption, "Communication error");
    EXPECT_NE(said.message.Find("did not answer"), wxNOT_FOUND) << said.message;
    EXPECT_EQ(auth_level, AUTH_LEVEL_LINKED);
    EXPECT_TRUE(frame->AuthDlg->IsShown()) << "the user may try again";
}

TEST_F(AuthDialogInFrameTest, CancelDropsTheLink)
{
    start("0\n");
    gui_test::click(frame->AuthDlg->cancel_btn);
    EXPECT_FALSE(frame->AuthDlg->IsShown());
    EXPECT_FALSE(frame->connected);
    EXPECT_EQ(auth_level, AUTH_LEVEL_NO_LINK);
    // With the port already closed, stop_device() only has the simulator left to stop.
    EXPECT_FALSE(port_is_open());
}

}   // namespace

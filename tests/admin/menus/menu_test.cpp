// Help, about and the commands that open the administration dialogs.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include "CreateUserDlg.h"
#include "DevInfoDialog.h"
#include "FirmwareUpdateDlg.h"
#include "SerialNoDlg.h"
#include "ServiceNotesDlg.h"
#include "TestresultsDlg.h"
#include "common/MetaDataDlg.h"
#include "gui_test.h"
#include "menu.h"
#include "menus_fixture.h"
#include "settings/dorvax_settings.h"

namespace {

class HelpTest : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        set_help_opener([this](const wxString& path) {
            opened.push_back(path);
            return true;
        });
    }
    void TearDown() override
    {
        set_help_opener(nullptr);
        MenusTest::TearDown();
    }
    std::vector<wxString> opened;
};

}   // namespace

TEST(HelpPath, InstalledLocationFirstAndTheSourceTreeOnlyForTheBuildTree)
{
    const std::vector<wxString> c = help_document_candidates(wxT("/opt/a/b/c/Varnock"));
    ASSERT_EQ(c.size(), 2u) << "a program outside the build tree never reads the source tree's document";
    EXPECT_EQ(c[0], wxT("/opt/a/b/share/ovq/Doc/index.htm")) << "installed tree: PREFIX/bin, PREFIX/share/ovq/Doc";
    EXPECT_EQ(c[1], wxT("/opt/Doc/index.htm"));
    // Nothing exists there: the installed location is used, and the browser reports it.
    EXPECT_EQ(help_document_path(wxT("/nonexistent/x/y/z/Varnock")),
              wxT("/nonexistent/x/y/share/ovq/Doc/index.htm"));
}

TEST(HelpPath, TheDocumentOfThisTreeIsFound)
{
    const wxString path = help_document_path(wxStandardPaths::Get().GetExecutablePath());
    EXPECT_TRUE(wxFileExists(path)) << path;
    EXPECT_TRUE(path.EndsWith(wxT("/Doc/index.htm"))) << path;
}

// An installed program, PREFIX/bin/Varnock: a "Doc" folder three folders
// above its folder (for /usr/bin that is /Doc, anyone's folder) does not win
// over the document installed with it.
TEST(HelpPath, AnInstalledProgramOpensTheInstalledDocument)
{
    const std::string root = make_temp_dir("ovq-help");
    ASSERT_FALSE(root.empty());
    for (const char* folder : {"/opt/ovq/share/ovq/Doc", "/Doc"}) {
        ASSERT_TRUE(wxFileName::Mkdir(wxString(root) + folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        write_text_file(root + folder + "/index.htm", "<html></html>");
    }
    EXPECT_EQ(help_document_path(wxString(root) + "/opt/ovq/bin/Varnock"),
              wxString(root) + "/opt/ovq/share/ovq/Doc/index.htm");
    remove_tree(root);
}

TEST_F(HelpTest, MenuItemAndF1OpenTheHelpDocument)
{
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_HELP);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(wxFileExists(opened[0])) << opened[0];
    EXPECT_TRUE(gui_test::prompts().log().empty()) << "no message of the program's own";

    // F1 without modifier, pressed in the window.
    frame->Raise();
    frame->ConnectButton->SetFocus();
    gui_test::pump_events();
    wxUIActionSimulator keys;
    keys.Char(WXK_F1);
    gui_test::wait_until([this]() { return opened.size() >= 2; }, 3.0);
    ASSERT_EQ(opened.size(), 2u) << "F1 runs the help command";
    EXPECT_EQ(opened[1], opened[0]);
}

TEST_F(MenusTest, AboutBox)
{
    // Without a device: the product line, an empty line and the version.
    // Connected: the device's firmware below them, as the device gives it.
    const struct {
        bool connected;
        const char* text;
    } cases[] = {
        {false, "oVq Administration Software\n\nVersion: 2.2.4"},
        {true, "oVq Administration Software\n\nVersion: 2.2.4\nDevice firmware: 3.1.7 - build 2208"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connected);
        gui_test::prompts().reset();
        if (c.connected) {
            ASSERT_TRUE(connect_device(4));
            write_text_file(state_path("dorvax/firmware_version"), "3.1.7\n");
            write_text_file(state_path("dorvax/fw_version"), "build 2208\n");
        }
        gui_test::menu_command(frame, VarnockFrm::ID_MNU_ABOUT);
        ASSERT_EQ(gui_test::prompts().messages().size(), 1u);
        const gui_test::prompt_record m = gui_test::prompts().last_message();
        EXPECT_EQ(m.message, wxString::FromUTF8(c.text));
        EXPECT_EQ(m.caption, wxT("About"));
        EXPECT_TRUE(m.style & wxOK);
        EXPECT_TRUE(m.style & wxICON_INFORMATION);
        EXPECT_FALSE(m.style & (wxYES_NO | wxCANCEL));
    }
}

TEST_F(MenusTest, EditUsersShowsTheWindowThenTheAccounts)
{
    ASSERT_TRUE(connect_device(3));
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_EDIT_USERS);
    EXPECT_TRUE(frame->CreateUser->IsShown());
    EXPECT_NE(trace().find("/dorvax/users"), std::string::npos) << "the account list is read";
    // Chosen again while open: brought forward, not a second window.
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_EDIT_USERS);
    EXPECT_TRUE(frame->CreateUser->IsShown());
    frame->CreateUser->Hide();
}

// Each service and device command shows its window created at start.
TEST_F(MenusTest, DeviceAndServiceCommandsShowTheirWindows)
{
    ASSERT_TRUE(connect_device(0));
    struct {
        int id;
        wxWindow* dialog;
    } commands[] = {
        {VarnockFrm::ID_MNU_DEVICE_INFO, frame->DevInfo},
        {VarnockFrm::ID_MNU_UPDATE_FIRMWARE, frame->FirmwareUpdate},
        {VarnockFrm::ID_MNU_SERIAL_NUMBER, frame->SerialNo},
        {VarnockFrm::ID_MNU_TEST_RESULTS, frame->Testresults},
        {VarnockFrm::ID_MNU_SERVICE_NOTES, frame->ServiceNotes},
    };
    for (const auto& c : commands) {
        ASSERT_NE(c.dialog, nullptr) << c.id;
        EXPECT_FALSE(c.dialog->IsShown()) << "hidden until asked for, menu " << c.id;
        gui_test::menu_command(frame, c.id);
        EXPECT_TRUE(c.dialog->IsShown()) << "menu " << c.id;
        c.dialog->Hide();
    }
    // "Add Feature" asks before it does anything; No sends nothing.
    clear_trace();
    gui_test::prompts().queue_message(wxNO);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_ADD_FEATURE);
    ASSERT_EQ(gui_test::prompts().messages().size(), 1u);
    EXPECT_EQ(gui_test::prompts().last_message().caption, wxT("Confirm system upgrade"));
    EXPECT_EQ(trace().find("upgrade"), std::string::npos);
    EXPECT_TRUE(frame->connected);
}

// The metadata button edits the edited preset's metadata, kept in memory
// until the preset is sent.
TEST_F(MenusTest, MetadataButtonEditsTheEditedPreset)
{
    set_state(6, false, true);
    gui_test::queue_dialog_action([](wxDialog* dialog) {
        auto* meta = dynamic_cast<MetaDataDlg*>(dialog);
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(meta->GetTitle(), wxT("BWF Metadata"));
        meta->DescEdit->SetValue(wxString(wxT('d'), 70));
        meta->OriginEdit->SetValue(wxT("Studio"));
        gui_test::click(meta->OkBtn);
    });
    wxCommandEvent click(wxEVT_BUTTON, VarnockFrm::ID_META_DATA_BTN);
    frame->MetaDataBtnClick(click);
    const int p = frame->edited_preset;
    EXPECT_EQ(std::string(current_settings[rec_meta_description0][p]), std::string(59, 'd'));
    EXPECT_EQ(std::string(current_settings[rec_meta_description1][p]), std::string(11, 'd'));
    EXPECT_STREQ(current_settings[rec_meta_originator][p], "Studio");
    EXPECT_STRNE(current_settings[rec_meta_originator][p == 1 ? 2 : 1], "Studio") << "only the edited preset";
}

// The description is one value line of the preset (and of a settings file):
// a line break typed into it becomes a space, also when "Ok" follows at once.
TEST_F(MenusTest, LineBreakInTheDescriptionBecomesASpace)
{
    set_state(6, false, true);
    gui_test::queue_dialog_action([](wxDialog* dialog) {
        auto* meta = dynamic_cast<MetaDataDlg*>(dialog);
        ASSERT_NE(meta, nullptr);
        meta->DescEdit->SetValue(wxT("Interview"));
        meta->DescEdit->SetInsertionPointEnd();
        meta->DescEdit->WriteText(wxT("\n"));   // Enter typed
        gui_test::pump_events();
        EXPECT_EQ(meta->DescEdit->GetValue(), wxT("Interview "));
        EXPECT_EQ(meta->DescEdit->GetInsertionPoint(), 10) << "the caret after the space";
        meta->DescEdit->WriteText(wxT("part two\nthree"));
        gui_test::click(meta->OkBtn);
    });
    wxCommandEvent click(wxEVT_BUTTON, VarnockFrm::ID_META_DATA_BTN);
    frame->MetaDataBtnClick(click);
    EXPECT_STREQ(current_settings[rec_meta_description0][frame->edited_preset], "Interview part two three");
}

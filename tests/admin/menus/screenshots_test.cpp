// Not a test of its own: the picture run of tools/screenshots. It starts the
// simulator with the demo accounts, opens the main window as the program
// does, connects through the port chooser, logs in with the most privileged
// demo account, loads the settings and saves a picture of the whole screen
// for every page and every window into gui_test::screenshot_dir(); last, a
// load on a line that loses replies, its progress window asking again.
// Disabled in the normal test run; tools/screenshots runs it.
#include <gtest/gtest.h>

#include <wx/listbox.h>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AuthDialog.h"
#include "CreateUserDlg.h"
#include "DevInfoDialog.h"
#include "FirmwareUpdateDlg.h"
#include "SerialNoDlg.h"
#include "ServiceNotesDlg.h"
#include "TestresultsDlg.h"
#include "VarnockFrm.h"
#include "common/ProtocolGuardDlg.h"
#include "common/draw_now.h"
#include "common/transfer_progress.h"
#include "gui_test.h"
#include "menus_fixture.h"
#include "micsettings.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "settings/dorvax_settings.h"
#include "settings/settings_file.h"

namespace {

struct account {
    std::string name, password;
    int level = INT_MAX;
};

std::string demo_accounts_path()
{
    if (const char* env = std::getenv("OVQ_DEMO_ACCOUNTS")) return env;
    std::string here = __FILE__;   // tests/admin/menus/screenshots_test.cpp
    for (int i = 0; i < 4; ++i) here = here.substr(0, here.rfind('/'));
    return here + "/tools/demo-accounts";
}

// The account with the smallest level: the one with the most rights.
account most_privileged(const std::string& path)
{
    account best;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        account a;
        if (!(fields >> a.name >> a.level >> a.password)) continue;
        if (a.level < best.level) best = a;
    }
    return best;
}

class picture_taker {
public:
    explicit picture_taker(wxString dir) : dir_(std::move(dir)) {}
    void take(const char* name)
    {
        gui_test::pump_for(0.3);   // let GTK draw
        const wxString path = wxString::Format(wxT("%s/%02d-%s.png"), dir_, ++count_, name);
        EXPECT_TRUE(gui_test::save_screen(path)) << path;
        std::printf("  %s\n", static_cast<const char*>(path.utf8_str()));
    }

    // In the middle of a transfer: the windows are drawn, no event handled.
    void take_now(wxWindow* window, const char* name)
    {
        draw_now(window);
        const wxString path = wxString::Format(wxT("%s/%02d-%s.png"), dir_, ++count_, name);
        EXPECT_TRUE(gui_test::save_screen(path)) << path;
        std::printf("  %s\n", static_cast<const char*>(path.utf8_str()));
    }

private:
    wxString dir_;
    int count_ = 0;
};

// The picture of a window with its tooltip showing.
void picture_with_tooltip(picture_taker& pictures, wxWindow* window, const char* name)
{
    ASSERT_NE(window, nullptr) << name;
    gui_test::rest_pointer_on(window);
    pictures.take(name);
    gui_test::move_pointer_away();
}

// Shows a dialog created at start, takes its picture and hides it again.
void picture_of(picture_taker& pictures, VarnockFrm* frame, int menu_id, wxWindow* dialog, const char* name)
{
    ASSERT_NE(dialog, nullptr) << name;
    gui_test::menu_command(frame, menu_id);
    ASSERT_TRUE(gui_test::wait_shown(dialog)) << name;
    pictures.take(name);
    dialog->Hide();
    gui_test::pump_events();
}

// Presses the connect button as the user does.
void press_connect(VarnockFrm* frame)
{
    frame->ConnectButton->SetValue(true);
    wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, VarnockFrm::ID_CONNECT_BUTTON);
    toggle.SetEventObject(frame->ConnectButton);
    toggle.SetInt(1);
    frame->ConnectButton->GetEventHandler()->ProcessEvent(toggle);
}

void log_in(VarnockFrm* frame, const account& who)
{
    frame->AuthDlg->username->SetValue(wxString::FromUTF8(who.name.c_str()));
    frame->AuthDlg->password->SetValue(wxString::FromUTF8(who.password.c_str()));
    gui_test::click(frame->AuthDlg->auth_btn);
}

}   // namespace

TEST(Screenshots, DISABLED_EveryPageAndWindow)
{
    gui_test::set_test_time_limit(180);
    const account admin = most_privileged(demo_accounts_path());
    ASSERT_NE(admin.level, INT_MAX) << "no account in " << demo_accounts_path();
    picture_taker pictures(gui_test::screenshot_dir());
    std::printf("Screenshots, logged in as %s (level %d):\n", admin.name.c_str(), admin.level);

    // The simulator's port where the program looks for simulated devices.
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    const std::string ports = std::string(data) + "/Tandrivel/ports";
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(ports.c_str()), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const std::string state = make_temp_dir("ovq-screenshots");
    simulator_process sim;
    simulator_options options;
    options.state_dir = state;
    options.port_dir = ports;
    options.accounts_file = demo_accounts_path();
    ASSERT_TRUE(sim.start(options));
    // One value out of range, so that loading shows the protocol guard.
    write_text_file(state + "/dorvax/settings/3/rec_mic_level", "77");

    auth_level = 6;
    VarnockFrm* frame = new VarnockFrm(nullptr, 1, wxT("oVQ Administration Software"), wxDefaultPosition, wxDefaultSize,
                                       wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    frame->Show();
    ASSERT_TRUE(gui_test::wait_shown(frame));
    ASSERT_TRUE(gui_test::wait_until([&]() { return frame->PortChoice->GetStringSelection() == wxT("COM1"); }, 5.0));
    pictures.take("main-window-at-start");
    // A disabled control says why.
    picture_with_tooltip(pictures, frame->ActivePresetChooser, "tooltip-not-connected");
    // So does a disabled menu item, in its label: the File menu opened by a click on its title.
    {
        wxUIActionSimulator mouse;
        mouse.MouseMove(frame->WxMenuBar1->GetScreenPosition() + wxPoint(18, 10));
        mouse.MouseClick();
        gui_test::pump_for(0.5);
        pictures.take("menu-file-reasons");
        wxUIActionSimulator keys;
        keys.Char(WXK_ESCAPE);
        gui_test::pump_for(0.3);
    }

    // Connect as the user does, then log in.
    press_connect(frame);
    ASSERT_TRUE(frame->connected);
    ASSERT_TRUE(gui_test::wait_shown(frame->AuthDlg));
    pictures.take("login");
    log_in(frame, admin);
    ASSERT_EQ(auth_level, admin.level);

    // Load the settings; the progress window shows how far the load is, and
    // then the protocol guard lists the repaired value.
    set_transfer_progress_watcher([&](transfer_progress& progress) {
        if (progress.position().done == 4 * NUM_SETTINGS + 20) pictures.take_now(progress.window(), "progress-load");
    });
    gui_test::queue_dialog_action([&](wxDialog* dialog) {
        pictures.take("protocol-guard");
        dialog->EndModal(wxID_OK);
    });
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_LOAD_FROM_DEVICE);
    set_transfer_progress_watcher(nullptr);
    EXPECT_FALSE(gui_test::shown_dialogs().empty()) << "the protocol guard was shown";

    const char* const pages[VarnockFrm::NUM_PAGES] = {"page-user-software", "page-record",    "page-encoding",
                                                      "page-playback",      "page-messaging", "page-power",
                                                      "page-clock",         "page-qlx"};
    for (int i = 0; i < VarnockFrm::NUM_PAGES; ++i) {
        frame->WxNotebook1->SetSelection(i);
        pictures.take(pages[i]);
    }
    // "BWF Metadata" while the format is not BWF.
    frame->WxNotebook1->SetSelection(VarnockFrm::PAGE_ENCODING);
    if (!frame->MetaDataBtn->IsEnabled()) picture_with_tooltip(pictures, frame->MetaDataBtn, "tooltip-bwf-only");
    // The level rider as an Administrator sees it, without the expert rows.
    const int level = auth_level;
    auth_level = 4;
    frame->UpdatePermissions();
    pictures.take("page-qlx-administrator");
    auth_level = level;
    frame->UpdatePermissions();
    frame->WxNotebook1->SetSelection(VarnockFrm::PAGE_USER_SOFTWARE);

    picture_of(pictures, frame, VarnockFrm::ID_MNU_EDIT_USERS, frame->CreateUser, "edit-users");
    // An account chosen: its level as far as the window knows it.
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_EDIT_USERS);
    ASSERT_TRUE(gui_test::wait_shown(frame->CreateUser));
    if (frame->CreateUser->listBox->GetCount() > 0) {
        frame->CreateUser->listBox->SetSelection(0);
        wxCommandEvent chosen(wxEVT_LISTBOX, frame->CreateUser->listBox->GetId());
        chosen.SetEventObject(frame->CreateUser->listBox);
        chosen.SetInt(0);
        frame->CreateUser->ExistingUsersSelected(chosen);
    }
    pictures.take("edit-users-account-chosen");
    frame->CreateUser->Hide();
    gui_test::pump_events();
    picture_of(pictures, frame, VarnockFrm::ID_MNU_MIC_TYPE_A, frame->MicSettingsDlg, "microphone-settings");
    picture_of(pictures, frame, VarnockFrm::ID_MNU_UPDATE_FIRMWARE, frame->FirmwareUpdate, "firmware-update");
    picture_of(pictures, frame, VarnockFrm::ID_MNU_DEVICE_INFO, frame->DevInfo, "device-information");
    // The records of the device's service account (level 1), which no demo
    // account has: the window's level for their pictures only.
    auth_level = AUTH_LEVEL_RESERVED_1;
    frame->UpdatePermissions();
    picture_of(pictures, frame, VarnockFrm::ID_MNU_SERIAL_NUMBER, frame->SerialNo, "serial-number");
    picture_of(pictures, frame, VarnockFrm::ID_MNU_SERVICE_NOTES, frame->ServiceNotes, "service-notes");
    picture_of(pictures, frame, VarnockFrm::ID_MNU_TEST_RESULTS, frame->Testresults, "production-test-results");
    auth_level = level;
    frame->UpdatePermissions();

    gui_test::queue_dialog_action([&](wxDialog* dialog) {
        pictures.take("bwf-metadata");
        dialog->EndModal(wxID_CANCEL);
    });
    wxCommandEvent metadata(wxEVT_BUTTON, VarnockFrm::ID_META_DATA_BTN);
    frame->MetaDataBtnClick(metadata);

    // The about box is a real message box: shown, pictured, closed with Enter.
    set_ui_prompt_answerer(nullptr);
    gui_test::queue_dialog_action([&](wxDialog* dialog) {
        pictures.take("about");
        dialog->EndModal(wxID_OK);
    });
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_ABOUT);
    set_ui_prompt_answerer(&gui_test::prompts());

    // "Restore backup...": the load above left a backup of the device.
    gui_test::queue_dialog_action([&](wxDialog* dialog) {
        pictures.take("restore-backup");
        dialog->EndModal(wxID_CANCEL);
    });
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_RESTORE_BACKUP);

    // "Compare with settings file...": a file whose preset 3 and 6 differ.
    const std::string compared = state + "/compare.oVq";
    const std::string kept_level = current_settings[rec_mic_level][3];
    const std::string kept_name = current_settings[preset_name][6];
    set_value(rec_mic_level, 3, "12");
    set_value(preset_name, 6, "Interview");
    ASSERT_EQ(save_settings_file(compared), SETTINGS_FILE_SAVED);
    set_value(rec_mic_level, 3, kept_level.c_str());
    set_value(preset_name, 6, kept_name.c_str());
    gui_test::prompts().queue_file(wxString::FromUTF8(compared.c_str()));
    gui_test::queue_dialog_action([&](wxDialog* dialog) {
        pictures.take("compare-with-settings-file");
        dialog->EndModal(wxID_OK);
    });
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_COMPARE_FILE);

    // "Verify after send": the device keeps presets 2 and 5 of rec_mic_level
    // in one file, so it does not hold what preset 2 sent.
    const std::string two = state + "/dorvax/settings/2/rec_mic_level";
    const std::string five = state + "/dorvax/settings/5/rec_mic_level";
    ASSERT_EQ(unlink(five.c_str()), 0);
    ASSERT_EQ(link(two.c_str(), five.c_str()), 0);
    set_value(rec_mic_level, 2, "30");
    set_value(rec_mic_level, 5, "40");
    frame->WxMenuBar1->Check(VarnockFrm::ID_MNU_VERIFY_AFTER_SEND, true);
    gui_test::prompts().queue_message(wxYES);
    gui_test::queue_dialog_action([&](wxDialog* dialog) {
        pictures.take("verify-after-send");
        dialog->EndModal(wxID_OK);
    });
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SEND_TO_DEVICE);
    pictures.take("main-window-backup-status");
    frame->WxMenuBar1->Check(VarnockFrm::ID_MNU_VERIFY_AFTER_SEND, false);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SEND_SINGLE_PRESET);
    pictures.take("main-window-single-preset-sent");

    // A send cancelled in preset 4: the window says what reached the device.
    frame->WxMenuBar1->Check(VarnockFrm::ID_MNU_VERIFY_AFTER_SEND, false);
    set_transfer_progress_watcher([&](transfer_progress& progress) {
        if (progress.position().done != 3 * NUM_SETTINGS + 30 || progress.cancelled()) return;
        gui_test::click(gui_test::find_named("ProgressCancel", progress.window()));
        pictures.take_now(progress.window(), "progress-send-cancelling");
    });
    set_ui_prompt_answerer(nullptr);
    gui_test::queue_dialog_answer(wxID_YES);   // the confirmation
    gui_test::queue_dialog_action([&](wxDialog* dialog) {
        pictures.take("send-cancelled");
        dialog->EndModal(wxID_OK);
    });
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SEND_TO_DEVICE);
    set_ui_prompt_answerer(&gui_test::prompts());
    set_transfer_progress_watcher(nullptr);

    // A load on a line that loses replies: the progress window says that a
    // lost reply is asked again.
    frame->AbruptDisconnect();
    sim.stop();
    ASSERT_TRUE(gui_test::wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("no device found"); }, 5));
    simulator_process lossy;
    options.faults = "drop=0.05";
    ASSERT_TRUE(lossy.start(options));
    ASSERT_TRUE(gui_test::wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("COM1"); }, 5));
    // The connect's handshake may lose its reply as any other.
    for (int attempt = 0; attempt < 5 && !frame->connected; ++attempt) press_connect(frame);
    ASSERT_TRUE(frame->connected);
    ASSERT_TRUE(gui_test::wait_shown(frame->AuthDlg));
    log_in(frame, admin);
    ASSERT_EQ(auth_level, admin.level);
    bool asking_taken = false;
    set_transfer_progress_watcher([&](transfer_progress& progress) {
        auto* note = gui_test::find<wxStaticText>(wxT("ProgressRepeats"), progress.window());
        if (asking_taken || !note || !note->GetLabel().StartsWith(wxT("A reply was lost: asking again"))) return;
        asking_taken = true;
        pictures.take_now(progress.window(), "progress-asking-again");
    });
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_READ_SINGLE_PRESET);
    set_transfer_progress_watcher(nullptr);
    EXPECT_TRUE(asking_taken) << "the seed drops replies during the load";

    frame->AbruptDisconnect();
    frame->Destroy();
    gui_test::pump_events();
    lossy.stop();
    remove_tree(state);
}

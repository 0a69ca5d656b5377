// The window's safeguards around device transfers: the automatic backup of
// every full load, the backups folder, verifying sends and comparing with a
// settings file, on the real window and the real simulator.
#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DifferencesDlg.h"
#include "RestoreBackupDlg.h"
#include "backups_ui.h"
#include "gui_test.h"
#include "menus_fixture.h"
#include "settings/dorvax_settings.h"
#include "settings/settings_backups.h"
#include "settings/settings_file.h"

namespace fs = std::filesystem;

namespace {

using F = VarnockFrm;

// Tests start and end with no backups folder, so a count such as backups().size() covers what the
// test itself caused. The helpers read the disk, the status bar and the recorded prompts afresh on
// each call, so a value taken before a command and one taken after it can be compared.
class SafeguardsTest : public MenusTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before backups_root() is used here, and TearDown removes the
        // folder before the base is torn down.
        MenusTest::SetUp();
        std::error_code ec;
        // The error_code overload does not throw, and a missing folder is no error. It also
        // removes a plain file at that path, which one test puts there.
        fs::remove_all(backups_root(), ec);
    }
    void TearDown() override
    {
        // The opener one test installs refers to that test's local variables. It is taken out here
        // because TearDown also runs when an ASSERT ends the test early.
        set_folder_opener(nullptr);
        std::error_code ec;
        fs::remove_all(backups_root(), ec);
        MenusTest::TearDown();
    }

    std::string serial_number() const
    {
        // The serial number becomes a folder name in the paths built below, so line ends must go:
        // "123\r\n" gives "123". The loop checks for an empty string first, because back() on one
        // is undefined.
        std::string serial = read_text_file(state_path("dorvax/serialnumber"));
        while (!serial.empty() && (serial.back() == '\n' || serial.back() == '\r')) serial.pop_back();
        return serial;
    }
    // Gives the full paths found in the folder of the device's serial number. A missing folder
    // sets ec and gives an empty list. The order of a directory iterator is unspecified, so take
    // an element by index only after checking that there is exactly one.
    std::vector<std::string> backups() const
    {
        std::vector<std::string> files;
        std::error_code ec;
        for (fs::directory_iterator it(backups_root() + "/" + serial_number(), ec), end; !ec && it != end;
             it.increment(ec))
            files.push_back(it->path().string());
        return files;
    }
    // GetStatusText without an argument reads field 0, where the outcome of a backup is shown.
    wxString status() const { return frame->BackupStatus->GetStatusText(); }
    // Counts message boxes, questions such as the send's confirmation included, since the last
    // prompts().reset(). File choosers are not counted.
    int message_count() const { return static_cast<int>(gui_test::prompts().messages().size()); }

    // The rows of the next differences dialog, each "preset|setting|name|a|b|note".
    void capture_differences(std::vector<std::string>* rows, wxString* title)
    {
        // The action runs when the dialog opens, after this method has returned. So call the
        // method before the menu command, and keep the variables behind both pointers alive until
        // that command is over.
        gui_test::queue_dialog_action([rows, title](wxDialog* dialog) {
            auto* differences = dynamic_cast<DifferencesDlg*>(dialog);
            ASSERT_NE(differences, nullptr);
            *title = dialog->GetTitle();
            wxListCtrl* list = differences->DifferencesList;
            for (long r = 0; r < list->GetItemCount(); ++r) {
                wxString row;
                // An empty cell still gets its bar, so a row without a note ends in one, as in
                // "PRESET 2|...|rec_mic_level|30|40|".
                for (int c = 0; c < DifferencesDlg::NUM_COLUMNS; ++c)
                    row += (c ? wxT("|") : wxT("")) + list->GetItemText(r, c);
                // Rows are appended, never cleared: a test that captures twice into one vector has
                // to empty it in between.
                rows->push_back(row.utf8_string());
            }
            EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER)) << "the list can be made larger";
            // Closes the dialog so that the menu command which opened it can go on and return to
            // the test.
            gui_test::click(differences->OkButton);
        });
    }
};

}   // namespace

TEST_F(SafeguardsTest, FullLoadLeavesABackup)
{
    ASSERT_TRUE(connect_device(4));
    // Written after connecting, so the 33 expected in the backup has to come from what the load
    // reads.
    write_device_file(3, "rec_mic_level", "33");
    gui_test::menu_command(frame, F::ID_MNU_LOAD_FROM_DEVICE);
    const std::vector<std::string> files = backups();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(is_backup_file_name(fs::path(files[0]).filename().string())) << files[0];
    // The line breaks on both sides make this match a whole line: neither "13:rec_mic_level=33"
    // nor "3:rec_mic_level=330" would pass.
    EXPECT_NE(read_text_file(files[0]).find("\n3:rec_mic_level=33\n"), std::string::npos);
    EXPECT_EQ(status(), backup_saved_status(wxString::FromUTF8(files[0].c_str())));
    EXPECT_EQ(message_count(), 0);

    // A single preset is no full load.
    gui_test::menu_command(frame, F::ID_MNU_READ_SINGLE_PRESET);
    EXPECT_EQ(backups().size(), 1u);
}

TEST_F(SafeguardsTest, ABackupThatCannotBeSavedIsShownWithoutStoppingTheLoad)
{
    // Nothing has made the parent folders for certain at this point, and writing the file below
    // needs them.
    fs::create_directories(fs::path(backups_root()).parent_path());
    // No folder can be made beneath a plain file, whatever rights the test runs with, so saving
    // the backup is bound to fail.
    write_text_file(backups_root(), "a file where the folder belongs");
    ASSERT_TRUE(connect_device(4));
    write_device_file(3, "rec_mic_level", "33");
    gui_test::menu_command(frame, F::ID_MNU_LOAD_FROM_DEVICE);
    // The text made with an empty argument serves as the prefix, so the check does not depend on
    // the details that follow it.
    EXPECT_TRUE(status().StartsWith(backup_failed_status(wxEmptyString))) << status();
    EXPECT_EQ(message_count(), 0) << "no message box";
    EXPECT_STREQ(current_settings[rec_mic_level][3], "33") << "the load went on";
    fs::remove(backups_root());
}

TEST_F(SafeguardsTest, OpenBackupsFolder)
{
    std::vector<wxString> opened;
    bool opens = true;
    // Stands in for the desktop: it records the path and answers with the current value of opens.
    // That variable is captured by reference, so setting it to false further down makes the same
    // opener report failure.
    set_folder_opener([&](const wxString& path) {
        opened.push_back(path);
        return opens;
    });
    gui_test::menu_command(frame, F::ID_MNU_OPEN_BACKUPS);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], wxString::FromUTF8(backups_root().c_str()));
    // SetUp removed this folder, so its presence shows that the command made it.
    EXPECT_TRUE(fs::is_directory(backups_root())) << "made first";
    EXPECT_EQ(message_count(), 0);

    EXPECT_EQ(frame->BackupStatus->GetStatusText(F::FEEDBACK_STATUS_FIELD),
              backups_folder_status(wxString::FromUTF8(backups_root().c_str())))
        << "a desktop without a file manager may take the request and do nothing: the path is shown";

    opens = false;
    gui_test::menu_command(frame, F::ID_MNU_OPEN_BACKUPS);
    // The first, successful run added no message, so this one belongs to the refused opening.
    ASSERT_EQ(message_count(), 1);
    EXPECT_TRUE(gui_test::prompts().last_message().message.StartsWith(wxT("Could not open the backups folder")));
}

TEST_F(SafeguardsTest, VerifyAfterSendIsRemembered)
{
    EXPECT_FALSE(frame->WxMenuBar1->IsChecked(F::ID_MNU_VERIFY_AFTER_SEND)) << "off by default";
    // Turning the option on and then off shows that both states are stored, and the test ends with
    // the option off again.
    for (bool on : {true, false}) {
        // Check sets the mark without sending a menu event. The command after it runs the handler,
        // as a user's click would, and leaves the mark as set here.
        frame->WxMenuBar1->Check(F::ID_MNU_VERIFY_AFTER_SEND, on);
        gui_test::menu_command(frame, F::ID_MNU_VERIFY_AFTER_SEND);
        // A top-level window is not deleted within Destroy() but later, from the event loop.
        // Pumping events lets the old window go before the new one is built.
        frame->Destroy();
        gui_test::pump_events();
        // The fixture's own pointer is replaced, so that its helpers work on the new window.
        frame = new VarnockFrm(nullptr);
        ASSERT_TRUE(gui_test::wait_shown(frame));
        EXPECT_EQ(frame->WxMenuBar1->IsChecked(F::ID_MNU_VERIFY_AFTER_SEND), on) << "after a new start";
    }
}

// Presets 2 and 5 of the device keep rec_mic_level in one file: what preset
// 5 sends replaces what preset 2 sent.
TEST_F(SafeguardsTest, VerifyAfterSendShowsWhatTheDeviceDoesNotHold)
{
    ASSERT_TRUE(connect_device(4));
    const std::string two = state_path("dorvax/settings/2/rec_mic_level");
    const std::string five = state_path("dorvax/settings/5/rec_mic_level");
    // link() fails if the new name already exists, so preset 5's file is removed first.
    ASSERT_EQ(unlink(five.c_str()), 0);
    // Both names now lead to one file. The send writes 30 for preset 2 and later 40 for preset 5,
    // so preset 2 reads back as 40 while preset 5 reads back as sent. That makes exactly one
    // difference.
    ASSERT_EQ(link(two.c_str(), five.c_str()), 0);
    set_value(rec_mic_level, 2, "30");
    set_value(rec_mic_level, 5, "40");

    // Off: nothing is read back.
    gui_test::prompts().queue_message(wxYES);
    gui_test::menu_command(frame, F::ID_MNU_SEND_TO_DEVICE);
    EXPECT_EQ(message_count(), 1) << "only the confirmation";
    EXPECT_TRUE(gui_test::shown_dialogs().empty());

    frame->WxMenuBar1->Check(F::ID_MNU_VERIFY_AFTER_SEND, true);
    gui_test::menu_command(frame, F::ID_MNU_VERIFY_AFTER_SEND);
    std::vector<std::string> rows;
    wxString title;
    capture_differences(&rows, &title);
    // Answers the send's confirmation. The action for the differences dialog waits in a queue of
    // its own.
    gui_test::prompts().queue_message(wxYES);
    gui_test::menu_command(frame, F::ID_MNU_SEND_TO_DEVICE);
    EXPECT_EQ(title, wxT("Verify after send"));
    // The first value is the one sent from the window, the second the one read back from the
    // device.
    EXPECT_EQ(rows, std::vector<std::string>{"PRESET 2|Record: Manual microphone level adjustment (dB)|rec_mic_level|30|40|"})
        << "the caption the window shows, the internal name beside";
    EXPECT_STREQ(current_settings[rec_mic_level][2], "30") << "the values sent stay in the window";

    // A single preset the device takes as sent: said in a message.
    gui_test::prompts().reset();
    gui_test::clear_shown_dialogs();
    // No answer is queued because this send asks nothing: the one message counted below is the
    // verification's.
    gui_test::menu_command(frame, F::ID_MNU_SEND_SINGLE_PRESET);
    EXPECT_TRUE(gui_test::shown_dialogs().empty());
    ASSERT_EQ(message_count(), 1);
    EXPECT_EQ(gui_test::prompts().last_message().caption, wxT("Verify after send"));
    EXPECT_TRUE(gui_test::prompts().last_message().message.StartsWith(wxT("Every value sent was verified")));
    // The choice outlives the window, so it is put back to off for whatever runs next.
    frame->WxMenuBar1->Check(F::ID_MNU_VERIFY_AFTER_SEND, false);
    gui_test::menu_command(frame, F::ID_MNU_VERIFY_AFTER_SEND);
}

TEST_F(SafeguardsTest, CompareWithSettingsFile)
{
    set_state(4, true, false);
    // Saved before the control is changed, so the file keeps 25 while the window goes to 33.
    ASSERT_EQ(save_settings_file(dir() + "/same.oVq"), SETTINGS_FILE_SAVED);
    // A number typed into the window and not yet committed counts, as it does for a send.
    frame->rec_mic_level->SetValue(33);

    std::vector<std::string> rows;
    wxString title;
    capture_differences(&rows, &title);
    gui_test::prompts().queue_file(wxString::FromUTF8((dir() + "/same.oVq").c_str()));
    gui_test::menu_command(frame, F::ID_MNU_COMPARE_FILE);
    EXPECT_EQ(title, wxT("Compare with settings file"));
    EXPECT_EQ(rows, std::vector<std::string>{"PRESET 1|Record: Manual microphone level adjustment (dB)|rec_mic_level|33|25|"});
    // The comparison has committed the typed number to current_settings, and the 25 from the file
    // has not replaced it.
    EXPECT_STREQ(current_settings[rec_mic_level][1], "33") << "the window keeps its values";
    EXPECT_EQ(frame->rec_mic_level->GetValue(), 33);
    // The log also holds file choosers, and its first entry is the one that asked for the file.
    EXPECT_EQ(gui_test::prompts().log().front().message, wxT("Choose a settings file to compare with"));

    // Equal: said in a message; a refused file: the load's message.
    ASSERT_EQ(save_settings_file(dir() + "/now.oVq"), SETTINGS_FILE_SAVED);
    write_text_file(dir() + "/broken.oVq", "nonsense\n");
    // now.oVq was saved after the comparison above had committed the 33, so it equals the window.
    // broken.oVq fails to load, and no comparison follows.
    struct {
        const char* file;
        const char* message;
        const char* caption;
    } cases[] = {
        {"/now.oVq", "No differences", "Compare with settings file"},
        {"/broken.oVq", "The settings file has an invalid format and cannot be read.", "oVq file guard"},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left, so that the counts below apply to one file.
        gui_test::prompts().reset();
        gui_test::clear_shown_dialogs();
        gui_test::prompts().queue_file(wxString::FromUTF8((dir() + c.file).c_str()));
        gui_test::menu_command(frame, F::ID_MNU_COMPARE_FILE);
        EXPECT_TRUE(gui_test::shown_dialogs().empty()) << c.file;
        ASSERT_EQ(message_count(), 1) << c.file;
        EXPECT_EQ(gui_test::prompts().last_message().message, wxString::FromUTF8(c.message));
        EXPECT_EQ(gui_test::prompts().last_message().caption, wxString::FromUTF8(c.caption));
    }
    EXPECT_STREQ(current_settings[rec_mic_level][1], "33");
}

// Backups named by a clock that ran ahead (and was set back since) sort after
// the one a load writes now: the time of writing decides what is kept, and
// the new one stays.
TEST_F(SafeguardsTest, ALoadKeepsItsBackupWhateverTheNamesOfOlderOnes)
{
    ASSERT_TRUE(connect_device(4));
    const std::string folder = backups_root() + "/" + serial_number();
    fs::create_directories(folder);
    const auto now = fs::file_time_type::clock::now();
    // Fills the folder to its limit, so the backup the load adds is one too many and an older one
    // has to go.
    for (int i = 0; i < BACKUPS_KEPT; ++i) {
        // The names lie a year ahead and one minute apart: they differ from each other and sort
        // after a name made now. A cleanup that went by name would take the new backup for the
        // oldest.
        const std::string path = folder + "/" + backup_file_name(std::time(nullptr) + 365 * 24 * 3600 + i * 60);
        write_text_file(path, "old");
        // Set after writing, which would itself stamp the file with the present. The files count
        // as about 30 days old, each a minute younger than the one before.
        fs::last_write_time(path, now - std::chrono::hours(24 * 30) + std::chrono::minutes(i));
    }
    gui_test::menu_command(frame, F::ID_MNU_LOAD_FROM_DEVICE);
    EXPECT_TRUE(status().StartsWith(backup_saved_status(wxEmptyString))) << status();
    // The status is a fixed text followed by the path, so cutting off the length of the text made
    // with an empty path leaves the path.
    const std::string saved = status().Mid(backup_saved_status(wxEmptyString).length()).utf8_string();
    EXPECT_TRUE(fs::exists(saved)) << "the backup the status bar names is there";
    EXPECT_EQ(backups().size(), static_cast<size_t>(BACKUPS_KEPT));
    // The new backup heads the list although its name sorts before the others, so the list goes by
    // time of writing.
    EXPECT_EQ(list_backups(folder).front().path, saved);
}

// The device's automatic backups, newest written first, with how each differs
// from the window; the chosen one is loaded as a settings file is, its
// repaired values in the protocol guard report.
TEST_F(SafeguardsTest, RestoreBackupLoadsTheChosenBackupIntoTheWindow)
{
    ASSERT_TRUE(connect_device(4));
    // No backups yet: said, with the folder.
    gui_test::menu_command(frame, F::ID_MNU_RESTORE_BACKUP);
    // Connecting alone has left no backup: it takes the load further down to make one.
    ASSERT_EQ(message_count(), 1);
    EXPECT_TRUE(gui_test::prompts().last_message().message.StartsWith(wxT("There are no automatic backups")));

    write_device_file(3, "rec_mic_level", "33");
    gui_test::menu_command(frame, F::ID_MNU_LOAD_FROM_DEVICE);   // backup 1: 33
    ASSERT_EQ(backups().size(), 1u);
    const std::string first = backups()[0];
    // An older one whose values are all missing: a load repairs every one.
    const std::string older = backups_root() + "/" + serial_number() + "/" + backup_file_name(std::time(nullptr) + 3600);
    write_text_file(older, "security_token=0\n");
    // The name is an hour ahead of now, the time of writing an hour before the first backup's. The
    // file comes second only if the list is ordered by time of writing.
    fs::last_write_time(older, fs::last_write_time(first) - std::chrono::hours(1));
    set_value(rec_mic_level, 4, "12");   // the window now differs from the newest in one value

    std::vector<std::string> rows;
    wxString heading;
    // Runs the whole command once: queues what to do in the dialog, opens it, and returns with
    // rows and heading filled. A negative row cancels; otherwise that row is selected and
    // restored, 0 being the newest written.
    auto choose = [&](int row) {
        rows.clear();
        gui_test::queue_dialog_action([&rows, &heading, row](wxDialog* dialog) {
            auto* restore = dynamic_cast<RestoreBackupDlg*>(dialog);
            ASSERT_NE(restore, nullptr);
            heading = restore->Heading->GetLabel();
            wxListCtrl* list = restore->BackupsList;
            for (long r = 0; r < list->GetItemCount(); ++r)
                rows.push_back((list->GetItemText(r, RestoreBackupDlg::COLUMN_DIFFERS) + wxT("|") +
                                list->GetItemText(r, RestoreBackupDlg::COLUMN_FILE))
                                   .utf8_string());
            if (row < 0) {
                gui_test::click(restore->CancelButton);
                return;
            }
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            gui_test::click(restore->RestoreButton);
        });
        gui_test::menu_command(frame, F::ID_MNU_RESTORE_BACKUP);
    };

    choose(-1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "1 value differs|" + fs::path(first).filename().string()) << "newest written first";
    // The number itself is not checked, since it depends on how many of the window's values differ
    // from the repaired ones. The leading space makes sure that a number stands before the words.
    EXPECT_NE(rows[1].find(" values differ|" + fs::path(older).filename().string()), std::string::npos) << rows[1];
    EXPECT_NE(heading.Find(wxString::FromUTF8(serial_number().c_str())), wxNOT_FOUND);
    EXPECT_STREQ(current_settings[rec_mic_level][4], "12") << "cancelled: the window as it was";

    // Message boxes are not in this list, so the earlier message about missing backups does not
    // count.
    EXPECT_TRUE(gui_test::shown_dialogs().size() == 1u) << "only the list";

    choose(0);
    EXPECT_STREQ(current_settings[rec_mic_level][3], "33");
    // The 12 set in the window gives way to the value the device held at the load, here the same
    // as the default.
    EXPECT_STREQ(current_settings[rec_mic_level][4], backup_settings[rec_mic_level]);
    // The list is still the last dialog shown: this backup was complete, so no repair report
    // followed it.
    EXPECT_EQ(gui_test::shown_dialogs().back().title, wxT("Restore backup"));

    gui_test::clear_shown_dialogs();
    choose(1);
    ASSERT_EQ(gui_test::shown_dialogs().size(), 2u);
    EXPECT_EQ(gui_test::shown_dialogs().back().class_name, wxT("ProtocolGuardDlg")) << "repairs are reported";
    // The older backup has no line for this setting, so the 33 restored a moment ago is replaced
    // by the default.
    EXPECT_STREQ(current_settings[rec_mic_level][3], backup_settings[rec_mic_level]);
    EXPECT_EQ(frame->rec_mic_level->GetValue(), atoi(backup_settings[rec_mic_level]));
}

TEST_F(SafeguardsTest, CompareWithTheDeviceAndBetweenTwoFiles)
{
    ASSERT_TRUE(connect_device(4));
    gui_test::menu_command(frame, F::ID_MNU_LOAD_FROM_DEVICE);
    // The load has just made window and device equal, so this change is the one difference the
    // comparison can find.
    write_device_file(6, "rec_mic_level", "41");
    std::vector<std::string> rows;
    wxString title;
    capture_differences(&rows, &title);
    gui_test::menu_command(frame, F::ID_MNU_COMPARE_DEVICE);
    EXPECT_EQ(title, wxT("Compare with device"));
    EXPECT_EQ(rows, std::vector<std::string>{"PRESET 6|Record: Manual microphone level adjustment (dB)|rec_mic_level|" +
                                             std::string(current_settings[rec_mic_level][6]) + "|41|"});
    // Needed beside the check of the row, whose expected text is itself built from
    // current_settings and would follow a changed window.
    EXPECT_STRNE(current_settings[rec_mic_level][6], "41") << "a compare loads nothing";

    ASSERT_EQ(save_settings_file(dir() + "/one.oVq"), SETTINGS_FILE_SAVED);
    set_value(preset_name, 2, "Other");
    ASSERT_EQ(save_settings_file(dir() + "/two.oVq"), SETTINGS_FILE_SAVED);
    // Gives the window a third name, different from both files, so a comparison that used the
    // window instead of a file would show up in the row.
    set_value(preset_name, 2, "Window");
    rows.clear();
    capture_differences(&rows, &title);
    // The choosers take the queued files in order: one.oVq fills the first value column and
    // two.oVq the second.
    gui_test::prompts().queue_file(wxString::FromUTF8((dir() + "/one.oVq").c_str()));
    gui_test::prompts().queue_file(wxString::FromUTF8((dir() + "/two.oVq").c_str()));
    gui_test::menu_command(frame, F::ID_MNU_COMPARE_FILES);
    EXPECT_EQ(title, wxT("Compare two settings files"));
    ASSERT_EQ(rows.size(), 1u);
    // "PRESET 2" takes positions 0 to 7 and the first bar is at 8. Searching from 9 finds the
    // second bar, at 20, so the part compared is the preset and the caption.
    EXPECT_EQ(rows[0].substr(0, rows[0].find('|', 9)), "PRESET 2|Preset name");
    EXPECT_NE(rows[0].find("|preset_name|"), std::string::npos);
    EXPECT_NE(rows[0].find("|Other|"), std::string::npos);
    EXPECT_STREQ(current_settings[preset_name][2], "Window") << "the window is left alone";
}

// An Administrator's send leaves the values it may not write as the device
// holds them: listed apart, with the login they need.
TEST_F(SafeguardsTest, VerifyListsWhatThisLoginMayNotWriteApart)
{
    ASSERT_TRUE(connect_device(4));
    set_value(rec_mic_level, 5, "50");
    // Device and window get different labels. This login may not write mic_label, so the send
    // leaves "OnDevice" in place and the read-back differs from "InWindow".
    write_device_file(5, "mic_label", "OnDevice");
    set_value(mic_label, 5, "InWindow");
    const std::string two = state_path("dorvax/settings/2/rec_mic_level");
    const std::string five = state_path("dorvax/settings/5/rec_mic_level");
    ASSERT_EQ(unlink(two.c_str()), 0);
    // Preset 2's name now leads to preset 5's file. The send writes 20 and then 50 into it, so
    // preset 2 reads back as 50: the one value sent that the device does not hold.
    ASSERT_EQ(link(five.c_str(), two.c_str()), 0);   // preset 5's value is overwritten by nothing later
    set_value(rec_mic_level, 2, "20");

    frame->WxMenuBar1->Check(F::ID_MNU_VERIFY_AFTER_SEND, true);
    gui_test::menu_command(frame, F::ID_MNU_VERIFY_AFTER_SEND);
    std::vector<std::string> rows;
    wxString title;
    wxString heading;
    // Reads the heading as well, which capture_differences does not, and keeps three columns:
    // preset, internal name and note. An empty note leaves the bar at the end.
    gui_test::queue_dialog_action([&rows, &heading](wxDialog* dialog) {
        auto* differences = dynamic_cast<DifferencesDlg*>(dialog);
        ASSERT_NE(differences, nullptr);
        heading = differences->Heading->GetLabel();
        wxListCtrl* list = differences->DifferencesList;
        for (long r = 0; r < list->GetItemCount(); ++r)
            rows.push_back((list->GetItemText(r, DifferencesDlg::COLUMN_PRESET) + wxT("|") +
                            list->GetItemText(r, DifferencesDlg::COLUMN_NAME) + wxT("|") +
                            list->GetItemText(r, DifferencesDlg::COLUMN_NOTE))
                               .utf8_string());
        gui_test::click(differences->OkButton);
    });
    gui_test::prompts().queue_message(wxYES);
    gui_test::menu_command(frame, F::ID_MNU_SEND_TO_DEVICE);
    // Switched off before the checks, so that a failed ASSERT cannot leave the remembered option
    // on.
    frame->WxMenuBar1->Check(F::ID_MNU_VERIFY_AFTER_SEND, false);
    gui_test::menu_command(frame, F::ID_MNU_VERIFY_AFTER_SEND);

    // Other settings closed to this login may differ too, so the number of rows is not fixed and
    // the mic_label row is searched for instead of expected at a set place.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.front(), "PRESET 2|rec_mic_level|") << "what the device should hold comes first";
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "PRESET 5|mic_label|Not written: needs a superadministrator login (level 3)"),
              rows.end());
    // From the second row on there are just values that were not written, so the real difference
    // stands alone at the top, in line with the 1 in the heading.
    for (size_t r = 1; r < rows.size(); ++r)
        EXPECT_NE(rows[r].find("Not written: "), std::string::npos) << rows[r];
    EXPECT_NE(heading.Find(wxT("does not hold 1 of the values sent")), wxNOT_FOUND) << heading;
    EXPECT_NE(heading.Find(wxT("were not written: this login may not write them")), wxNOT_FOUND) << heading;
}

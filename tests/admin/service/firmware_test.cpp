// Firmware update and system upgrade against the simulator, with and without
// the package in the device's "oVq" folder.
#include <wx/button.h>
#include <wx/textctrl.h>

#include <signal.h>

#include "FirmwareUpdateDlg.h"
#include "common/transfer_progress.h"
#include "UpdateAndUpgrade.h"
#include "service_fixture.h"
#include "settings/dorvax_settings.h"
#include "settings/settings_file.h"

using gui_test::prompts;
using namespace service_test;

namespace {

// Drives the firmware window and the two install commands against a simulated device, then
// compares the prompts shown, the device's trace and its files. Answers are queued before the
// click that needs them and are used in the order the prompts appear. Both flows share one case
// type but differ in order: the firmware update asks about a backup, looks for the package and
// then asks for confirmation, while the system upgrade asks first and looks afterwards. Other
// tests cover the backup itself, including a device that stops answering during the read.
const char FIRMWARE_CONFIRM[] =
    "The firmware update will now be performed.\nTherefore the administration software will disconnect.\n"
    "The device will be automatically shut down after updating.\nDO NOT TURN THE DEVICE OFF DURING THE UPDATE "
    "PROCESS!\nDO NOT UNPLUG THE USB CABLE UNTIL THE DEVICE IS SHUT DOWN!\n\nAre you sure to continue?";
const char FIRMWARE_MISSING[] =
    "No firmware file ( \"firmware.fwp\" ) was found.\nMake sure you placed a copy of that file in the \"oVq\" "
    "directory \nof the device in mass storage mode before you start the update process.";
const char UPGRADE_CONFIRM[] =
    "The system upgrade will now be performed.\nTherefore the administration software will disconnect.\n"
    "The device will be automatically shut down after upgrading.\nDO NOT TURN THE DEVICE OFF DURING THE UPGRADE "
    "PROCESS!\nDO NOT UNPLUG THE USB CABLE UNTIL THE DEVICE IS SHUT DOWN!\n\nAre you sure to continue?";
const char UPGRADE_MISSING[] =
    "No upgrade file ( \"upgrade.fwp\" ) was found.\nMake sure you placed a copy of that file in the \"oVq\" "
    "directory \nof the device in mass storage mode before you start the upgrade process.";

// The same line serves both outcomes: it must be in the trace when the case installs and must be
// absent when it does not.
const char FIRMWARE_SCRIPT_LINE[] = "in code=17 name=\"/tmp/update_check\" text=\"/dorvax/scripts/update_firmware\"";
const char UPGRADE_SCRIPT_LINE[] = "in code=17 name=\"/tmp/upgrade_check\" text=\"/dorvax/scripts/run_upgrade\"";

using FirmwareTest = ServiceTest;

TEST_F(FirmwareTest, WindowShowsTheWarningAndCancelHidesIt)
{
    FirmwareUpdateDlg* dialog = frame->FirmwareUpdate;
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ("Firmware Update", dialog->GetTitle());
    EXPECT_FALSE(dialog->HasFlag(wxCLOSE_BOX));
    EXPECT_TRUE(dialog->HasFlag(wxSTAY_ON_TOP));
    EXPECT_EQ(
        "Warning!\nYou are about to replace the existing firmware on the oVq device.\n\nThis will destroy all "
        "settings on the device. Therefore it is strongly recommended to save your settings before proceeding "
        "with the update.\n\nAlso make sure you placed a copy of the file \"firmware.fwp\" in the \"oVq\" "
        "directory of the device in mass storage mode.",
        dialog->FWWarningText->GetValue());
    EXPECT_FALSE(dialog->FWWarningText->IsEditable());

    gui_test::menu_command(frame, VarnockFrm::ID_MNU_UPDATE_FIRMWARE);
    screenshot(dialog, "firmware_update");
    gui_test::click(dialog->FWCancelBtn);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(frame->connected);
    // Opening the window and cancelling asks the user nothing and keeps the link.
    EXPECT_TRUE(prompts().log().empty());
}

// The update erases the device: it starts after a backup saved from this
// window, or when the user answers, in words, that it goes on without one.
// A read that the device stopped answering offers nothing for saving.
TEST_F(FirmwareTest, UpdateWaitsForAGoodBackupOrTheUsersChoice)
{
    // With the package in place, a missing file cannot be the reason that the update goes no
    // further in the steps below.
    put_device_file("/mnt/ovq/firmware.fwp", "2.5.0\nfirmware image\n");
    FirmwareUpdateDlg* dialog = frame->FirmwareUpdate;
    const std::string folder = make_temp_dir("fw-backup");
    const std::string backup = folder + "/before-update.oVq";

    // No backup, and the user does not go on: nothing reaches the device.
    prompts().queue_message(wxNO);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_UPDATE_FIRMWARE);
    ASSERT_TRUE(gui_test::wait_shown(dialog));
    gui_test::click(dialog->FWUpdateBtn);
    ASSERT_EQ(1u, prompts().messages().size());
    const gui_test::prompt_record asked = prompts().last_message();
    EXPECT_EQ(wxString(FirmwareUpdateDlg::NO_BACKUP_CAPTION), asked.caption);
    EXPECT_NE(asked.message.Find(wxT("Update without a backup?")), wxNOT_FOUND) << asked.message;
    // The default button is No, so a stray Enter does not start an update without a backup.
    EXPECT_EQ(long(wxYES_NO | wxNO_DEFAULT | wxICON_WARNING), asked.style);
    EXPECT_TRUE(dialog->IsShown());
    // The backup question comes before the package check, so a No here leaves no check in the
    // trace.
    EXPECT_FALSE(trace_has("SYSTEMCALL_UPDATECHECK"));

    // The device stops answering midway through the backup's read: the lost
    // link is said, no file chooser, no file, and still no backup.
    prompts().reset();
    bool stopped = false;
    set_transfer_progress_watcher([&](transfer_progress& progress) {
        // SIGSTOP freezes the simulator without ending it, so its side of the line stays open and
        // simply goes silent. The flag makes this happen once, at position 300 of the read.
        if (!stopped && progress.position().done == 300) stopped = kill(simulator_.pid(), SIGSTOP) == 0;
    });
    // A file answer is ready although no chooser should open; the log, not a lack of answers,
    // shows that none did.
    prompts().queue_file(wxString::FromUTF8(backup.c_str()));
    gui_test::click(dialog->FWSaveButton);
    // The watcher refers to the local flag, so it is removed before the assertion below can leave
    // the test.
    set_transfer_progress_watcher(nullptr);
    // If the read never passed position 300, nothing was interrupted and the checks below would
    // prove nothing.
    ASSERT_TRUE(stopped);
    // The simulator has to run again before the later connect can get an answer.
    kill(simulator_.pid(), SIGCONT);
    ASSERT_EQ(1u, prompts().log().size()) << "the lost link's message, and no file chooser";
    EXPECT_EQ(gui_test::prompt_record::message_box, prompts().log()[0].kind);
    EXPECT_TRUE(prompts().log()[0].message.StartsWith(wxT("Connection to device lost"))) << prompts().log()[0].message;
    EXPECT_NE(prompts().log()[0].message.Find(wxT("stopped answering")), wxNOT_FOUND) << prompts().log()[0].message;
    EXPECT_FALSE(frame->connected);
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(backup.c_str())));
    EXPECT_FALSE(dialog->BackupSaved());

    // Connected again, a complete read saved to a file: the update asks
    // nothing more than its own confirmation.
    connect();
    log_in("service", "serv1ce-pw", 1);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_UPDATE_FIRMWARE);
    ASSERT_TRUE(gui_test::wait_shown(dialog));
    EXPECT_TRUE(dialog->FWUpdateBtn->IsEnabled());
    // Starts the log afresh, so the counts below leave out the lost link's message.
    prompts().reset();
    prompts().queue_file(wxString::FromUTF8(backup.c_str()));
    gui_test::click(dialog->FWSaveButton);
    ASSERT_TRUE(dialog->BackupSaved());
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(backup.c_str())));
    // That the file exists does not show that it is usable; loading it back does.
    EXPECT_EQ(SETTINGS_FILE_LOADED, load_settings_file(backup));
    prompts().reset();
    // No is enough here: the point is which question comes up, and the device is not updated.
    prompts().queue_message(wxNO);
    gui_test::click(dialog->FWUpdateBtn);
    ASSERT_EQ(1u, prompts().messages().size());
    EXPECT_EQ("Confirm firmware update", prompts().last_message().caption);
    remove_tree(folder);
}

// One row of either install flow. installs is true only when the package is placed and the answer
// is wxYES.
struct install_case {
    const char* name;
    bool package_placed;
    int answer;   // to the confirmation
    bool installs;
};
// GoogleTest finds this by its name and argument type and uses it in failure messages; without it
// the struct would be printed as raw bytes.
void PrintTo(const install_case& c, std::ostream* out)
{
    *out << c.name;
}

// ServiceTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FirmwareUpdateFlow : public ServiceTest, public ::testing::WithParamInterface<install_case> {};

TEST_P(FirmwareUpdateFlow, ChecksThenAsksThenInstallsAndDisconnects)
{
    const install_case& c = GetParam();
    if (c.package_placed) put_device_file("/mnt/ovq/firmware.fwp", "2.5.0\nfirmware image\n");
    // Has to be queued ahead of the case's own answer, because the backup question is the first
    // prompt.
    prompts().queue_message(wxYES);   // to go on without a backup
    prompts().queue_message(c.answer);

    gui_test::menu_command(frame, VarnockFrm::ID_MNU_UPDATE_FIRMWARE);
    ASSERT_TRUE(gui_test::wait_shown(frame->FirmwareUpdate));
    gui_test::click(frame->FirmwareUpdate->FWUpdateBtn);
    // The window goes away in all three cases, even when nothing is installed.
    EXPECT_FALSE(frame->FirmwareUpdate->IsShown());

    sync_with_device();
    // The check ran in any case.
    EXPECT_TRUE(
        trace_has("in code=17 name=\"SYSTEMCALL_UPDATECHECK\" text=\"ls /mnt/ovq/firmware.fwp > "
                  "/tmp/update_check\""));
    // The check takes two steps: ls writes its listing to a file on the device, and that file is
    // then read back.
    EXPECT_TRUE(trace_has("in code=1 name=\"/tmp/update_check\""));

    auto boxes = prompts().messages();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("No backup saved", boxes[0].caption);
    // The backup question is the same in each case; with it removed, boxes[0] is the box that
    // depends on the package.
    boxes.erase(boxes.begin());
    if (c.package_placed) {
        EXPECT_EQ("Confirm firmware update", boxes[0].caption);
        EXPECT_EQ(FIRMWARE_CONFIRM, boxes[0].message);
        EXPECT_EQ(long(wxYES_NO | wxNO_DEFAULT | wxICON_WARNING), boxes[0].style);
    } else {
        EXPECT_EQ("No firmware file found.", boxes[0].caption);
        EXPECT_EQ(FIRMWARE_MISSING, boxes[0].message);
        EXPECT_EQ(long(wxOK | wxICON_WARNING), boxes[0].style);
    }

    if (c.installs)
        EXPECT_TRUE(trace_shows(FIRMWARE_SCRIPT_LINE)) << trace();
    else
        EXPECT_FALSE(trace_has(FIRMWARE_SCRIPT_LINE)) << trace();
    // The link is given up only for an install; a No or a missing package leaves the session
    // connected and the port open.
    EXPECT_EQ(!c.installs, frame->connected);
    EXPECT_EQ(!c.installs, port_is_open());
    if (c.installs) {
        EXPECT_EQ(AUTH_LEVEL_NO_LINK, auth_level);
        EXPECT_EQ("Connect", frame->ConnectButton->GetLabel());
        // The device installs the package and comes back with the new version.
        EXPECT_TRUE(gui_test::wait_until([&] { return trace_has("# update_firmware done"); }, 10));
        // The version is the first line of the placed package. It is read only after the script's
        // closing trace line, since before that the old version could still be there.
        EXPECT_EQ("2.5.0\n", device_file("/dorvax/firmware_version"));
    }
}

// The name of each case becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FirmwareUpdateFlow,
                         ::testing::Values(install_case{"PlacedYes", true, wxYES, true},
                                           install_case{"PlacedNo", true, wxNO, false},
                                           install_case{"Missing", false, wxYES, false}),
                         [](const ::testing::TestParamInfo<install_case>& info) { return info.param.name; });

class SystemUpgradeFlow : public ServiceTest, public ::testing::WithParamInterface<install_case> {};

// Here the confirmation comes before the check, so a missing package is reported only to a user
// who has already said yes.
TEST_P(SystemUpgradeFlow, AsksThenChecksThenInstallsAndDisconnects)
{
    const install_case& c = GetParam();
    if (c.package_placed) put_device_file("/mnt/ovq/upgrade.fwp", "wireless remote\n");
    prompts().queue_message(c.answer);

    gui_test::menu_command(frame, VarnockFrm::ID_MNU_ADD_FEATURE);
    sync_with_device();

    const auto boxes = prompts().messages();
    // Fatal, because the next lines read boxes[0].
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ("Confirm system upgrade", boxes[0].caption);
    EXPECT_EQ(UPGRADE_CONFIRM, boxes[0].message);
    EXPECT_EQ(long(wxYES_NO | wxNO_DEFAULT | wxICON_WARNING), boxes[0].style);

    // No sends nothing at all, not even the check.
    EXPECT_EQ(c.answer == wxYES, trace_has("name=\"SYSTEMCALL_UPGRADECHECK\""));
    // This is the one case with a second box: the check ran and found nothing. Its icon is an
    // error, where the firmware flow shows a warning.
    if (c.answer == wxYES && !c.package_placed) {
        ASSERT_EQ(2u, boxes.size());
        EXPECT_EQ("No upgrade file found.", boxes[1].caption);
        EXPECT_EQ(UPGRADE_MISSING, boxes[1].message);
        EXPECT_EQ(long(wxOK | wxICON_ERROR), boxes[1].style);
    } else {
        EXPECT_EQ(1u, boxes.size());
    }
    if (c.installs)
        EXPECT_TRUE(trace_shows(UPGRADE_SCRIPT_LINE)) << trace();
    else
        EXPECT_FALSE(trace_has(UPGRADE_SCRIPT_LINE)) << trace();
    EXPECT_EQ(!c.installs, frame->connected);
    if (c.installs) {
        EXPECT_TRUE(gui_test::wait_until([&] { return trace_has("# run_upgrade done"); }, 10));
        // The features file ends up with the package's whole text, which ties the result to the
        // file placed above.
        EXPECT_EQ("wireless remote\n", device_file("/dorvax/features"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemUpgradeFlow,
                         ::testing::Values(install_case{"PlacedYes", true, wxYES, true},
                                           install_case{"PlacedNo", true, wxNO, false},
                                           install_case{"MissingYes", false, wxYES, false}),
                         [](const ::testing::TestParamInfo<install_case>& info) { return info.param.name; });

TEST_F(FirmwareTest, PackageCountsOnlyWhenTheListingNamesExactlyIt)
{
    // A listing that names something else (or an error text) is no package.
    put_device_file("/mnt/ovq/firmware.fwp.old", "x\n");
    // The .old name begins with the full package name, so a match on the beginning alone would
    // wrongly accept it.
    EXPECT_FALSE(device_package_present(FIRMWARE_PACKAGE));
    put_device_file("/mnt/ovq/firmware.fwp", "x\n");
    EXPECT_TRUE(device_package_present(FIRMWARE_PACKAGE));
    // Each package is looked for under its own name; a firmware file does not count as an upgrade.
    EXPECT_FALSE(device_package_present(UPGRADE_PACKAGE));
}

TEST_F(FirmwareTest, SaveReadsAllPresetsAndSavesThemWithTheButtonsLockedMeanwhile)
{
    // A value set in preset 3 on the device, so that finding it in memory later proves that
    // presets were read and not just left at their defaults.
    put_device_file("/dorvax/settings/3/rec_mic_level", "42\n");
    const std::string target = gui_test::test_home() + "/before-update.oVq";
    prompts().queue_file(wxString::FromUTF8(target));
    FirmwareUpdateDlg* dialog = frame->FirmwareUpdate;
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_UPDATE_FIRMWARE);
    ASSERT_TRUE(gui_test::wait_shown(dialog));
    // Kept to check that the button gets its own text back after the save.
    const wxString label = dialog->FWSaveButton->GetLabel();

    bool checked = false;
    // The locked state exists only while the save runs, so it is checked from inside the prompt,
    // when the click below has not yet returned.
    prompts().on_prompt([&](const gui_test::prompt_record& r) {
        if (r.kind != gui_test::prompt_record::file_chooser) return;
        checked = true;
        EXPECT_FALSE(dialog->FWUpdateBtn->IsEnabled());
        EXPECT_FALSE(dialog->FWSaveButton->IsEnabled());
        EXPECT_FALSE(dialog->FWCancelBtn->IsEnabled());
        EXPECT_EQ("Saving settings to PC", dialog->FWSaveButton->GetLabel());
        // The device's settings were read before.
        EXPECT_STREQ("42", current_settings[rec_mic_level][3]);
    });
    gui_test::click(dialog->FWSaveButton);
    // Without this, a chooser that never opened would skip the checks in the callback and the test
    // would still pass.
    EXPECT_TRUE(checked);

    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(target)));
    EXPECT_EQ(label, dialog->FWSaveButton->GetLabel());
    EXPECT_TRUE(dialog->FWUpdateBtn->IsEnabled());
    EXPECT_TRUE(dialog->FWSaveButton->IsEnabled());
    EXPECT_TRUE(dialog->FWCancelBtn->IsEnabled());
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(frame->connected);
}

}   // namespace

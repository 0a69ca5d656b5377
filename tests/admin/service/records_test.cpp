// The service windows against the simulator: serial number, service notes,
// production test results and device information.
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "DevInfoDialog.h"
#include "SerialNoDlg.h"
#include "ServiceNotesDlg.h"
#include "TestresultsDlg.h"
#include "service_fixture.h"
#include "settings/dorvax_settings.h"

using gui_test::prompts;
using namespace service_test;

namespace {

using RecordsTest = ServiceTest;

// Opens the service windows by menu command, compares their fields with the simulator's files, and
// changes things from either side. Failures are staged by deleting a file, ending the simulator or
// freezing it. Through these the tests hold the windows to one rule: a field shows what the device
// answered, and a failed read or write never passes for a good one. The serial number and notes
// windows also write, so their tests check the stored file as well as the display. Two tests need
// no device and check only text formatting and names.
TEST_F(RecordsTest, ServiceWindowsAreHiddenCaptionedAndHaveNoCloseBox)
{
    const struct {
        wxDialog* dialog;
        const char* title;
    } windows[] = {
        {frame->SerialNo, "Device serial number"},
        {frame->ServiceNotes, "Service notes"},
        {frame->Testresults, "Production test results"},
        {frame->DevInfo, "Device information"},
    };
    for (const auto& w : windows) {
        ASSERT_TRUE(w.dialog) << w.title;
        EXPECT_EQ(w.title, w.dialog->GetTitle());
        EXPECT_FALSE(w.dialog->IsShown()) << w.title;
        EXPECT_FALSE(w.dialog->HasFlag(wxCLOSE_BOX)) << w.title;
        EXPECT_TRUE(w.dialog->HasFlag(wxCAPTION)) << w.title;
        EXPECT_TRUE(w.dialog->HasFlag(wxSTAY_ON_TOP)) << w.title;
        EXPECT_EQ(frame, w.dialog->GetParent()) << w.title;
    }
}

TEST_F(RecordsTest, SerialNumberIsReadWrittenWithoutTrailingBlanksAndClosingEmptiesTheFields)
{
    SerialNoDlg* dialog = frame->SerialNo;
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SERIAL_NUMBER);
    ASSERT_TRUE(gui_test::wait_shown(dialog));
    EXPECT_EQ("OVQSIM-000001", dialog->DeviceSerialNumber->GetValue());
    EXPECT_EQ("OVQSIM-000001", dialog->NewSerialNumber->GetValue());
    EXPECT_FALSE(dialog->DeviceSerialNumber->IsEditable());
    EXPECT_TRUE(dialog->NewSerialNumber->IsEditable());

    // Refused: nothing is written.
    dialog->NewSerialNumber->ChangeValue("  OVQ-7  \t");
    // The same typed text is used for the refusal and for the confirmed write, so refusing must
    // also leave the new number in its field.
    prompts().queue_message(wxNO);
    gui_test::click(dialog->Write_SN);
    EXPECT_EQ("OVQSIM-000001\n", device_file("/dorvax/serialnumber"));
    ASSERT_EQ(1u, prompts().messages().size());
    EXPECT_EQ("Confirm action", prompts().messages()[0].caption);
    EXPECT_EQ("This overwrites the device's serial number.\nAre you sure?", prompts().messages()[0].message);
    EXPECT_EQ(long(wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION), prompts().messages()[0].style);

    // Confirmed: trailing blanks go, leading ones stay.
    prompts().queue_message(wxYES);
    gui_test::click(dialog->Write_SN);
    // "  OVQ-7  \t" is stored as "  OVQ-7" plus a line break.
    EXPECT_EQ("  OVQ-7\n", device_file("/dorvax/serialnumber"));
    EXPECT_EQ("  OVQ-7", dialog->DeviceSerialNumber->GetValue());
    screenshot(dialog, "serial_number");

    gui_test::click(dialog->WxButton2);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ("", dialog->DeviceSerialNumber->GetValue());
    EXPECT_EQ("", dialog->NewSerialNumber->GetValue());

    // Opening again reads afresh.
    put_device_file("/dorvax/serialnumber", "OVQ-8\n");
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SERIAL_NUMBER);
    EXPECT_EQ("OVQ-8", dialog->DeviceSerialNumber->GetValue());
}

TEST_F(RecordsTest, FailedSerialReadLeavesTheFields)
{
    SerialNoDlg* dialog = frame->SerialNo;
    dialog->DeviceSerialNumber->ChangeValue("kept");
    // With its file gone the serial number cannot be read.
    unlink((state_ + "/dorvax/serialnumber").c_str());
    // Called directly, without the menu command, so the text set above is what the failed read
    // finds.
    dialog->GetSN();
    EXPECT_EQ("kept", dialog->DeviceSerialNumber->GetValue());
}

TEST_F(RecordsTest, ServiceNotesAreListedAndANoteIsAppendedWithItsTimeStamp)
{
    ServiceNotesDlg* dialog = frame->ServiceNotes;
    const std::string factory_notes = device_file("/dorvax/service_notes");
    // An empty file would make the comparisons below pass without showing that older notes are
    // kept.
    ASSERT_FALSE(factory_notes.empty());
    put_device_file("/dorvax/service_notes", factory_notes + "2026/02/01-10:00| Capsule replaced\n");

    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SERVICE_NOTES);
    ASSERT_TRUE(gui_test::wait_shown(dialog));
    const wxString listed = dialog->NotesWindow->GetValue();
    EXPECT_EQ(wxString::FromUTF8(factory_notes + "2026/02/01-10:00| Capsule replaced\n"), listed);
    // The insertion point is at the end, where the newest note stands.
    EXPECT_EQ(dialog->NotesWindow->GetLastPosition(), dialog->NotesWindow->GetInsertionPoint());

    // An empty note sends nothing.
    gui_test::click(dialog->AddNoteButton);
    // The trace is compared only after the device has caught up; otherwise a record still on its
    // way would look like none sent.
    sync_with_device();
    EXPECT_FALSE(trace_has("in code=20"));

    dialog->NewNote->ChangeValue("Battery contacts cleaned");
    // The stamp has minutes but no seconds, and the minute may change during the click. Lines
    // built from a time before and a time after are both accepted: 10:00 and 10:01, say.
    const wxDateTime before = wxDateTime::Now();
    gui_test::click(dialog->AddNoteButton);
    const std::string line_before = ServiceNotesDlg::FormatNoteLine(before, "Battery contacts cleaned");
    const std::string line_after = ServiceNotesDlg::FormatNoteLine(wxDateTime::Now(), "Battery contacts cleaned");
    const std::string stored = device_file("/dorvax/service_notes");
    EXPECT_TRUE(stored == factory_notes + "2026/02/01-10:00| Capsule replaced\n" + line_before ||
                stored == factory_notes + "2026/02/01-10:00| Capsule replaced\n" + line_after)
        << stored;
    EXPECT_TRUE(dialog->NotesWindow->GetValue().EndsWith("| Battery contacts cleaned\n"));
    // The field is emptied only once the note is stored; the test of unanswered changes shows the
    // other side.
    EXPECT_EQ("", dialog->NewNote->GetValue());
    screenshot(dialog, "service_notes");
    gui_test::click(dialog->CloseButton);
    EXPECT_FALSE(dialog->IsShown());
}

// A change the device did not answer for is not shown as made: the link is
// gone, and the window does not know yet.
TEST_F(RecordsTest, UnansweredChangesAreNotShown)
{
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SERIAL_NUMBER);
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_SERVICE_NOTES);
    SerialNoDlg* serial = frame->SerialNo;
    ServiceNotesDlg* notes = frame->ServiceNotes;
    ASSERT_EQ("OVQSIM-000001", serial->DeviceSerialNumber->GetValue());
    const wxString listed = notes->NotesWindow->GetValue();
    // Both windows have been filled by now, so whatever they show afterwards can be compared with
    // known text.
    simulator_.kill_hard();

    serial->NewSerialNumber->ChangeValue("OVQ-LOST");
    prompts().queue_message(wxYES);
    gui_test::click(serial->Write_SN);
    EXPECT_EQ("OVQSIM-000001", serial->DeviceSerialNumber->GetValue());
    // One box is the confirmation, the other the error.
    ASSERT_EQ(2u, prompts().messages().size());
    EXPECT_EQ("Communication error", prompts().last_message().caption);

    notes->NewNote->ChangeValue("Never arrived");
    gui_test::click(notes->AddNoteButton);
    EXPECT_EQ(listed, notes->NotesWindow->GetValue());
    EXPECT_EQ("Never arrived", notes->NewNote->GetValue()) << "the typed note is kept";
    // Adding a note asks for no confirmation, so the failed attempt brings just one more box, the
    // error.
    ASSERT_EQ(3u, prompts().messages().size());
    EXPECT_EQ("Communication error", prompts().last_message().caption);
}

// The keep-alive finds the link lost: the windows of the session close.
TEST_F(RecordsTest, LostLinkClosesTheServiceWindows)
{
    for (int id : {VarnockFrm::ID_MNU_SERIAL_NUMBER, VarnockFrm::ID_MNU_SERVICE_NOTES, VarnockFrm::ID_MNU_TEST_RESULTS,
                   VarnockFrm::ID_MNU_DEVICE_INFO})
        gui_test::menu_command(frame, id);
    wxDialog* const windows[] = {frame->SerialNo, frame->ServiceNotes, frame->Testresults, frame->DevInfo};
    for (wxDialog* w : windows) ASSERT_TRUE(gui_test::wait_shown(w)) << w->GetTitle();
    simulator_.kill_hard();
    // The test sends nothing itself after the simulator ends; it only lets events run until the
    // loss is noticed.
    ASSERT_TRUE(gui_test::wait_until([&] { return !frame->connected; }, 10)) << "the keep-alive reports the loss";
    for (wxDialog* w : windows) EXPECT_FALSE(w->IsShown()) << w->GetTitle();
    // Closing on a lost link also empties the fields, so data from the old session is not there
    // for the next one.
    EXPECT_EQ("", frame->SerialNo->DeviceSerialNumber->GetValue());
    EXPECT_EQ("", frame->ServiceNotes->NotesWindow->GetValue());
    EXPECT_EQ("", frame->Testresults->ResultWindow->GetValue());
}

TEST(ServiceNoteLine, TimeStampFormatAndByteLimit)
{
    // The arguments are day, month, year, hour, minute and second, so this is 5 March 2031, 07:04.
    const wxDateTime when(5, wxDateTime::Mar, 2031, 7, 4, 0);
    EXPECT_EQ("2031/03/05-07:04| Mic cable replaced\n", ServiceNotesDlg::FormatNoteLine(when, "Mic cable replaced"));

    // The longest note that fits one record, and one byte more.
    const wxString longest(wxUniChar('n'), ServiceNotesDlg::MAX_NOTE_BYTES);
    const std::string line = ServiceNotesDlg::FormatNoteLine(when, longest);
    // The stamp has 16 characters and "| " adds 2, which gives the 18; the last 1 is the line
    // break.
    EXPECT_EQ(18u + ServiceNotesDlg::MAX_NOTE_BYTES + 1u, line.size());
    // The whole line and one byte more must fit the payload, so a longer stamp would mean a
    // smaller MAX_NOTE_BYTES.
    EXPECT_LE(line.size() + 1, size_t(RECORD_PAYLOAD_SIZE));
    EXPECT_EQ('\n', line.back());
}

TEST_F(RecordsTest, NoteFieldTakesNoMoreBytesThanTheRecordHolds)
{
    wxTextCtrl* field = frame->ServiceNotes->NewNote;
    // One byte below the limit: "b" fills the field exactly and "c" is the first byte refused.
    const wxString fits(wxUniChar('a'), ServiceNotesDlg::MAX_NOTE_BYTES - 1);
    field->SetValue(fits);
    // WriteText inserts at the insertion point, so it is moved to the end for the text to come out
    // as fits + "b".
    field->SetInsertionPointEnd();
    field->WriteText("b");
    EXPECT_EQ(fits + "b", field->GetValue());
    field->WriteText("c");
    EXPECT_EQ(fits + "b", field->GetValue());
}

TEST_F(RecordsTest, TestResultsAreShownAsTheDeviceKeepsThem)
{
    TestresultsDlg* dialog = frame->Testresults;
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_TEST_RESULTS);
    ASSERT_TRUE(gui_test::wait_shown(dialog));
    EXPECT_EQ(wxString::FromUTF8(device_file("/dorvax/test_results")), dialog->ResultWindow->GetValue());
    EXPECT_FALSE(dialog->ResultWindow->IsEditable());
    screenshot(dialog, "test_results");
    gui_test::click(dialog->CloseButton);
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(RecordsTest, DeviceInformationShowsTheVersionFilesAndTheHardwareType)
{
    DevInfoDialog* dialog = frame->DevInfo;
    // The label's text before the first read; a value that could not be read says "undefined",
    // without the dashes.
    EXPECT_EQ("-undefined-", dialog->devDlgSerNum->GetLabel());
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_DEVICE_INFO);
    ASSERT_TRUE(gui_test::wait_shown(dialog));
    EXPECT_EQ("OVQSIM-000001", dialog->devDlgSerNum->GetLabel());
    EXPECT_EQ("oVq", dialog->devDlgTypeVer->GetLabel());
    EXPECT_EQ("Rev. C", dialog->devDlgHWVer->GetLabel());
    // Two files make up this label. Removing fw_version below changes the part after the dash and
    // leaves 2.4.0 in place.
    EXPECT_EQ("2.4.0 - build 1187", dialog->devDlgSWVer->GetLabel());
    EXPECT_EQ("", dialog->devDlgMissing->GetLabel()) << "every value came";
    screenshot(dialog, "device_information");
    gui_test::click(dialog->devDlgOkayBt);
    EXPECT_FALSE(dialog->IsShown());

    // An unreadable version file reads "undefined"; the hardware file holding
    // 1 means the Skellmoor type.
    unlink((state_ + "/dorvax/fw_version").c_str());
    put_device_file("/tmp/hw_type", "1\n");
    dialog->ReadDevInfo();
    EXPECT_EQ("2.4.0 - undefined", dialog->devDlgSWVer->GetLabel());
    EXPECT_EQ("oVq Skellmoor", dialog->devDlgTypeVer->GetLabel());
    // The label names just the value that failed, although the other values were read again as
    // well.
    EXPECT_EQ("Not read from the device: Firmware version.", dialog->devDlgMissing->GetLabel());
}

// A device that stops answering costs one unanswered read and the link
// check after it: no further file of the window is asked for.
TEST_F(RecordsTest, DeviceInformationOfAStoppedDeviceStopsAfterTheFirstUnansweredRead)
{
    DevInfoDialog* dialog = frame->DevInfo;
    // A keep-alive could otherwise meet the frozen device first, or add lines of its own to the
    // trace.
    frame->PollTimer->Stop();   // no keep-alive between the steps
    // Only what is traced from here on belongs to this read.
    const size_t traced_before = trace().size();
    ASSERT_EQ(0, kill(simulator_.pid(), SIGSTOP));
    const auto start = std::chrono::steady_clock::now();
    dialog->ReadDevInfo();
    // The time is printed and recorded but not compared with a limit, so a slow machine does not
    // fail the test.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(0, kill(simulator_.pid(), SIGCONT));
    std::printf("[ measure  ] device information with a stopped device: %.1f s\n", seconds);
    RecordProperty("stopped_device_read_ms", static_cast<int>(seconds * 1000));

    // The device, running again, handles everything that waited for it in
    // order: once it answered one more read (of a file the window does not
    // read, so no late reply is taken for it), the trace shows all of it.
    char text[RECORD_PAYLOAD_SIZE];
    ASSERT_TRUE(device_read_text(DORVAX_CURRENT_PRESET, text, sizeof text));
    const std::string t = trace().substr(traced_before);
    EXPECT_NE(std::string::npos, t.find("in code=1 name=\"" DORVAX_HW_VERSION "\"")) << t;
    // These are the window's other files. Asking for each of them in turn would cost a further
    // wait on a device that is already silent.
    for (const char* later : {DORVAX_SERIAL_NUMBER, DORVAX_FW_VERSION, DORVAX_FIRMWARE_VERSION, DEVICE_HW_TYPE_FILE})
        EXPECT_EQ(std::string::npos, t.find(std::string("name=\"") + later + "\"")) << later << " was asked for\n" << t;
    for (wxStaticText* value : {dialog->devDlgSerNum, dialog->devDlgTypeVer, dialog->devDlgHWVer})
        EXPECT_EQ("undefined", value->GetLabel());
    // The list holds the value whose read went unanswered and those never asked for, in the order
    // of reading.
    EXPECT_EQ("The device stopped answering. Not read: Hardware revision, Serial number, Firmware version, Hardware "
              "type.",
              dialog->devDlgMissing->GetLabel())
        << "which values did not come";
}

// The name lookup works on the number alone, without a device; a plain 0 gets the same name as
// HW_TYPE_NO_DEVICE.
TEST(DevInfoNames, HardwareTypeNames)
{
    const struct {
        int type;
        const char* name;
    } cases[] = {
        {HW_TYPE_ONE, "oVq Skellmoor"}, {HW_TYPE_STANDARD, "oVq"}, {HW_TYPE_NO_DEVICE, "UNKNNOWN"}, {0, "UNKNNOWN"}};
    for (const auto& c : cases) EXPECT_EQ(c.name, DevInfoDialog::HardwareTypeName(c.type)) << c.type;
}

}   // namespace

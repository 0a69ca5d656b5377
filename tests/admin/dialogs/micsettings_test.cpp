// The microphone settings dialog against the simulator: loading a capsule
// type, the corrections of entered values, and the files written under the
// device's dorvax/mics/<letter>/.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "dialogs_fixture.h"
#include "gui_test.h"
#include "micsettings.h"

namespace {

// Plants value files in the simulated device's state folder, loads them into the MicSettings
// dialog and checks fields, marks and what is written back. A type's number gives its folder
// letter, 0 for a up to 18 for s, and current_mic_type has to hold it before GetMicSettings()
// reads. The thirteen values share one index across kValueFiles, value_text() and entry(). Confirm
// works in two stages: if it has to correct a field, it marks it light red, warns and writes
// nothing, and the next press writes the corrected values. White means that a field carries no
// mark.
const wxColour kWhite(255, 255, 255);
const wxColour kLightRed(255, 200, 200);

// Index 0 is the sensitivity, 1 to 3 are the frequencies, 4 to 6 the gains, 7 to 9 the q values
// and 10 to 12 the switches. The tests rely on this order, also as the order in which files are
// read and written.
const char* const kValueFiles[NUM_MIC_VALUES] = {
    "mic_sensitivity",    "mic_filter1_freq",   "mic_filter2_freq",   "mic_filter3_freq", "mic_filter1_gain",
    "mic_filter2_gain",   "mic_filter3_gain",   "mic_filter1_q",      "mic_filter2_q",    "mic_filter3_q",
    "mic_filter1_enable", "mic_filter2_enable", "mic_filter3_enable",
};

class MicSettingsDlgTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        ASSERT_TRUE(start_device(""));
        dlg = new MicSettings(parent);
        // A global that outlasts the dialog, so the type from an earlier test is cleared here.
        current_mic_type = 0;
    }

    // The type has to be set before the load, which goes by current_mic_type. A failed ASSERT
    // leaves just this helper; the calling test runs on.
    void open_type(int type)
    {
        current_mic_type = type;
        dlg->Show();
        ASSERT_TRUE(gui_test::wait_shown(dlg));
        dlg->GetMicSettings();
    }

    // The result of the read is not checked, so a failure shows up as unexpected content, not as
    // an error of its own.
    std::string mic_file(const char* letter, const char* value) const
    {
        std::string content;
        read_state_file(std::string("dorvax/mics/") + letter + "/" + value, &content);
        return content;
    }
    void set_mic_file(const char* letter, const char* value, const std::string& content) const
    {
        write_state_file(std::string("dorvax/mics/") + letter + "/" + value, content);
    }

    MicSettings* dlg = nullptr;
};

TEST_F(MicSettingsDlgTest, StartsWithTheInitialValuesInItsSlots)
{
    // Slots hold the text as it stands in a file, with the newline.
    const char* const expected[NUM_MIC_VALUES] = {"0\n",   "250\n", "1000\n", "6000\n", "0.0\n", "0.0\n", "0.0\n",
                                                  "0.7\n", "0.7\n", "0.7\n",  "0\n",    "0\n",   "0\n"};
    for (int i = 0; i < NUM_MIC_VALUES; ++i) {
        EXPECT_STREQ(dlg->value_text(i), expected[i]) << i;
        EXPECT_STREQ(dlg->entry(i).name, kValueFiles[i]);
    }
    EXPECT_FALSE(dlg->IsShown());
}

TEST_F(MicSettingsDlgTest, LoadShowsTheTypesFilesWithoutRangeChecks)
{
    const char* const s = "s";
    set_mic_file(s, "mic_sensitivity", "-12\n");
    // The carriage return has to go as well: the field shows 300.
    set_mic_file(s, "mic_filter1_freq", "300\r\n");
    set_mic_file(s, "mic_filter2_gain", "9.0\n");   // out of range: shown as it is
    set_mic_file(s, "mic_filter3_q", "1.25\n");
    set_mic_file(s, "mic_filter1_enable", "1\n");
    set_mic_file(s, "mic_filter2_enable", "3\n");   // only 1 ticks the box
    open_type(18);

    EXPECT_EQ(dlg->GetTitle(), wxT("Microphone settings for type 'S'"));
    EXPECT_TRUE(gui_test::prompts().messages().empty());
    EXPECT_EQ(dlg->wxSpinCtrl1->GetValue(), -12);
    EXPECT_EQ(dlg->mic_f1freq->GetValue(), wxT("300"));
    EXPECT_EQ(dlg->mic_f2freq->GetValue(), wxT("1000"));
    EXPECT_EQ(dlg->mic_f2lev->GetValue(), wxT("9.0"));
    // 1.25 lies midway between 1.2 and 1.3; shown with one decimal, it ends on the even digit.
    EXPECT_EQ(dlg->mic_f3q->GetValue(), wxT("1.2"));
    EXPECT_TRUE(dlg->mic_f1act->GetValue());
    EXPECT_FALSE(dlg->mic_f2act->GetValue());
    EXPECT_FALSE(dlg->mic_f3act->GetValue());

    // "Confirm" corrects the level, refuses to write, and marks the field.
    gui_test::click(dlg->Confirm_Button);
    EXPECT_EQ(dlg->mic_f2lev->GetValue(), wxT("6.0"));
    EXPECT_EQ(dlg->mic_f2lev->GetBackgroundColour(), kLightRed);
    gui_test::prompt_record m = gui_test::prompts().last_message();
    EXPECT_EQ(m.message, wxT("Some entered values where out of range.\nPlease re-check!"));
    EXPECT_EQ(m.caption, wxT("Configuration error"));
    EXPECT_TRUE(m.style & wxICON_WARNING);
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_EQ(mic_file(s, "mic_filter2_gain"), "9.0\n");
    // The box for 3 is unticked, so a write would have turned this file into 0.
    EXPECT_EQ(mic_file(s, "mic_filter2_enable"), "3\n");
}

struct correction_case {
    const char* title;
    // Must stay within 1 to 9: the test casts the control to wxTextCtrl, while index 0 is a spin
    // control and 10 to 12 are check boxes.
    int field;   // value index 1..9
    const wchar_t* typed;
    const wchar_t* shown;
    bool accepted;
};

const correction_case kCorrections[] = {
    {"comma as decimal separator", 7, L"1,5", L"1.5", true},
    {"bandwidth below range", 7, L"0.1", L"0.2", false},
    {"bandwidth above range", 8, L"3.5", L"3.0", false},
    {"letters in a frequency", 1, L"abc", L"20", false},
    {"letters in a level", 4, L"abc", L"0.0", false},
    {"letters in a bandwidth", 9, L"abc", L"0.7", false},
    {"frequency just below 20", 2, L"19.6", L"20", false},
    {"frequency just above 16000", 3, L"16000.4", L"16000", false},
    {"frequency rounded", 1, L"250.6", L"251", true},
    {"level below range", 5, L"-7", L"-6.0", false},
    {"level at the limit", 6, L"6", L"6.0", true},
    {"empty field", 4, L"", L"0.0", false},
    {"not a number", 1, L"nan", L"20", false},
    {"infinity", 3, L"inf", L"20", false},
    {"trailing garbage", 8, L"1.5x", L"0.7", false},
};

TEST_F(MicSettingsDlgTest, EnterCorrectsTheFieldAtOnce)
{
    for (const correction_case& c : kCorrections) {
        SCOPED_TRACE(c.title);
        wxTextCtrl* field = static_cast<wxTextCtrl*>(dlg->entry(c.field).control);
        // ChangeValue() sends no text event, so what happens next is the work of the Enter key.
        field->ChangeValue(c.typed);
        press_enter(field);
        EXPECT_EQ(field->GetValue(), wxString(c.shown));
        // Fields come up more than once: field 1 is red after abc and has to turn white again for
        // 250.6.
        EXPECT_EQ(field->GetBackgroundColour(), c.accepted ? kWhite : kLightRed);
        EXPECT_EQ(wxString::FromAscii(dlg->value_text(c.field)), wxString(c.shown) + wxT("\n"));
    }
}

TEST_F(MicSettingsDlgTest, ConfirmCorrectsThenWritesOnTheSecondPress)
{
    open_type(3);
    // Two wrong values at once: one press has to correct and mark both fields, not stop at the
    // first.
    dlg->mic_f1q->ChangeValue(wxT("0.1"));
    dlg->mic_f2freq->ChangeValue(wxT("17000"));
    gui_test::click(dlg->Confirm_Button);
    EXPECT_EQ(dlg->mic_f1q->GetValue(), wxT("0.2"));
    EXPECT_EQ(dlg->mic_f1q->GetBackgroundColour(), kLightRed);
    EXPECT_EQ(dlg->mic_f2freq->GetValue(), wxT("16000"));
    EXPECT_EQ(dlg->mic_f2freq->GetBackgroundColour(), kLightRed);
    EXPECT_EQ(mic_file("d", "mic_filter1_q"), "0.7\n") << "nothing written yet";
    EXPECT_TRUE(dlg->IsShown());

    gui_test::prompts().reset();
    // The fields now hold 0.2 and 16000, both in range, so this press goes through to the files.
    gui_test::click(dlg->Confirm_Button);
    EXPECT_TRUE(gui_test::prompts().messages().empty());
    EXPECT_EQ(dlg->mic_f1q->GetBackgroundColour(), kWhite);
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_EQ(mic_file("d", "mic_filter1_q"), "0.2\n");
    EXPECT_EQ(mic_file("d", "mic_filter2_freq"), "16000\n");
}

TEST_F(MicSettingsDlgTest, CorrectedByEnterThenConfirmWritesAllThirteenFiles)
{
    open_type(18);
    dlg->wxSpinCtrl1->SetValue(-33);
    dlg->mic_f1q->ChangeValue(wxT("0.1"));
    // Enter has already turned 0.1 into 0.2, so Confirm finds nothing to correct and writes at the
    // first press.
    press_enter(dlg->mic_f1q);
    // The comma is read as a decimal point and the frequency is then rounded, giving 125 in the
    // file.
    dlg->mic_f1freq->ChangeValue(wxT("125,4"));
    dlg->mic_f3lev->ChangeValue(wxT("-2,5"));
    gui_test::set_check(dlg->mic_f1act, true);
    dlg->mic_f3act->SetValue(true);   // no handler of its own: taken at "Confirm"
    gui_test::click(dlg->Confirm_Button);
    EXPECT_TRUE(gui_test::prompts().messages().empty());
    EXPECT_FALSE(dlg->IsShown());

    const char* const expected[NUM_MIC_VALUES] = {"-33\n", "125\n", "1000\n", "6000\n", "0.0\n", "0.0\n", "-2.5\n",
                                                  "0.2\n", "0.7\n", "0.7\n",  "1\n",    "0\n",   "1\n"};
    for (int i = 0; i < NUM_MIC_VALUES; ++i) EXPECT_EQ(mic_file("s", kValueFiles[i]), expected[i]) << kValueFiles[i];
    // The other types are untouched.
    EXPECT_EQ(mic_file("a", "mic_filter1_q"), "0.7\n");
    EXPECT_EQ(mic_file("r", "mic_sensitivity"), "0\n");
}

TEST_F(MicSettingsDlgTest, UnreadableValueFileIsReportedShownAsReadAndMarked)
{
    set_mic_file("b", "mic_filter1_q", "abc\n");
    set_mic_file("b", "mic_filter2_freq", "2500\n");
    set_mic_file("b", "mic_filter3_enable", "on\n");
    dlg->mic_f1q->ChangeValue(wxT("1.1"));   // as an earlier type left it
    dlg->mic_f3act->SetValue(true);
    open_type(1);
    // Three files were planted, but 2500 is readable, so two messages remain. They come in index
    // order, 7 before 12.
    ASSERT_EQ(gui_test::prompts().messages().size(), 2u);
    gui_test::prompt_record m = gui_test::prompts().messages()[0];
    EXPECT_EQ(m.message, wxT("Could not interpret: mic_filter1_q _abc_"));
    EXPECT_EQ(m.caption, wxT("Communication error"));
    // No icon flag is set here, unlike the warning about a failed read.
    EXPECT_FALSE(m.style & (wxICON_WARNING | wxICON_ERROR | wxICON_INFORMATION | wxICON_QUESTION));
    EXPECT_EQ(gui_test::prompts().messages()[1].message, wxT("Could not interpret: mic_filter3_enable _on_"));
    // What was read is shown and marked, never the earlier type's value.
    EXPECT_EQ(dlg->mic_f1q->GetValue(), wxT("abc"));
    EXPECT_EQ(dlg->mic_f1q->GetBackgroundColour(), kLightRed);
    EXPECT_FALSE(dlg->mic_f3act->GetValue());
    EXPECT_EQ(dlg->mic_f2freq->GetValue(), wxT("2500")) << "the values after it are still shown";

    // The first "Confirm" corrects and refuses; the second writes what it shows.
    gui_test::prompts().reset();
    gui_test::click(dlg->Confirm_Button);
    EXPECT_EQ(gui_test::prompts().last_message().message,
              wxT("Some entered values where out of range.\nPlease re-check!"));
    EXPECT_EQ(dlg->mic_f1q->GetValue(), wxT("0.7"));
    EXPECT_EQ(dlg->mic_f1q->GetBackgroundColour(), kLightRed);
    EXPECT_EQ(mic_file("b", "mic_filter1_q"), "abc\n");
    EXPECT_EQ(mic_file("b", "mic_filter3_enable"), "on\n");
    gui_test::prompts().reset();
    gui_test::click(dlg->Confirm_Button);
    EXPECT_TRUE(gui_test::prompts().messages().empty());
    EXPECT_EQ(mic_file("b", "mic_filter1_q"), "0.7\n");
    // The unreadable switch was shown as unticked, and that is what gets written.
    EXPECT_EQ(mic_file("b", "mic_filter3_enable"), "0\n");
}

TEST_F(MicSettingsDlgTest, MissingFileEndsTheLoadWithoutShowingPartialValues)
{
    set_mic_file("c", "mic_sensitivity", "-20\n");
    // Index 6 is missing, so indexes 0 to 5 can arrive before the load breaks off.
    ASSERT_EQ(unlink((state_dir() + "/dorvax/mics/c/mic_filter3_gain").c_str()), 0);
    open_type(2);
    gui_test::prompt_record m = gui_test::prompts().last_message();
    EXPECT_EQ(m.message, wxT("An error occured while reading settings from the device.\nPlease retry!"));
    EXPECT_EQ(m.caption, wxT("Communication error"));
    EXPECT_TRUE(m.style & wxICON_WARNING);
    // The controls are filled after a complete read, not value by value: this one keeps its 0
    // although -20 has arrived.
    EXPECT_EQ(dlg->wxSpinCtrl1->GetValue(), 0);
    EXPECT_STREQ(dlg->value_text(0), "-20\n") << "what arrived stays in its slot";
}

// The controls show one type's values: after a read of another type that
// failed, nothing of the earlier type can be written into it.
TEST_F(MicSettingsDlgTest, AfterAFailedReadNothingCanBeConfirmedUntilTheTypeIsRead)
{
    set_mic_file("a", "mic_sensitivity", "-12\n");
    open_type(0);
    ASSERT_EQ(dlg->wxSpinCtrl1->GetValue(), -12);
    ASSERT_TRUE(dlg->Confirm_Button->IsEnabled());

    const std::string c_before = mic_file("c", "mic_sensitivity");
    const std::string missing = state_dir() + "/dorvax/mics/c/mic_filter3_gain";
    // Has to be read before the unlink, as the file is put back with it below.
    const std::string missing_content = mic_file("c", "mic_filter3_gain");
    ASSERT_EQ(unlink(missing.c_str()), 0);
    open_type(2);
    EXPECT_EQ(dlg->GetTitle(), wxT("Microphone settings for type 'C'"));
    EXPECT_EQ(gui_test::prompts().last_message().message,
              wxT("An error occured while reading settings from the device.\nPlease retry!"));
    EXPECT_FALSE(dlg->Confirm_Button->IsEnabled());
    for (int i = 0; i < NUM_MIC_VALUES; ++i)
        EXPECT_FALSE(dlg->entry(i).control->IsEnabled()) << "type A's value offered for C: " << kValueFiles[i];
    // Reached by its id, "Confirm" still writes nothing.
    wxCommandEvent confirm(wxEVT_BUTTON, MicSettings::ID_CONFIRM_BUTTON);
    // Calls the handler directly, since a disabled button passes on no click. The refusal must
    // therefore lie behind the button as well.
    dlg->WxButton1Click(confirm);
    EXPECT_EQ(mic_file("c", "mic_sensitivity"), c_before);
    EXPECT_TRUE(dlg->IsShown());

    // Once the type reads in full it can be edited and confirmed.
    set_mic_file("c", "mic_filter3_gain", missing_content);
    open_type(2);
    EXPECT_TRUE(dlg->Confirm_Button->IsEnabled());
    EXPECT_TRUE(dlg->wxSpinCtrl1->IsEnabled());
    EXPECT_EQ(dlg->loaded_type(), 2);
}

TEST_F(MicSettingsDlgTest, MarksOfAnEarlierTypeDoNotCarryOver)
{
    open_type(0);
    dlg->mic_f1q->ChangeValue(wxT("0.1"));
    dlg->mic_f3freq->ChangeValue(wxT("x"));
    gui_test::click(dlg->Confirm_Button);
    ASSERT_EQ(dlg->mic_f1q->GetBackgroundColour(), kLightRed);
    ASSERT_EQ(dlg->mic_f3freq->GetBackgroundColour(), kLightRed);

    // The load itself has to take the marks away; nothing in between edits the fields.
    open_type(1);
    for (wxTextCtrl* field : dlg->text_ctrl_list) EXPECT_EQ(field->GetBackgroundColour(), kWhite) << field->GetName();
}

TEST_F(MicSettingsDlgTest, WriteStopsAtTheFirstFailure)
{
    open_type(4);
    // A folder where a value file should be: the device cannot write it.
    const std::string blocked = state_dir() + "/dorvax/mics/e/mic_filter2_gain";
    ASSERT_EQ(unlink(blocked.c_str()), 0);
    ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
    // The two edits lie on either side of the blocked index 5: the sensitivity at 0 is written
    // before it, mic_filter3_q at 9 would come after.
    dlg->wxSpinCtrl1->SetValue(-5);
    dlg->mic_f3q->ChangeValue(wxT("2.0"));
    gui_test::click(dlg->Confirm_Button);

    gui_test::prompt_record m = gui_test::prompts().last_message();
    EXPECT_EQ(m.message, wxT("An error occured while transfering settings to the device."));
    EXPECT_EQ(m.caption, wxT("Communication error"));
    // Unlike a refused Confirm, a failed write closes the window.
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_EQ(mic_file("e", "mic_sensitivity"), "-5\n") << "values before the failure are written";
    EXPECT_EQ(mic_file("e", "mic_filter3_q"), "0.7\n") << "values after it are not";
}

TEST_F(MicSettingsDlgTest, CancelWritesNothing)
{
    open_type(0);
    // Differs from the stored 0, so a write would be noticed.
    dlg->wxSpinCtrl1->SetValue(-40);
    gui_test::click(dlg->CancelButton);
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_EQ(mic_file("a", "mic_sensitivity"), "0\n");
}

}   // namespace

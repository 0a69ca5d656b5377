// "Save settings to computer" and "Load settings from computer" through the
// file dialogs' seam, in offline mode as an administrator without a device
// would use them.
#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <cstring>

#include "gui_test.h"
#include "menus_fixture.h"
#include "settings/dorvax_settings.h"
#include "settings/settings_file.h"

namespace {

// Runs the save and load commands by menu event, while the prompt harness answers file choosers
// and message boxes from queues and keeps a log of what was shown. Answers have to be queued
// before the command, because the dialogs come up while it runs. The tests place files in the
// fixture's directory, then compare current_settings, the window's controls and the recorded
// messages. A refused file ends in a message box, whereas a file with missing values is loaded and
// its repairs are listed in a dialog.
class SettingsFilesTest : public MenusTest {
protected:
    void SetUp() override
    {
        // gtest calls only the most derived SetUp, so the base fixture's has to be called by hand.
        MenusTest::SetUp();
        set_state(6, false, true);
    }

    void save() { gui_test::menu_command(frame, VarnockFrm::ID_MNU_SAVE_TO_PC); }
    void load() { gui_test::menu_command(frame, VarnockFrm::ID_MNU_LOAD_FROM_PC); }
    // Counts message boxes only; a file chooser appears in log() but not here, so a successful
    // save counts 0.
    int message_count() const { return static_cast<int>(gui_test::prompts().messages().size()); }
};

}   // namespace

TEST_F(SettingsFilesTest, SaveAndLoadRoundTripAndRefreshTheWindow)
{
    // Each preset gets its own name, so a load that mixed up presets would fail the comparison at
    // the end.
    for (int p = 0; p < NUM_PRESETS; ++p) set_value(preset_name, p, ("Preset_" + std::to_string(p)).c_str());
    set_value(rec_mic_level, 1, "33");
    // The name is given without extension on purpose: the result is read from backup.oVq below.
    gui_test::prompts().queue_file(wxString::FromUTF8((dir() + "/backup").c_str()));
    save();
    const auto& first = gui_test::prompts().log().front();
    EXPECT_EQ(first.message, wxT("Choose a name for settings file"));
    EXPECT_EQ(first.wildcard, wxT("*.oVq"));
    // Masking lets the dialog carry other style bits, but both of these must be set.
    EXPECT_EQ(first.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(message_count(), 0) << "a successful save shows nothing";
    const std::string saved = read_text_file(dir() + "/backup.oVq");
    ASSERT_FALSE(saved.empty()) << "the extension is appended";
    // 15 is the length of "security_token=", so this checks that the file begins with the token
    // line.
    EXPECT_EQ(saved.compare(0, 15, "security_token="), 0);

    // Change the values in memory, then load the file back.
    for (int p = 0; p < NUM_PRESETS; ++p) set_value(preset_name, p, "changed");
    set_value(rec_mic_level, 1, "5");
    // The controls take over the changed values too, so "Preset_1" can return to the name field
    // only through the load.
    frame->StringSettingsToControls(-1);
    // Forgets the save's prompts; otherwise front() below would still be the save chooser.
    gui_test::prompts().reset();
    gui_test::clear_shown_dialogs();
    gui_test::prompts().queue_file(wxString::FromUTF8((dir() + "/backup.oVq").c_str()));
    load();
    ASSERT_FALSE(gui_test::prompts().log().empty());
    EXPECT_EQ(gui_test::prompts().log().front().message, wxT("Choose a settings file to load"));
    EXPECT_EQ(gui_test::prompts().log().front().style & wxFD_FILE_MUST_EXIST, wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(message_count(), 0);
    EXPECT_TRUE(gui_test::shown_dialogs().empty()) << "an unchanged round trip has nothing to report";
    for (int p = 0; p < NUM_PRESETS; ++p)
        EXPECT_STREQ(current_settings[preset_name][p], ("Preset_" + std::to_string(p)).c_str());
    EXPECT_STREQ(current_settings[rec_mic_level][1], "33");
    EXPECT_EQ(frame->preset_name->GetValue(), wxT("Preset_1")) << "the controls show the loaded preset";
}

TEST_F(SettingsFilesTest, CancelledDialogsDoNothing)
{
    save();   // the harness answers a file chooser with Cancel
    // No file is queued for either command, and a cancelled chooser must not be treated as a
    // failure with an error box.
    load();
    EXPECT_EQ(message_count(), 0);
    EXPECT_TRUE(gui_test::shown_dialogs().empty());
}

TEST_F(SettingsFilesTest, SaveFailureMessage)
{
    // The folder does not exist, so the file cannot be created whatever rights the test runs with.
    gui_test::prompts().queue_file(wxT("/nonexistent-folder/settings.oVq"));
    save();
    ASSERT_EQ(message_count(), 1);
    const gui_test::prompt_record m = gui_test::prompts().last_message();
    EXPECT_EQ(m.message, wxT("Could not save settings file"));
    EXPECT_EQ(m.caption, wxT("File error"));
    EXPECT_TRUE(m.style & wxOK);
    EXPECT_TRUE(m.style & wxICON_WARNING);
}

// The file dialog asked about overwriting the name as typed; the name with
// the extension added may be another file, which is not replaced unasked.
TEST_F(SettingsFilesTest, AppendedExtensionDoesNotOverwriteUnasked)
{
    const std::string existing = dir() + "/kept.oVq";
    write_text_file(existing, "precious");
    gui_test::prompts().queue_file(wxString::FromUTF8((dir() + "/kept").c_str()));
    gui_test::prompts().queue_message(wxNO);
    save();
    ASSERT_EQ(message_count(), 1);
    // With No as the default button, a hasty Enter keeps the existing file.
    EXPECT_TRUE(gui_test::prompts().last_message().style & wxNO_DEFAULT);
    EXPECT_EQ(read_text_file(existing), "precious");

    // The same name again, now answered with Yes: the file must be replaced, so the question is a
    // real choice and not a refusal.
    gui_test::prompts().queue_file(wxString::FromUTF8((dir() + "/kept").c_str()));
    gui_test::prompts().queue_message(wxYES);
    save();
    EXPECT_EQ(read_text_file(existing).compare(0, 15, "security_token="), 0);
}

TEST_F(SettingsFilesTest, RefusedFilesLeaveTheValuesAlone)
{
    // A valid file first, to corrupt below.
    gui_test::prompts().queue_file(wxString::FromUTF8((dir() + "/good.oVq").c_str()));
    save();
    std::string good = read_text_file(dir() + "/good.oVq");
    ASSERT_FALSE(good.empty());
    std::string corrupted = good;
    const size_t at = corrupted.find("preset_name=");
    // Without this check, a missing key would make the next line index far outside the string.
    ASSERT_NE(at, std::string::npos);
    // Flips the lowest bit of one character, for example 'P' (0x50) to 'Q' (0x51). Key, line
    // structure and length stay intact, so only the checksum can reveal the change.
    corrupted[at + std::strlen("preset_name=")] ^= 0x01;
    write_text_file(dir() + "/corrupted.oVq", corrupted);
    write_text_file(dir() + "/empty.oVq", "");
    // A well-formed value line without the token line, refused for its format and not for its
    // content.
    write_text_file(dir() + "/notoken.oVq", "0:mic_label=abc\n");

    // An empty file and one without token share the format error; the altered file has the right
    // format and gets its own message, with a warning icon.
    struct {
        const char* file;
        const char* message;
        long icon;
    } cases[] = {
        {"/missing.oVq", "Could not open settings file for reading.", wxICON_WARNING},
        {"/empty.oVq", "The settings file has an invalid format and cannot be read.", wxICON_ERROR},
        {"/notoken.oVq", "The settings file has an invalid format and cannot be read.", wxICON_ERROR},
        {"/corrupted.oVq", "The settings file has been corrupted and cannot be read.", wxICON_WARNING},
    };
    // Set after good.oVq was saved, so none of the files holds this value and even a partial load
    // would be noticed.
    set_value(preset_name, 1, "untouched");
    for (const auto& c : cases) {
        // Clears the previous case's message, so that the count of 1 applies to this file alone.
        gui_test::prompts().reset();
        gui_test::prompts().queue_file(wxString::FromUTF8((dir() + c.file).c_str()));
        load();
        ASSERT_EQ(message_count(), 1) << c.file;
        const gui_test::prompt_record m = gui_test::prompts().last_message();
        EXPECT_EQ(m.message, wxString::FromUTF8(c.message)) << c.file;
        EXPECT_EQ(m.caption, wxT("oVq file guard")) << c.file;
        EXPECT_TRUE(m.style & wxOK) << c.file;
        EXPECT_TRUE(m.style & c.icon) << c.file;
        EXPECT_STREQ(current_settings[preset_name][1], "untouched") << c.file;
    }
    EXPECT_TRUE(gui_test::shown_dialogs().empty());
}

TEST_F(SettingsFilesTest, RepairsAreReportedInTheProtocolGuard)
{
    // Only the token line with checksum 0: every value is missing.
    write_text_file(dir() + "/bare.oVq", "security_token=0\n");
    gui_test::prompts().queue_file(wxString::FromUTF8((dir() + "/bare.oVq").c_str()));
    load();
    EXPECT_EQ(message_count(), 0);
    ASSERT_EQ(gui_test::shown_dialogs().size(), 1u);
    EXPECT_EQ(gui_test::shown_dialogs().front().class_name, wxT("ProtocolGuardDlg"));
    // backup_settings holds one default per setting, and a missing value takes it in the preset's
    // place in current_settings.
    EXPECT_STREQ(current_settings[preset_name][1], backup_settings[preset_name]);
    EXPECT_EQ(frame->preset_name->GetValue(), wxString::FromUTF8(backup_settings[preset_name]));
}

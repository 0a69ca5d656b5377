// A number typed into a field and not yet committed (no Tab, no Enter) is
// what the field shows: every command that reads the controls takes it.
#include <gtest/gtest.h>

#include <wx/spinctrl.h>
#include <wx/tglbtn.h>

#include <functional>
#include <string>

#include "gui_test.h"
#include "menus_fixture.h"
#include "settings/dorvax_settings.h"

namespace {

class PendingEditTest;

struct pending_case {
    const char* name;
    // Runs the command; returns the value of rec_mic_level in preset 1 that it took.
    std::function<std::string(PendingEditTest*, VarnockFrm*)> run;
};
void PrintTo(const pending_case& c, std::ostream* out)
{
    *out << c.name;
}

// The value of one setting of one preset in a settings file.
std::string file_value(const std::string& file, const std::string& key)
{
    const size_t at = file.find("\n" + key + "=");
    if (at == std::string::npos) return "(missing)";
    const size_t start = at + key.size() + 2;
    return file.substr(start, file.find('\n', start) - start);
}

class PendingEditTest : public MenusTest, public ::testing::WithParamInterface<pending_case> {
public:
    std::string device_value() const { return device_file(1, "rec_mic_level"); }
    std::string folder() const { return dir(); }
};

const pending_case kCommands[] = {
    {"SendSinglePreset",
     [](PendingEditTest* t, VarnockFrm* f) {
         gui_test::menu_command(f, VarnockFrm::ID_MNU_SEND_SINGLE_PRESET);
         return t->device_value();
     }},
    {"SendAllPresets",
     [](PendingEditTest* t, VarnockFrm* f) {
         gui_test::prompts().queue_message(wxYES);
         gui_test::menu_command(f, VarnockFrm::ID_MNU_SEND_TO_DEVICE);
         return t->device_value();
     }},
    {"SaveToComputer",
     [](PendingEditTest* t, VarnockFrm* f) {
         const std::string path = t->folder() + "/typed.oVq";
         gui_test::prompts().queue_file(wxString::FromUTF8(path));
         gui_test::menu_command(f, VarnockFrm::ID_MNU_SAVE_TO_PC);
         return file_value(read_text_file(path), "1:rec_mic_level");
     }},
    {"SwitchToAnotherPreset",
     [](PendingEditTest*, VarnockFrm* f) {
         gui_test::set_toggle(f->BTN_PRESET0, true);
         EXPECT_EQ(f->edited_preset, 0);
         return std::string(current_settings[rec_mic_level][1]);
     }},
};

TEST_P(PendingEditTest, TheCommandTakesWhatTheFieldShows)
{
    ASSERT_TRUE(connect_device(4));
    ASSERT_EQ(frame->edited_preset, 1);
    ASSERT_STRNE(current_settings[rec_mic_level][1], "42");
    ASSERT_TRUE(frame->rec_mic_level->IsEnabled());
    // Typed, neither Tab nor Enter pressed: the field shows it, no event came.
    frame->rec_mic_level->SetValue(wxString("42"));
    ASSERT_EQ(frame->rec_mic_level->GetTextValue(), wxT("42"));

    EXPECT_EQ(GetParam().run(this, frame), "42");
    EXPECT_STREQ(current_settings[rec_mic_level][1], "42");
}

INSTANTIATE_TEST_SUITE_P(Commands, PendingEditTest, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<pending_case>& info) { return info.param.name; });

}   // namespace

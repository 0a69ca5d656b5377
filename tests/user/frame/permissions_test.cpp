// What the administrator's allow settings let the user change, preset by
// preset: which controls can be used, the write levels behind them, the
// message the device gets in place of a write that is not allowed, and the
// preset buttons.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <set>

#include "common/permission_tip.h"
#include "common/setting_binder.h"
#include "frame_fixture.h"

using namespace pellitt_test;
using F = DORVAX_PellittFrm;

namespace {

// The controls the permissions decide; each bound control by its setting.
const int bound_controls[] = {
    F::ID_PREFIX_NAME,    F::ID_REC_FORMAT_CHOOSER, F::ID_REC_SAMPLE_RATE, F::ID_BITRATE_CHOOSER,
    F::ID_ILM_ROI_ENABLE, F::ID_ILM_LI_ENABLE,      F::ID_REC_DATE_NAME,   F::ID_REC_STEREO_FILE,
    F::ID_OUTPUT_CHOOSER, F::ID_MESSAGING_CHOOSER,  F::ID_MIC_LEVEL,       F::ID_LINE_LEVEL,
    F::ID_HP_LEVEL,       F::ID_LINEOUT_LEVEL,      F::ID_MIC_LABEL,       F::ID_PRESET_NAME,
    F::ID_POWER_SOURCE,
};

// One row of the rights table: the setting files written for a preset and the outcome expected
// from them. The locked set is compared control by control, so a control missing from it must be
// usable. The clock has its own flag because its button is not among the bound controls.
struct preset_case {
    int preset;
    std::vector<std::pair<const char*, const char*>> values;   // setting files of the preset
    std::set<int> locked;                                      // control ids that must be disabled
    bool clock;                                                // "Set to host time" usable
};

// The presets of one device: DEFAULT locks every setting whatever its rights say.
std::vector<preset_case> preset_cases()
{
    // Preset 0 uses this full set, so a control added to the bound controls is expected to be
    // locked there without a change to its row.
    std::set<int> everything(std::begin(bound_controls), std::end(bound_controls));
    // The mic level is locked wherever autoleveling stays on, so just the rows with roi_enable 0
    // can leave it usable. The lineout level is locked under the headphone output, which is why it
    // turns up in rows that deny something else. Preset 9 comes after preset 0, so controls that
    // were all locked a moment before must become usable again.
    return {
        {1, {}, {F::ID_MIC_LEVEL, F::ID_LINEOUT_LEVEL}, true},   // factory: autoleveling on, headphone out
        // A line output: no headphone level, no messaging.
        {2, {{"roi_enable", "0"}, {"play_output_selection", "Lineout"}}, {F::ID_HP_LEVEL, F::ID_MESSAGING_CHOOSER}, true},
        {3,
         {{"allow_set_filename_prefix", "0"}, {"allow_switch_ilm_roi", "0"}, {"allow_switch_ilm_li", "0"}},
         {F::ID_PREFIX_NAME, F::ID_ILM_ROI_ENABLE, F::ID_ILM_LI_ENABLE, F::ID_MIC_LEVEL, F::ID_LINEOUT_LEVEL},
         true},
        {4, {{"allow_set_format", "0"}}, {F::ID_REC_FORMAT_CHOOSER, F::ID_MIC_LEVEL, F::ID_LINEOUT_LEVEL}, true},
        {5,
         {{"roi_enable", "0"}, {"allow_set_mic_gain", "0"}, {"allow_set_line_gain", "0"}, {"allow_set_hp_level", "0"}},
         {F::ID_MIC_LEVEL, F::ID_LINE_LEVEL, F::ID_HP_LEVEL, F::ID_LINEOUT_LEVEL},
         true},
        {6,
         {{"allow_set_output_selection", "0"},
          {"allow_set_messaging", "0"},
          {"allow_set_filename_date", "0"},
          {"allow_set_file_stereo", "0"},
          {"play_output_selection", "Lineout (balanced)"},
          {"allow_set_lineout_level", "0"}},
         {F::ID_OUTPUT_CHOOSER, F::ID_MESSAGING_CHOOSER, F::ID_REC_DATE_NAME, F::ID_REC_STEREO_FILE, F::ID_MIC_LEVEL,
          F::ID_HP_LEVEL, F::ID_LINEOUT_LEVEL},
         true},
        {7, {{"allow_set_time", "0"}}, {F::ID_MIC_LEVEL, F::ID_LINEOUT_LEVEL}, false},
        {8,
         {{"allow_set_format", "0"}, {"allow_set_bitrate", "0"}, {"allow_set_sample_rate", "0"}},
         {F::ID_REC_FORMAT_CHOOSER, F::ID_BITRATE_CHOOSER, F::ID_REC_SAMPLE_RATE, F::ID_MIC_LEVEL, F::ID_LINEOUT_LEVEL},
         true},
        {0, {}, everything, true},
        {9, {{"allow_set_time", "1"}, {"allow_set_mic_gain", "1"}, {"roi_enable", "0"}}, {F::ID_LINEOUT_LEVEL}, true},
    };
}

}   // namespace

// Works through the table on a single connection, switching presets by their buttons. For every
// bound control it compares the enabled state, then the write level where the right alone decides
// it, and finally tries a forbidden write directly, since a greyed control by itself would not
// prove that the write is refused.
TEST_F(FrameTest, EachPresetsRightsDecideWhatTheUserMayChange)
{
    const std::vector<preset_case> cases = preset_cases();
    connect(device_options(), [&](device& d) {
        // With the presets left off, only the buttons of 0, 1 and the active preset could be
        // pressed, and the switch to preset 2 would fail.
        for (int p = 0; p < NUM_PRESETS; ++p) d.set_setting(p, "presets_enabled", "1");
        for (const preset_case& c : cases)
            for (const auto& v : c.values) d.set_setting(c.preset, v.first, v.second);
    });
    stop_timers();
    for (const preset_case& c : cases) {
        SCOPED_TRACE(c.preset);
        // A preset that is already active is not clicked again, since its toggle is already down
        // and the click is meant to bring about a change.
        if (frame->active_preset != c.preset) {
            ASSERT_TRUE(click_toggle(frame->BTN_PRESET[c.preset]));
        }
        ASSERT_EQ(c.preset, frame->active_preset);
        // The device must know of the switch too. For preset 4 its file holds "4" and a line end.
        EXPECT_EQ(wxString::Format(wxT("%d\n"), c.preset), wxString(dev->file("/dorvax/settings/current_preset")));

        // Set after the switch, so that the switch's own write of current_preset does not count
        // against the check below that nothing was written.
        dev->mark();
        for (int id : bound_controls) {
            wxWindow* control = frame->FindWindow(id);
            ASSERT_NE(nullptr, control) << id;
            const bool locked = c.locked.count(id) != 0;
            EXPECT_EQ(!locked, control->IsEnabled()) << control->GetName();
            // Leads from the control to its row in settings_mapping, which gives both the write
            // level and, through setting_name, the name of the device file.
            const int setting = setting_of(control)->index;
            // The write level behind the control: 5 admits the user's writes. (The
            // sliders and messaging may also be locked by another setting:
            // autoleveling, the output.)
            const bool switched = id == F::ID_MIC_LEVEL || id == F::ID_HP_LEVEL || id == F::ID_LINEOUT_LEVEL ||
                                  (id == F::ID_MESSAGING_CHOOSER && c.preset == 2);
            // For these controls a disabled state does not tell the level. In preset 1 the mic
            // slider is locked by autoleveling although nothing denies the gain. Messaging is left
            // out in preset 2 only; in preset 6 its right is denied as well, so level 4 is
            // expected there.
            if (!switched) {
                EXPECT_EQ(locked ? 4 : AUTH_LEVEL_LINKED, settings_mapping[setting].write_level) << control->GetName();
            }
            // A write the preset does not allow: the device gets the message and keeps its file.
            if (settings_mapping[setting].write_level < auth_level) {
                // Read before the attempt, so the comparison holds whatever value the preset has,
                // be it from the table or from the factory.
                const std::string before = dev->setting(c.preset, setting_name(setting));
                EXPECT_FALSE(frame->SettingToDevice(setting));
                EXPECT_EQ(before, dev->setting(c.preset, setting_name(setting)));
                // Code 6 carries a message, where a write of a setting has code 0. For the format
                // in preset 4 the text ends in "rec_file_format 4, 5": the setting's level, then
                // the level a write needs. The trace shows the line end as a backslash and an n,
                // hence the doubled backslash here.
                const std::string line = std::string("in code=6 name=\"/dorvax/settings/") + std::to_string(c.preset) +
                                         "/" + setting_name(setting) + "\" text=\"permission denied writing setting " +
                                         setting_name(setting) + " 4, 5\\n\"";
                // The mark stays where it was for the whole preset, but the line contains the
                // setting's name, so refusals of other settings do not add to this count.
                EXPECT_EQ(1, count_occurrences(dev->since_mark(), line)) << line;
            }
        }
        EXPECT_EQ(c.clock, frame->SetDateTimeButton->IsEnabled());
        EXPECT_FALSE(frame->MetaDataBtn->IsEnabled()) << "the format is WAV";
        EXPECT_EQ(0, count_occurrences(dev->since_mark(), "in code=0 ")) << "nothing was written";
    }
    // The refusals go to the device alone; none of them may open a message box for the user.
    EXPECT_TRUE(gui_test::prompts().messages().empty());
}

// The rule behind the table: without the right to switch, just the active preset's button works.
// With the right but the presets off, 0, 1 and the active one work, so active preset 4 gives 0, 1
// and 4. With both, all ten do.
TEST_F(FrameTest, PresetButtonsFollowTheRightToSwitchAndTheEnabledPresets)
{
    struct buttons {
        const char* allow_set_preset;
        const char* presets_enabled;
        int active;
        std::set<int> usable;   // presets whose button can be pressed
    } cases[] = {
        {"1", "0", 1, {0, 1}}, {"1", "0", 4, {0, 1, 4}}, {"1", "1", 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"0", "1", 6, {6}},    {"0", "0", 0, {0}},
    };
    for (const buttons& c : cases) {
        SCOPED_TRACE(std::string(c.allow_set_preset) + c.presets_enabled + std::to_string(c.active));
        connect(device_options(), [&](device& d) {
            // The active preset is set in the device's file before connecting, not by a click,
            // because preset 6 is tested without the right to switch and its button could not be
            // reached from another preset.
            d.write("/dorvax/settings/current_preset", std::to_string(c.active) + "\n");
            for (int p = 0; p < NUM_PRESETS; ++p) {
                // All presets get the same two values, so the result does not hang on which
                // preset's files the window consults.
                d.set_setting(p, "allow_set_preset", c.allow_set_preset);
                d.set_setting(p, "presets_enabled", c.presets_enabled);
            }
        });
        EXPECT_EQ(c.active, frame->active_preset);
        for (int p = 0; p < NUM_PRESETS; ++p) {
            EXPECT_EQ(p == c.active, frame->BTN_PRESET[p]->GetValue()) << p;
            EXPECT_EQ(c.usable.count(p) != 0, frame->BTN_PRESET[p]->IsEnabled()) << p;
        }
        EXPECT_EQ(c.presets_enabled[0] == '1', frame->all_presets_enabled);
        EXPECT_EQ(c.allow_set_preset[0] == '1', frame->preset_switch_allowed);
        drop_device();
        // Checked after every case, since the active preset's button was usable in all of them and
        // must be locked again without a link.
        for (int p = 0; p < NUM_PRESETS; ++p) EXPECT_FALSE(frame->BTN_PRESET[p]->IsEnabled()) << p;
    }
}

namespace {

// Every bound control is disabled exactly while it carries a reason.
void expect_reason_exactly_while_disabled(DORVAX_PellittFrm* frame, const char* when)
{
    for (int id : bound_controls) {
        wxWindow* control = frame->FindWindow(id);
        // A failed ASSERT leaves this helper only, not the test that called it; the calling test
        // goes on with its next line.
        ASSERT_NE(nullptr, control) << id;
        // Works in both directions: a locked control without a reason fails, and so does a usable
        // control that still shows an old one.
        EXPECT_EQ(control->IsEnabled(), tip_of(control).empty())
            << control->GetName() << " " << when << " (" << tip_of(control) << ")";
    }
}

}   // namespace

// A control the user may not change says why in its tooltip: no link, the
// administrator's rights, the default preset, another setting, the format.
TEST_F(FrameTest, LockedControlsSayWhy)
{
    const wxString not_connected = wxT("Not connected");
    const wxString not_allowed = wxT("Not allowed by the administrator");
    EXPECT_EQ(not_connected, tip_of(frame->MicLevel));
    EXPECT_EQ(not_connected, tip_of(frame->SetDateTimeButton));
    EXPECT_EQ(not_connected, tip_of(frame->BTN_PRESET[1]));
    expect_reason_exactly_while_disabled(frame, "before connecting");

    connect(device_options(), [&](device& d) {
        d.write("/dorvax/settings/current_preset", "1\n");
        // Autoleveling is switched off so that the denied gain right is the one reason left for
        // the locked mic slider.
        d.set_setting(1, "roi_enable", "0");
        d.set_setting(1, "allow_set_mic_gain", "0");
        d.set_setting(1, "allow_set_time", "0");
        d.set_setting(1, "rec_file_format", "WAV");
        for (int p = 0; p < NUM_PRESETS; ++p) d.set_setting(p, "presets_enabled", "0");
    });
    stop_timers();
    ASSERT_EQ(1, frame->active_preset);
    EXPECT_EQ(not_allowed, tip_of(frame->MicLevel));
    EXPECT_EQ(wxT("Only with a Lineout output"), tip_of(frame->LineOutLevel)) << "headphone out";
    EXPECT_EQ(wxT(""), tip_of(frame->LineLevel));
    EXPECT_EQ(not_allowed, tip_of(frame->SetDateTimeButton));
    EXPECT_EQ(wxT("Only with the BWF record format"), tip_of(frame->MetaDataBtn));
    // A preset that is switched off gives the same reason as a denied right, although the right to
    // switch is not denied here.
    EXPECT_EQ(not_allowed, tip_of(frame->BTN_PRESET[5])) << "presets off";
    EXPECT_EQ(wxT(""), tip_of(frame->BTN_PRESET[0]));
    expect_reason_exactly_while_disabled(frame, "in preset 1");

    // The format chosen in its control.
    gui_test::select_choice(frame->rec_format_chooser, frame->rec_format_chooser->FindString(wxT("BWF")));
    EXPECT_TRUE(frame->MetaDataBtn->IsEnabled());
    EXPECT_EQ(wxT(""), tip_of(frame->MetaDataBtn));
    gui_test::select_choice(frame->output_chooser, frame->output_chooser->FindString(wxT("Lineout")));
    EXPECT_EQ(wxT(""), tip_of(frame->LineOutLevel));
    // Changing the output moves the reason from one slider to the other: the lineout level loses
    // its text and the headphone level gains one.
    EXPECT_EQ(wxT("Only with the Headphone output"), tip_of(frame->HPLevel));

    // The default preset locks the settings whatever the rights say.
    ASSERT_TRUE(click_toggle(frame->BTN_PRESET[0]));
    ASSERT_EQ(0, frame->active_preset);
    // This slider had no reason in preset 1, so the text must come from the change of preset.
    EXPECT_EQ(wxT("Fixed in the DEFAULT preset"), tip_of(frame->LineLevel));
    EXPECT_EQ(wxT("Fixed in the DEFAULT preset"), tip_of(frame->rec_format_chooser));
    expect_reason_exactly_while_disabled(frame, "in the default preset");

    // Dropped while the default preset is active, so the missing link has to replace a reason that
    // is already shown.
    drop_device();
    EXPECT_EQ(not_connected, tip_of(frame->LineLevel));
    EXPECT_EQ(not_connected, tip_of(frame->MetaDataBtn));
    EXPECT_EQ(not_connected, tip_of(frame->BTN_PRESET[0]));
    expect_reason_exactly_while_disabled(frame, "after disconnecting");
}

// The binding of the main window's controls to the current settings: every
// bound control in both directions, the dependency rules, the preset strip
// and the preset mode, the value fields of the spin buttons.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <cstring>
#include <set>

#include "frame_fixture.h"
#include "settings/validation.h"

using namespace frame_test;

namespace {

// Checks the path between the main window's controls and current_settings, which holds a text for
// each setting and preset, in both directions. User actions played by gui_test or send_spin reach
// the frame's handlers, which store into the edited preset and apply the dependency rules;
// SettingToControl() and StringSettingsToControls() carry stored values back to the controls.
// value() reads the table directly, so a test can compare what is stored with what is shown. The
// rules depend on auth_level as well, and the tests call UpdatePermissions() after changing it so
// that the controls follow.
const char* value(int setting, int preset)
{
    return current_settings[setting][preset];
}

// A value for a setting that differs from its default and passes its rules.
std::string other_value(int setting)
{
    const T_SETTING_TYPES& d = settings_mapping[setting];
    const std::string current = backup_settings[setting];
    switch (d.type) {
    case SETTING_TYPE_BOOL: return current == "1" ? "0" : "1";
    case SETTING_TYPE_NUMBER: {
        // Goes a third of the way up: a range of 0 to 100 gives 33, or 34 if 33 is the default.
        // The step up stays in range as long as the range has more than one value.
        long long v = d.range.minimum + (d.range.maximum - d.range.minimum) / 3;
        if (std::to_string(v) == current) ++v;
        return std::to_string(v);
    }
    case SETTING_TYPE_CHOICE:
        for (int i = 0; i < d.choices.count; ++i)
            if (current != d.choices.text[i]) return d.choices.text[i];
        // Reached when no choice differs from the default; the setting then goes through the test
        // with the default itself.
        return current;
    // Letters, digits and underscores survive even the strict cleaning of text fields, and the
    // number keeps a mix-up of two settings from going unnoticed.
    default: return "Text_" + std::to_string(setting);
    }
}

// Plays a click on a spin button. SetValue() sends no event, so the event is built by hand, with
// its source and position filled in. ProcessEvent() runs the handlers before it returns, so the
// result can be checked at once.
void send_spin(wxSpinButton* spin, int new_value)
{
    spin->SetValue(new_value);
    wxSpinEvent event(wxEVT_SPIN, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(new_value);
    spin->GetEventHandler()->ProcessEvent(event);
}

}   // namespace

class BindingTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // An administrator, so that the rules that enable controls can show it.
        auth_level = 4;
        frame->UpdatePermissions();
    }
};

TEST_F(BindingTest, EveryBoundControlIsTiedBothWaysToItsSetting)
{
    struct list_kind {
        std::vector<wxWindow*> controls;
        int kind;
    };
    std::vector<list_kind> lists = {
        {{frame->spin_ctrl_list.begin(), frame->spin_ctrl_list.end()}, CONTROL_KIND_SPINCTRL},
        {{frame->spin_button_list.begin(), frame->spin_button_list.end()}, CONTROL_KIND_SPINBUTTON},
        {{frame->check_box_list.begin(), frame->check_box_list.end()}, CONTROL_KIND_CHECKBOX},
        {{frame->choice_list.begin(), frame->choice_list.end()}, CONTROL_KIND_CHOICE},
        {{frame->text_ctrl_list.begin(), frame->text_ctrl_list.end()}, CONTROL_KIND_TEXTCTRL},
        {{frame->slider_list.begin(), frame->slider_list.end()}, CONTROL_KIND_SLIDER},
    };
    // Collects the settings met so far. It shows two things: a failed insert means that two
    // controls claim one setting, and a setting absent at the end has no control.
    std::set<int> bound;
    for (const auto& list : lists) {
        for (wxWindow* control : list.controls) {
            T_SETTING_TYPES* d = VarnockFrm::setting_of(control);
            ASSERT_NE(nullptr, d) << control->GetName();
            // setting_of() leads from control to setting; this checks the pointer back.
            EXPECT_EQ(control, d->control) << d->name;
            EXPECT_EQ(list.kind, d->control_kind) << d->name;
            EXPECT_TRUE(bound.insert(d->index).second) << "bound twice: " << d->name;
        }
    }
    // Only the eight metadata settings have no control.
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        // Relies on the metadata settings standing together in the numbering, from
        // rec_meta_description0 to rec_meta_ooo inclusive.
        const bool metadata = s >= rec_meta_description0 && s <= rec_meta_ooo;
        EXPECT_EQ(!metadata, bound.count(s) == 1) << setting_name(s);
        if (metadata) {
            EXPECT_EQ(nullptr, settings_mapping[s].control);
        }
    }
}

// Each bound setting: a value shown in the controls comes back unchanged when
// the control stores it into another preset.
TEST_F(BindingTest, EveryBoundControlShowsAndStoresItsValue)
{
    // The edited preset records MP2, so the bitrate choice offers the bitrates.
    set_value(rec_file_format, frame->edited_preset, "MP2");
    frame->SettingToControl(rec_file_format, frame->edited_preset);
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        wxWindow* control = static_cast<wxWindow*>(settings_mapping[s].control);
        // presets_enabled would move the editing (its own test below).
        if (!control || s == presets_enabled) continue;
        const std::string v = other_value(s);
        set_value(s, 3, v.c_str());
        frame->SettingToControl(s, 3);
        // Preset 3 was set directly, while preset 4 gets its text by way of the control, so a
        // control that ignored the new value would show up as a difference.
        frame->Control_to_Settings(control, 4);
        EXPECT_STREQ(v.c_str(), value(s, 4)) << setting_name(s);
    }
}

TEST_F(BindingTest, UnparsableNumberLeavesTheControlAsItWas)
{
    // The 33 serves as a marker: had abc been read as 0, the control would have moved.
    frame->rec_mic_level->SetValue(33);
    set_value(rec_mic_level, frame->edited_preset, "abc");
    frame->SettingToControl(rec_mic_level, frame->edited_preset);
    EXPECT_EQ(33, frame->rec_mic_level->GetValue());

    set_value(rec_break_mode, frame->edited_preset, "no such mode");
    // SetStringSelection() sends no event, so the stored text stays as set above.
    frame->rec_break_mode->SetStringSelection(wxT("pause"));
    frame->SettingToControl(rec_break_mode, frame->edited_preset);
    EXPECT_EQ(wxT("pause"), frame->rec_break_mode->GetStringSelection());
}

TEST_F(BindingTest, PowerSourceIsShownAsInternalAndStoredAsAccu)
{
    set_value(pm_prefered_power_source, frame->edited_preset, "accu");
    frame->SettingToControl(pm_prefered_power_source, frame->edited_preset);
    EXPECT_EQ(wxT("internal"), frame->pm_prefered_power_source->GetStringSelection());
    // Goes over battery first, so that accu below is freshly stored and not left over from the
    // start.
    gui_test::select_choice(frame->pm_prefered_power_source, 0);
    EXPECT_STREQ("battery", value(pm_prefered_power_source, frame->edited_preset));
    gui_test::select_choice(frame->pm_prefered_power_source, 1);
    EXPECT_STREQ("accu", value(pm_prefered_power_source, frame->edited_preset));
}

TEST_F(BindingTest, TextFieldsAreCleanedOnTheWayIntoTheSettings)
{
    const int p = frame->edited_preset;
    // Strict: part of file names on the device.
    gui_test::enter_text(frame->mic_label, wxT("Studio 1/A"));
    EXPECT_STREQ("Studio_1_A", value(mic_label, p));
    gui_test::enter_text(frame->rec_filename_prefix, wxT("rec.day"));
    EXPECT_STREQ("rec_day", value(rec_filename_prefix, p));
    // Free text keeps blanks and punctuation.
    gui_test::enter_text(frame->preset_name, wxT("Morning show, 1/2"));
    EXPECT_STREQ("Morning show, 1/2", value(preset_name, p));
    // A 60th character is refused.
    for (wxTextCtrl* t : frame->text_ctrl_list) {
        t->ChangeValue(wxEmptyString);
        t->WriteText(wxString(wxT('x'), 59));
        // WriteText() adds at the cursor like typing, so the length limit applies to it.
        t->WriteText(wxT("y"));
        EXPECT_EQ(wxString(wxT('x'), 59), t->GetValue()) << t->GetName();
    }
}

// One row per file format: what the two rate choices must offer, in order, and whether the
// metadata button is usable.
struct format_case {
    const char* format;
    std::vector<const char*> bitrates;
    std::vector<const char*> sample_rates;
    bool metadata_button;
};

class FormatRuleTest : public BindingTest, public ::testing::WithParamInterface<format_case> {};

TEST_P(FormatRuleTest, FormatRefillsBitrateAndSampleRateChoices)
{
    const format_case& c = GetParam();
    const int p = frame->edited_preset;
    gui_test::select_choice(frame->rec_format, frame->rec_format->FindString(wxString::FromAscii(c.format)));
    EXPECT_STREQ(c.format, value(rec_file_format, p));

    ASSERT_EQ(c.bitrates.size(), frame->rec_compr_rate->GetCount());
    for (size_t i = 0; i < c.bitrates.size(); ++i)
        EXPECT_EQ(wxString::FromAscii(c.bitrates[i]), frame->rec_compr_rate->GetString(i));
    ASSERT_EQ(c.sample_rates.size(), frame->rec_sample_rate->GetCount());
    for (size_t i = 0; i < c.sample_rates.size(); ++i)
        EXPECT_EQ(wxString::FromAscii(c.sample_rates[i]), frame->rec_sample_rate->GetString(i));
    // From the control: the first items are selected and stored.
    EXPECT_EQ(0, frame->rec_compr_rate->GetSelection());
    EXPECT_EQ(0, frame->rec_sample_rate->GetSelection());
    // Display and store must agree: choosing MP2 leaves 128 and 32000 in both, whatever rates the
    // preset had before.
    EXPECT_STREQ(c.bitrates[0], value(rec_bitrate, p));
    EXPECT_STREQ(c.sample_rates[0], value(rec_sample_rate, p));
    // IsThisEnabled() gives the control's own state; IsEnabled() would also be false when a parent
    // is disabled.
    EXPECT_EQ(c.metadata_button, frame->MetaDataBtn->IsThisEnabled());
}

// For WAV and BWF the --- is the single bitrate entry. BWF lacks 32000, so its first sample rate
// is 44100.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatRuleTest,
    ::testing::Values(format_case{"MP2", {"128", "160", "192"}, {"32000", "44100", "48000"}, false},
                      format_case{"WAV", {"---"}, {"32000", "44100", "48000"}, false},
                      format_case{"BWF", {"---"}, {"44100", "48000"}, true}));

TEST_F(BindingTest, ShowingABwfPresetShowsItsStoredRatesNotTheFirstItems)
{
    const int p = frame->edited_preset;
    set_value(rec_file_format, p, "BWF");
    // Second in the BWF list: were the first item taken, 44100 would show.
    set_value(rec_sample_rate, p, "48000");
    set_value(rec_bitrate, p, "---");
    frame->StringSettingsToControls(-1);
    EXPECT_EQ(wxT("48000"), frame->rec_sample_rate->GetStringSelection());
    EXPECT_EQ(wxT("---"), frame->rec_compr_rate->GetStringSelection());
    // Filling the choices must not write back: a refill that stored its first item would leave
    // 44100 here.
    EXPECT_STREQ("48000", value(rec_sample_rate, p));

    set_value(rec_file_format, p, "MP2");
    set_value(rec_bitrate, p, "192");
    // BWF does not offer 32000, so it can be selected only after the list has been refilled for
    // MP2.
    set_value(rec_sample_rate, p, "32000");
    frame->StringSettingsToControls(-1);
    EXPECT_EQ(wxT("192"), frame->rec_compr_rate->GetStringSelection());
    EXPECT_EQ(wxT("32000"), frame->rec_sample_rate->GetStringSelection());
    EXPECT_FALSE(frame->MetaDataBtn->IsThisEnabled());
}

struct coupling_case {
    int clicked;            // setting of the check box the user clicks
    bool checked;           // its new state
    const char* start;      // format, bitrate, sample rate before ("101" etc.)
    const char* expected;   // after
};

class AllowCouplingTest : public BindingTest, public ::testing::WithParamInterface<coupling_case> {};

TEST_P(AllowCouplingTest, FormatBitrateAndSampleRateRightsStayCoupled)
{
    const coupling_case& c = GetParam();
    const int p = frame->edited_preset;
    // Same order as the digits in start and expected, so position i means the same right
    // throughout.
    const int settings[3] = {allow_set_format, allow_set_bitrate, allow_set_sample_rate};
    for (int i = 0; i < 3; ++i) set_value(settings[i], p, c.start[i] == '1' ? "1" : "0");
    frame->StringSettingsToControls(-1);

    // Only the clicked box is operated here; changes to the other two are the rule's work.
    gui_test::set_check(static_cast<wxCheckBox*>(settings_mapping[c.clicked].control), c.checked);
    for (int i = 0; i < 3; ++i) {
        const bool want = c.expected[i] == '1';
        EXPECT_STREQ(want ? "1" : "0", value(settings[i], p)) << setting_name(settings[i]);
        EXPECT_EQ(want, static_cast<wxCheckBox*>(settings_mapping[settings[i]].control)->IsChecked())
            << setting_name(settings[i]);
    }
}

// The format right needs both rate rights. Granting it grants them (000 to 111), and taking one
// rate away takes the format with it but leaves the other rate (111 to 001 or 010). The reverse
// does not hold: granting the bitrate or withdrawing the format touches nothing else.
INSTANTIATE_TEST_SUITE_P(Rights, AllowCouplingTest,
                         ::testing::Values(coupling_case{allow_set_format, true, "000", "111"},
                                           coupling_case{allow_set_bitrate, false, "111", "001"},
                                           coupling_case{allow_set_sample_rate, false, "111", "010"},
                                           coupling_case{allow_set_bitrate, true, "000", "010"},
                                           coupling_case{allow_set_format, false, "111", "011"}));

TEST_F(BindingTest, VarOnAfterBootGatesAutoStop)
{
    const int p = frame->edited_preset;
    gui_test::set_check(frame->var_on_after_boot, true);
    gui_test::set_check(frame->var_auto_stop, true);
    // Fatal, since the checks below would prove nothing if auto-stop had not been on.
    ASSERT_STREQ("1", value(rec_var_autostop_enabled, p));

    gui_test::set_check(frame->var_on_after_boot, false);
    EXPECT_STREQ("0", value(rec_var_autostop_enabled, p));
    EXPECT_FALSE(frame->var_auto_stop->IsChecked());
    EXPECT_FALSE(frame->var_auto_stop->IsThisEnabled());
    EXPECT_EQ(0, is_setting_enabled(rec_var_autostop_enabled, p));

    gui_test::set_check(frame->var_on_after_boot, true);
    EXPECT_TRUE(frame->var_auto_stop->IsThisEnabled());
    // Switching back on frees the box but does not restore the tick it had before.
    EXPECT_FALSE(frame->var_auto_stop->IsChecked());
    EXPECT_EQ(1, is_setting_enabled(rec_var_autostop_enabled, p));

    // Another preset is only stored, not shown.
    set_value(rec_var_autostop_enabled, 0, "1");
    set_value(rec_var_active_after_boot, 0, "0");
    // Preset 0 is not the edited one: its auto-stop value is cleared, but the box belongs to the
    // edited preset, where the switch is on again, and stays enabled.
    frame->OnValueChanges(rec_var_active_after_boot, 0, false);
    EXPECT_STREQ("0", value(rec_var_autostop_enabled, 0));
    EXPECT_TRUE(frame->var_auto_stop->IsThisEnabled());
}

TEST_F(BindingTest, WithoutPermissionNoRuleEnablesAControl)
{
    auth_level = AUTH_LEVEL_NO_LINK;
    frame->UpdatePermissions();
    // The three steps from here on enable their controls for the administrator in the other tests;
    // here the missing permission must win over the rule.
    gui_test::set_check(frame->var_on_after_boot, true);
    EXPECT_FALSE(frame->var_auto_stop->IsThisEnabled());
    gui_test::set_check(frame->roi_enable_checkbox, true);
    EXPECT_FALSE(frame->roi_up_th_slider->IsThisEnabled());
    set_value(rec_file_format, frame->edited_preset, "BWF");
    frame->StringSettingsToControls(-1);
    EXPECT_FALSE(frame->MetaDataBtn->IsThisEnabled());
}

TEST_F(BindingTest, LevelRiderAndLimiterSwitchesEnableTheirControls)
{
    const int p = frame->edited_preset;
    gui_test::set_check(frame->roi_enable_checkbox, false);
    EXPECT_FALSE(frame->roi_up_th_slider->IsThisEnabled());
    EXPECT_FALSE(frame->roi_no_th_slider->IsThisEnabled());
    EXPECT_EQ(0, is_setting_enabled(roi_low_th, p));
    // The limiter does not depend on the level rider's switch; the last check of this test looks
    // at the opposite case, with the rider on.
    EXPECT_TRUE(frame->li_th_slider->IsThisEnabled());
    gui_test::set_check(frame->roi_enable_checkbox, true);
    EXPECT_TRUE(frame->roi_up_th_slider->IsThisEnabled());
    EXPECT_EQ(1, is_setting_enabled(roi_low_th, p));

    gui_test::set_check(frame->li_enable_checkbox, false);
    EXPECT_FALSE(frame->li_adv_spinbutton->IsThisEnabled());
    EXPECT_FALSE(frame->li_th_slider->IsThisEnabled());
    EXPECT_TRUE(frame->roi_up_th_slider->IsThisEnabled());
}

TEST_F(BindingTest, AutosyncDisablesTheManualClock)
{
    gui_test::set_check(frame->rtc_autosync_enable, true);
    // The controls are of different classes, so the vector's type is spelled out as wxWindow*.
    for (wxWindow* w : std::vector<wxWindow*>{frame->DatePicker, frame->rtc_hour, frame->rtc_minute,
                                              frame->rtc_sync_now, frame->rtc_use_realtime})
        EXPECT_FALSE(w->IsThisEnabled()) << w->GetName();
    gui_test::set_check(frame->rtc_autosync_enable, false);
    for (wxWindow* w : std::vector<wxWindow*>{frame->DatePicker, frame->rtc_hour, frame->rtc_minute,
                                              frame->rtc_sync_now, frame->rtc_use_realtime})
        EXPECT_TRUE(w->IsThisEnabled()) << w->GetName();
}

TEST_F(BindingTest, PresetStripFollowsThePresetMode)
{
    // At start: preset 1 edited, preset mode off, only DEFAULT and 1 usable.
    EXPECT_EQ(1, frame->edited_preset);
    EXPECT_TRUE(frame->BTN_PRESET1->GetValue());
    EXPECT_TRUE(frame->BTN_PRESET0->IsThisEnabled());
    EXPECT_FALSE(frame->BTN_PRESET5->IsThisEnabled());
    EXPECT_EQ(2u, frame->ActivePresetChooser->GetCount());
    EXPECT_EQ(1, frame->ActivePresetChooser->GetSelection());

    // Preset mode through the menu item.
    frame->PresetMenu->Check(VarnockFrm::ID_MNU_ENABLE_PRESETS, true);
    // Check() above only sets the tick without an event; the command has to be sent separately.
    gui_test::menu_command(frame, VarnockFrm::ID_MNU_ENABLE_PRESETS);
    EXPECT_TRUE(frame->preset_mode);
    EXPECT_TRUE(frame->presets_enabled->IsChecked());
    // The switch is stored in preset 0, although preset 1 is being edited.
    EXPECT_STREQ("1", value(presets_enabled, 0));
    EXPECT_TRUE(frame->BTN_PRESET5->IsThisEnabled());
    EXPECT_EQ(10u, frame->ActivePresetChooser->GetCount());

    // Preset 5: its values are shown; the other buttons are released.
    set_value(rec_mic_level, 5, "42");
    frame->SelectPreset(frame->BTN_PRESET5);
    EXPECT_EQ(5, frame->edited_preset);
    EXPECT_EQ(42, frame->rec_mic_level->GetValue());
    EXPECT_TRUE(frame->BTN_PRESET5->GetValue());
    EXPECT_FALSE(frame->BTN_PRESET1->GetValue());
    // Index 7 is beyond the two entries left after preset mode, so the shrinking list cannot keep
    // it and must fall back to 1.
    frame->ActivePresetChooser->SetSelection(7);

    // Leaving preset mode moves the editing to preset 1; the chooser falls back.
    gui_test::set_check(frame->presets_enabled, false);
    EXPECT_FALSE(frame->preset_mode);
    EXPECT_EQ(1, frame->edited_preset);
    EXPECT_TRUE(frame->BTN_PRESET1->GetValue());
    EXPECT_FALSE(frame->BTN_PRESET5->GetValue());
    EXPECT_FALSE(frame->BTN_PRESET5->IsThisEnabled());
    EXPECT_FALSE(frame->PresetMenu->IsChecked(VarnockFrm::ID_MNU_ENABLE_PRESETS));
    EXPECT_EQ(2u, frame->ActivePresetChooser->GetCount());
    EXPECT_EQ(1, frame->ActivePresetChooser->GetSelection());

    // DEFAULT stays selected when the chooser shrinks.
    frame->FillPresetChooser(true);
    frame->ActivePresetChooser->SetSelection(0);
    // Index 0 exists in the short list too, so unlike 7 it is kept.
    frame->FillPresetChooser(false);
    EXPECT_EQ(0, frame->ActivePresetChooser->GetSelection());
}

TEST_F(BindingTest, SpinButtonStoresFirstThenItsValueFieldFollows)
{
    struct spin_case {
        wxSpinButton* spin;
        wxTextCtrl* field;
        int setting;
        int v;
        const char* shown;
    };
    // Selection 0 adds no offset; with the balanced output chosen, -10 would show as -4dBu.
    frame->play_output_selection->SetSelection(0);
    // For the level fields, -68 is the value shown as -Inf. The shutdown time is stored in
    // minutes: 179 is 2 times 60 plus 59, hence 02:59.
    const spin_case cases[] = {
        {frame->play_headset_level_spin, frame->play_headset_level_text, play_headset_level, -12, "-12dB"},
        {frame->play_headset_level_spin, frame->play_headset_level_text, play_headset_level, -68, "-Inf dB"},
        {frame->mess_level_group2_spin, frame->mess_level_group2_text, mess2_level, -3, "-3dB"},
        {frame->play_lineout_level_spin, frame->play_lineout_level_text, play_lineout_level, -10, "-10dBu"},
        {frame->play_lineout_level_spin, frame->play_lineout_level_text, play_lineout_level, -68, "-Inf dBu"},
        {frame->pm_shutdown_time_spin, frame->pm_shutdown_time_edit, pm_shutdown_time, 10, "00:10"},
        {frame->pm_shutdown_time_spin, frame->pm_shutdown_time_edit, pm_shutdown_time, 179, "02:59"},
    };
    for (const spin_case& c : cases) {
        send_spin(c.spin, c.v);
        EXPECT_STREQ(std::to_string(c.v).c_str(), value(c.setting, frame->edited_preset)) << c.shown;
        EXPECT_EQ(wxString::FromAscii(c.shown), c.field->GetValue());
    }

    // Balanced output adds 6 dB; -Inf stays -Inf.
    send_spin(frame->play_lineout_level_spin, -10);
    // No spin event comes here, so the choice itself must refresh the field: -10 plus 6 gives -4.
    gui_test::select_choice(frame->play_output_selection, 2);
    EXPECT_EQ(wxT("-4dBu"), frame->play_lineout_level_text->GetValue());
    // Adding 6 here as well would give -62, which would look like a real level.
    send_spin(frame->play_lineout_level_spin, -68);
    EXPECT_EQ(wxT("-Inf dBu"), frame->play_lineout_level_text->GetValue());
}

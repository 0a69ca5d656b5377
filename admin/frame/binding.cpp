// The two-way binding between the main window's controls and the current
// settings of the edited preset: conversions in both directions, the preset
// strip, the preset mode, the rules by which one setting changes or enables
// another, and the value fields of the spin buttons.
#include "VarnockFrm.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <climits>
#include <cstring>

#include "common/permission_tip.h"
#include "common/setting_binder.h"
#include "permissions.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/whole_number.h"
#include "settings/settings_rules.h"

namespace {

// The comparison is on the exact text: "1" matches, "01" does not. Both indexes are used
// unchecked, so callers must have range-checked the preset first.
bool value_is(int setting, int preset, const char* text)
{
    return std::strcmp(current_settings[setting][preset], text) == 0;
}

// Settings that are usable only while roi_enable is on; its rule in OnValueChanges walks this
// list. A further dependent setting has to be added here to follow the checkbox.
const int qlx_rider_settings[] = {he_th,           he_pga_down,       he_step_timeout, he_max_overs, roi_up_th,
                                  roi_pga_down,    roi_pga_down_hold, roi_att,         roi_low_th,   roi_pga_up,
                                  roi_pga_up_hold, roi_rel,           roi_no_th};
// The same for li_enable.
const int qlx_limiter_settings[] = {li_th, li_att, li_rel, li_adv};

}   // namespace

// ---- Generic handlers ----------------------------------------------------------

void VarnockFrm::MapSpinEvent(wxSpinEvent& event)
{
    // The value is stored before Skip passes the event on, so a handler that runs afterwards finds
    // the settings up to date. A preset of -1 stands for the edited one.
    Control_to_Settings(dynamic_cast<wxWindow*>(event.GetEventObject()), -1);
    // The control's own handler (value field) comes next, in the static table.
    event.Skip();
}

void VarnockFrm::MapCommandEvent(wxCommandEvent& event)
{
    Control_to_Settings(dynamic_cast<wxWindow*>(event.GetEventObject()), -1);
    event.Skip();
}

// ---- Control -> settings, settings -> control -------------------------------

void VarnockFrm::Control_to_Settings(wxWindow* control, int preset)
{
    T_SETTING_TYPES* d = setting_of(control);
    if (!d) return;
    if (preset < 0) preset = edited_preset;
    char value[SETTING_VALUE_SIZE];
    // When the control yields no value text, the stored setting stays as it was and no rule runs.
    if (!control_value_text(control, value)) return;
    // Store first, then run the rules: OnValueChanges reads the new value from current_settings,
    // not from an argument.
    set_value(d->index, preset, value);
    OnValueChanges(d->index, preset, true);
}

void VarnockFrm::SettingToControl(int setting, int preset)
{
    if (setting < 0 || setting >= NUM_SETTINGS || preset < 0 || preset >= NUM_PRESETS) return;
    // The control is set before the rules run because some of them, such as those for rtc_autosync
    // and roi_enable, read the checkbox rather than the stored text.
    show_setting_in_control(setting, preset);
    OnValueChanges(setting, preset, false);
}

void VarnockFrm::StringSettingsToControls(int preset)
{
    // A negative preset means the edited one.
    if (preset < 0) preset = edited_preset;
    const int shown_preset = edited_preset;
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        // Example: preset 3 is shown and its presets_enabled is "0". The rule ends in
        // SelectPreset, which runs this method again for preset 1; back here edited_preset no
        // longer equals 3, and going on would put preset 3's values over those of preset 1.
        SettingToControl(s, preset);
        // Leaving preset mode while a higher preset was shown moves the editing
        // to preset 1, which has then been shown in full: stop here.
        if (edited_preset != shown_preset) return;
    }
    // The value fields are computed from the positions of the controls, so they are refreshed only
    // after the loop has set them all.
    ilm_update_labels_notify();
    play_level_update_labels_notify();
}

// ---- Dependency rules -------------------------------------------------------------

void VarnockFrm::OnValueChanges(int setting, int preset, bool fromControl)
{
    if (preset < 0 || preset >= NUM_PRESETS) return;
    // The controls show the edited preset only. Rules that change a stored value apply to
    // whichever preset is passed; steps that touch a control need this flag.
    const bool edited = preset == edited_preset;

    switch (setting) {
    case ::presets_enabled:
        // preset_mode must be set before UpdateAllPresets, which uses it to decide whether a
        // higher preset has to be left.
        preset_mode = value_is(::presets_enabled, preset, "1");
        UpdateAllPresets();
        FillPresetChooser(preset_mode);
        if (PresetMenu) PresetMenu->Check(ID_MNU_ENABLE_PRESETS, preset_mode);
        break;

    // Allowing the format allows bitrate and sample rate too, and refusing either of those refuses
    // the format. The nested SettingToControl calls end at once, because this rule reacts only to
    // "1" and the other only to "0". Example: all three are "1" and bitrate becomes "0": format
    // becomes "0", sample rate stays "1".
    case ::allow_set_format:
        if (value_is(::allow_set_format, preset, "1")) {
            set_value(::allow_set_bitrate, preset, "1");
            set_value(::allow_set_sample_rate, preset, "1");
            if (edited) {
                SettingToControl(::allow_set_bitrate, preset);
                SettingToControl(::allow_set_sample_rate, preset);
            }
        }
        break;

    case ::allow_set_bitrate:
    case ::allow_set_sample_rate:
        if (value_is(setting, preset, "0")) {
            set_value(::allow_set_format, preset, "0");
            if (edited) SettingToControl(::allow_set_format, preset);
        }
        break;

    // Autostop depends on this setting: a value other than "1" also resets autostop to "0". Going
    // back to "1" only enables the control again; the earlier autostop value is not restored.
    case rec_var_active_after_boot:
        if (!value_is(rec_var_active_after_boot, preset, "1")) {
            set_value(rec_var_autostop_enabled, preset, "0");
            if (edited) {
                SettingToControl(rec_var_autostop_enabled, preset);
                enable_setting(rec_var_autostop_enabled, edited_preset, 0);
                enable_control(var_auto_stop,
                               account_change_verdict(rec_var_autostop_enabled, auth_level, edited_preset));
            }
        } else if (edited) {
            enable_setting(rec_var_autostop_enabled, edited_preset, 1);
            enable_control(var_auto_stop, account_change_verdict(rec_var_autostop_enabled, auth_level, edited_preset));
        }
        break;

    case rec_file_format:
        if (!edited) break;
        {
            const char* format = current_settings[rec_file_format][preset];
            const bool bwf = std::strcmp(format, RECORD_FORMAT_BWF) == 0;
            // The choices depend on the format, so both lists are rebuilt before anything is
            // selected in them.
            rec_compr_rate->Clear();
            for (const char* item : bitrate_choices(format)) rec_compr_rate->Append(wxString::FromAscii(item));
            rec_sample_rate->Clear();
            for (const char* item : sample_rate_choices(format)) rec_sample_rate->Append(wxString::FromAscii(item));
            permission_inputs in = PermissionInputs();
            in.bwf_selected = bwf;
            apply_verdict(MetaDataBtn, rule_verdict(PERM_METADATA, in));
            // After a user's change the old bitrate and sample rate may not exist in the new
            // lists, so the first entry of each is taken. Selecting from code sends no event,
            // hence the explicit store. When a preset is being shown, its stored values are
            // selected instead and nothing is overwritten.
            if (fromControl) {
                rec_compr_rate->SetSelection(0);
                rec_sample_rate->SetSelection(0);
                Control_to_Settings(rec_compr_rate, -1);
                Control_to_Settings(rec_sample_rate, -1);
            } else {
                SettingToControl(rec_bitrate, preset);
                // The :: picks the setting index; without it the name means the choice control of
                // this window.
                SettingToControl(::rec_sample_rate, preset);
            }
        }
        break;

    case ::rec_sample_rate:
        if (edited) {
            long long rate = 0;
            // Text that does not parse as a number from 1 up, "0" included, is not passed on, and
            // the limiter page keeps its previous rate.
            if (parse_whole_number(current_settings[::rec_sample_rate][preset], WHOLE_NUMBER_PADDED, 1, INT_MAX, &rate))
                ilm_sample_rate_notify(static_cast<unsigned>(rate));
        }
        break;

    case ::play_output_selection:
        // The line-out text depends on the selected output as well as on the level, so it is
        // redrawn although the spin button has not moved.
        if (edited) OnLineoutLevelChange();
        break;

    case pm_shutdown_time:
        if (edited) UpdateShutdownTimeEdit();
        break;

    case rtc_autosync:
        if (edited) {
            const permission_verdict manual = permit_if(!rtc_autosync_enable->IsChecked(), REASON_AUTOMATIC_CLOCK);
            for (wxWindow* w :
                 std::initializer_list<wxWindow*>{DatePicker, rtc_hour, rtc_minute, rtc_sync_now, rtc_use_realtime})
                apply_verdict(w, manual);
        }
        break;

    case roi_enable:
    case li_enable:
        if (edited) {
            const bool rider = setting == roi_enable;
            const bool on = (rider ? roi_enable_checkbox : li_enable_checkbox)->IsChecked();
            // The flag is set even for a setting without a control. It comes before
            // enable_control, which consults the flag verdict.
            auto apply = [&](int target) {
                enable_setting(target, edited_preset, on ? 1 : 0);
                if (wxWindow* c = control_of(target))
                    enable_control(c, account_change_verdict(target, auth_level, edited_preset));
            };
            if (rider)
                for (int target : qlx_rider_settings) apply(target);
            else
                for (int target : qlx_limiter_settings) apply(target);
        }
        break;

    default: break;
    }
}

void VarnockFrm::CommitPendingEdits()
{
    // A number field commits its text only at Tab or Enter; reading its value
    // takes the text as shown (and shows it as taken).
    for (wxSpinCtrl* field : spin_ctrl_list) {
        // Text in a disabled field is not taken over.
        if (!field || !field->IsEnabled()) continue;
        field->SetValue(field->GetValue());
        T_SETTING_TYPES* d = setting_of(field);
        char shown[SETTING_VALUE_SIZE];
        if (!d || !control_value_text(field, shown)) continue;
        // Only a value that differs from the stored one is written, so unchanged fields do not set
        // off their rules. The comparison and the store both use edited_preset, so this must run
        // before another preset is selected.
        if (std::strcmp(shown, current_settings[d->index][edited_preset]) != 0) Control_to_Settings(field, -1);
    }
    // The clock fields are only made to take their typed text; nothing is stored in the settings
    // here. rtc_sync_nowClick reads them right after this call.
    for (wxSpinCtrl* field : {rtc_hour, rtc_minute})
        if (field) field->SetValue(field->GetValue());
}

void VarnockFrm::enable_control(wxWindow* control, const permission_verdict& wanted)
{
    T_SETTING_TYPES* d = setting_of(control);
    if (!control || !d) return;
    // A refusal by the caller is applied as it is, with its own reason. A permission still has to
    // pass the setting's enabled flag, so both must agree before the control is usable.
    apply_verdict(control, wanted.allowed ? enabled_flag_verdict(d->index, edited_preset) : wanted);
}

// ---- Preset strip and preset mode -------------------------------------------

void VarnockFrm::SelectPreset(wxToggleButton* button)
{
    for (const auto& record : preset_button_list) {
        if (record->button != button) continue;
        // A click on the button already selected would release it; this presses it again.
        record->button->SetValue(true);
        // The index changes before the controls are filled, because the rules compare against it
        // to decide whether to touch controls.
        edited_preset = record->index;
        StringSettingsToControls(edited_preset);
        break;
    }
    UpdateAllPresets();
    UpdatePermissions();
}

void VarnockFrm::UpdateAllPresets()
{
    if (preset_button_list.size() < 2) return;
    // Presets 0 and 1 remain available without preset mode. SelectPreset calls this method again
    // with preset 1 edited, which updates the strip, so the outer call just returns.
    if (!preset_mode && edited_preset > 1) {
        SelectPreset(preset_button_list[1]->button);
        return;
    }
    for (const auto& record : preset_button_list) {
        if (record->index == edited_preset) continue;
        record->button->SetValue(false);
        apply_verdict(record->button, permit_if(record->index < 2 || preset_mode, REASON_PRESETS_OFF));
    }
}

void VarnockFrm::BTN_PRESET1Click(wxCommandEvent& event)
{
    auto* button = dynamic_cast<wxToggleButton*>(event.GetEventObject());
    // What was typed belongs to the preset that was edited.
    CommitPendingEdits();
    if (button) SelectPreset(button);
}

void VarnockFrm::Enable_Preset_Mode(wxCommandEvent& WXUNUSED(event))
{
    // Setting the control from code sends no event, so the menu command stores the value itself;
    // the rule for presets_enabled then updates the strip and the chooser.
    presets_enabled->SetValue(PresetMenu->IsChecked(ID_MNU_ENABLE_PRESETS));
    presets_enabled->Refresh();
    Control_to_Settings(presets_enabled, -1);
}

void VarnockFrm::var_on_after_bootClick1(wxCommandEvent& WXUNUSED(event))
{
    UpdatePermissions();
}

// ---- Value fields of the spin buttons ---------------------------------------

void VarnockFrm::ShowOutCodecLevel(wxTextCtrl* field, wxSpinButton* spin)
{
    // The lowest position stands for silence rather than for its number.
    if (spin->GetValue() == spin->GetMin())
        field->ChangeValue(wxT("-Inf dB"));
    else
        field->ChangeValue(wxString::Format(wxT("%ddB"), spin->GetValue()));
}

void VarnockFrm::OnLineoutLevelChange()
{
    const int level = play_lineout_level_spin->GetValue();
    // The minimum is tested on the unshifted level. For the balanced output only the text is
    // raised by 6: level 4 shows "10dBu" there and "4dBu" otherwise, while the spin button stays
    // at 4.
    if (level == play_lineout_level_spin->GetMin())
        play_lineout_level_text->ChangeValue(wxT("-Inf dBu"));
    else if (play_output_selection->GetSelection() == 2)   // "Lineout (balanced)"
        play_lineout_level_text->ChangeValue(wxString::Format(wxT("%ddBu"), level + 6));
    else
        play_lineout_level_text->ChangeValue(wxString::Format(wxT("%ddBu"), level));
}

void VarnockFrm::UpdateShutdownTimeEdit()
{
    // Minutes are shown as hours and minutes: 135 gives "02:15".
    const int minutes = pm_shutdown_time_spin->GetValue();
    pm_shutdown_time_edit->ChangeValue(wxString::Format(wxT("%02d:%02d"), minutes / 60, minutes % 60));
}

void VarnockFrm::play_level_update_labels_notify()
{
    // Needed after a preset is shown, since the spin buttons' own handlers run only on user
    // events. The shutdown time is absent here because its rule in OnValueChanges redraws it.
    ShowOutCodecLevel(play_headset_level_text, play_headset_level_spin);
    ShowOutCodecLevel(mess_level_group2_text, mess_level_group2_spin);
    OnLineoutLevelChange();
}

void VarnockFrm::play_headset_level_spinUpdated(wxSpinEvent& WXUNUSED(event))
{
    ShowOutCodecLevel(play_headset_level_text, play_headset_level_spin);
}

void VarnockFrm::play_lineout_level_spinUpdated(wxSpinEvent& WXUNUSED(event))
{
    OnLineoutLevelChange();
}

void VarnockFrm::mess_level_group2_spinUpdated(wxSpinEvent& WXUNUSED(event))
{
    ShowOutCodecLevel(mess_level_group2_text, mess_level_group2_spin);
}

void VarnockFrm::pm_shutdown_time_spinUpdated(wxSpinEvent& WXUNUSED(event))
{
    UpdateShutdownTimeEdit();
}

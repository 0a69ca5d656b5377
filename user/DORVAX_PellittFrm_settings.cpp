// The settings panel: every change in a bound control goes into the current
// settings of the active preset and to the device at once, the live settings
// on into its signal processing; the rules by which one setting changes
// another; the permissions the administrator gave the active preset; the
// presets, the device clock and the metadata.
#include "DORVAX_PellittFrm.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/MetaDataDlg.h"
#include "common/permission_tip.h"
#include "common/setting_binder.h"
#include "common/transfer_texts.h"
#include "common/ui_prompts.h"
#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"
#include "settings/device_clock_rules.h"
#include "settings/preset_transfer.h"
#include "settings/setting_write.h"
#include "settings/settings_rules.h"
#include "status_rules.h"

namespace {

bool value_is(int setting, int preset, const char* text)
{
    return std::strcmp(current_settings[setting][preset], text) == 0;
}

// The metadata settings in the order the dialog's record stores them.
const int metadata_settings[] = {
    rec_meta_description0, rec_meta_description1, rec_meta_description2, rec_meta_description3,
    rec_meta_description4, rec_meta_originator,   rec_meta_cc,           rec_meta_ooo,
};

// A stored value, to put back when the device did not take a new one.
struct saved_value {
    char text[SETTING_VALUE_SIZE];
};
saved_value save_value(int setting, int preset)
{
    saved_value saved;
    copy_value(saved.text, current_settings[setting][preset]);
    return saved;
}

}   // namespace

// ---- Control -> settings -> device ----------------------------------------------

void DORVAX_PellittFrm::MapCommandEvent(wxCommandEvent& event)
{
    Control_to_Settings(dynamic_cast<wxWindow*>(event.GetEventObject()));
    CheckPermissions();
}

void DORVAX_PellittFrm::Control_to_Settings(wxWindow* control)
{
    T_SETTING_TYPES* d = setting_of(control);
    if (!d) return;
    const int setting = d->index;
    char value[SETTING_VALUE_SIZE];
    if (!control_value_text(control, value)) return;
    const saved_value before = save_value(setting, active_preset);
    set_value(setting, active_preset, value);
    if (!connected) return;
    if (!SettingToDevice(setting)) {
        // The window never shows what the device did not take: the stored
        // value and the control go back.
        set_value(setting, active_preset, before.text);
        // (A link lost meanwhile left the window showing no values.)
        if (connected) SettingToControl(setting, active_preset);
        return;
    }
    // A text field shows the text as the device keeps it (cleaned).
    if (d->control_kind == CONTROL_KIND_TEXTCTRL) {
        auto* field = static_cast<wxTextCtrl*>(control);
        const wxString typed = field->GetValue();
        const long caret = field->GetInsertionPoint();
        show_setting_in_control(setting, active_preset);
        if (field->GetValue() != typed) field->SetInsertionPoint(std::min(caret, field->GetLastPosition()));
    }
    UpdateIfLiveSetting(setting);
    // A message box during the exchanges lets the timers run.
    if (connected) OnValueChanges(setting, active_preset, true);
}

bool DORVAX_PellittFrm::SettingToDevice(int setting)
{
    if (!connected || link_in_doubt) return false;
    const setting_write_result result = setting_to_device(setting, active_preset);
    if (result == SETTING_UNANSWERED) {
        link_in_doubt = true;
        // A device that answers none of the quick probes is gone: the loss is
        // told first, then that the value did not reach the device.
        if (!link_answers())
            LoseLink();
        else
            link_in_doubt = false;
        ShowMessage(wxString::FromUTF8(TRANSFER_ERROR_MESSAGE), wxString::FromUTF8(TRANSFER_ERROR_CAPTION),
                    wxOK | wxICON_ERROR);
    }
    return result == SETTING_WRITTEN;
}

void DORVAX_PellittFrm::UpdateIfLiveSetting(int setting)
{
    if (!is_live_setting(setting)) return;
    UpdateDSP(setting);
    // Without autoleveling the manual gain applies again.
    if (setting == roi_enable && !ilm_roi_enable->IsChecked()) UpdateDSP(rec_mic_level);
}

void DORVAX_PellittFrm::UpdateDSP(int setting)
{
    if (!connected) return;
    char command[RECORD_PAYLOAD_SIZE];
    std::snprintf(command, sizeof command, DEVICE_DSP_SET_FORMAT, setting_name(setting));
    RunDeviceCommand(DEVICE_TAG_UPDATE_DSP, command);
}

// ---- Settings -> controls --------------------------------------------------------------

void DORVAX_PellittFrm::SettingToControl(int setting, int preset)
{
    if (setting < 0 || setting >= NUM_SETTINGS || preset < 0 || preset >= NUM_PRESETS) return;
    show_setting_in_control(setting, preset);
    OnValueChanges(setting, preset, false);
}

void DORVAX_PellittFrm::StringSettingsToControls()
{
    // Showing a preset also hands its live settings to the signal processing.
    for (int setting : shown_settings) {
        SettingToControl(setting, active_preset);
        if (connected) UpdateIfLiveSetting(setting);
    }
    CheckPermissions();
}

void DORVAX_PellittFrm::ShowSettingsNotCurrent()
{
    for (wxTextCtrl* field : text_ctrl_list) field->ChangeValue(wxEmptyString);
    for (wxChoice* choice : choice_list) choice->SetSelection(wxNOT_FOUND);
    for (wxCheckBox* box : check_box_list) box->SetValue(false);
    for (wxStaticText* value : {MicGainText, LineLevelText, HPLevelText, LineOutLevelText})
        SetText(value, wxString::FromUTF8(UNKNOWN_FIGURE));
}

// ---- Dependency rules ------------------------------------------------------------------

void DORVAX_PellittFrm::FillFormatChoices(const char* format)
{
    struct refill {
        wxChoice* choice;
        std::vector<const char*> items;
    } refills[] = {
        {bitrate_chooser, bitrate_choices(format)},
        {rec_sample_rate, sample_rate_choices(format)},
    };
    for (const refill& r : refills) {
        r.choice->Clear();
        for (const char* item : r.items) r.choice->Append(wxString::FromAscii(item));
    }
}

void DORVAX_PellittFrm::OnValueChanges(int setting, int preset, bool fromControl)
{
    if (preset < 0 || preset >= NUM_PRESETS) return;
    switch (setting) {
    case rec_mic_level: SetText(MicGainText, wxString::Format(wxT("%ddB"), MicLevel->GetValue())); break;
    case rec_line_level: SetText(LineLevelText, wxString::Format(wxT("%ddB"), LineLevel->GetValue())); break;
    case rec_file_format: {
        const char* format = current_settings[rec_file_format][preset];
        FillFormatChoices(format);
        apply_verdict(MetaDataBtn, MetadataVerdict(format));
        if (fromControl) {
            // Bitrate first, then sample rate: each the first choice the format leaves.
            for (wxChoice* c : {bitrate_chooser, rec_sample_rate}) {
                c->SetSelection(0);
                Control_to_Settings(c);
                if (!connected) break;
            }
        } else {
            SettingToControl(rec_bitrate, preset);
            SettingToControl(::rec_sample_rate, preset);
        }
        break;
    }
    case ::rec_sample_rate:
    case rec_bitrate:
    case rec_file_stereo: UpdateRecordTime(); break;
    case play_output_selection: {
        const bool headphone = value_is(play_output_selection, preset, "Headphone");
        enable_setting(play_headset_level, active_preset, headphone);
        enable_setting(play_lineout_level, active_preset, !headphone);
        // The device sends no messages to a line output: the box says so
        // by its state as its note does.
        enable_setting(mess_enabled, active_preset, headphone);
        enable_control(HPLevel, SettingVerdict(play_headset_level));
        enable_control(LineOutLevel, SettingVerdict(play_lineout_level));
        enable_control(messaging_chooser, SettingVerdict(mess_enabled));
        OnLineoutLevelChange();
        break;
    }
    case play_headset_level:
        if (HPLevel->GetValue() == HPLevel->GetMin())
            SetText(HPLevelText, wxT("-Inf dB"));
        else
            SetText(HPLevelText, wxString::Format(wxT("%ddB"), HPLevel->GetValue()));
        break;
    case play_lineout_level: OnLineoutLevelChange(); break;
    case roi_enable: {
        // Manual gain only without autoleveling.
        const bool manual = value_is(roi_enable, preset, "0");
        enable_setting(rec_mic_level, active_preset, manual);
        enable_control(MicLevel, SettingVerdict(rec_mic_level));
        break;
    }
    default: break;
    }
}

void DORVAX_PellittFrm::OnLineoutLevelChange()
{
    const int level = LineOutLevel->GetValue();
    if (level == LineOutLevel->GetMin())
        SetText(LineOutLevelText, wxT("-Inf dBu"));
    else if (output_chooser->GetSelection() == 2)   // "Lineout (balanced)"
        SetText(LineOutLevelText, wxString::Format(wxT("%ddBu"), level + 6));
    else
        SetText(LineOutLevelText, wxString::Format(wxT("%ddBu"), level));
}

// ---- Permissions --------------------------------------------------------------------------

permission_verdict DORVAX_PellittFrm::SettingVerdict(int setting) const
{
    return user_setting_verdict(setting, active_preset, connected);
}

bool DORVAX_PellittFrm::SettingPermitted(int setting) const
{
    return SettingVerdict(setting).allowed;
}

permission_verdict DORVAX_PellittFrm::MetadataVerdict(const char* format) const
{
    if (!connected) return permission_verdict{false, REASON_NOT_CONNECTED};
    return permit_if(std::strcmp(format, RECORD_FORMAT_BWF) == 0, REASON_BWF_ONLY);
}

void DORVAX_PellittFrm::enable_control(wxWindow* control, const permission_verdict& wanted)
{
    if (!control) return;
    const T_SETTING_TYPES* d = setting_of(control);
    apply_verdict(control, wanted.allowed && d ? enabled_flag_verdict(d->index, active_preset) : wanted);
}

void DORVAX_PellittFrm::CheckPermissions()
{
    apply_verdict(MetaDataBtn, MetadataVerdict(current_settings[rec_file_format][active_preset]));
    for (int setting : user_settings) {
        const permission_verdict verdict = SettingVerdict(setting);
        switch (setting) {
        case presets_enabled: all_presets_enabled = verdict.allowed; break;
        case allow_set_time: enable_control(SetDateTimeButton, verdict); break;
        case allow_set_preset: preset_switch_allowed = verdict.allowed; break;
        default:
            if (wxWindow* control = control_of(setting)) enable_control(control, verdict);
            settings_mapping[setting].write_level = user_write_level(setting, verdict.allowed);
            break;
        }
    }
    // Without a link no preset button can be pressed.
    if (!connected)
        for (const T_PRESET_BTN& record : preset_button_list)
            apply_verdict(record.button, permission_verdict{false, REASON_NOT_CONNECTED});
}

// ---- Presets ---------------------------------------------------------------------------

void DORVAX_PellittFrm::ShowPresetButtons()
{
    for (const T_PRESET_BTN& record : preset_button_list) {
        // The administrator's switches decide the other buttons: switching
        // at all, and the presets beyond DEFAULT and 1.
        const bool reachable = record.index == 0 || record.index == 1 || all_presets_enabled;
        const bool other = record.index != active_preset;
        record.button->SetValue(!other);
        apply_verdict(record.button,
                      !connected ? permission_verdict{false, REASON_NOT_CONNECTED}
                                 : permit_if(!other || (preset_switch_allowed && reachable), REASON_NOT_ALLOWED));
    }
}

void DORVAX_PellittFrm::UpdatePresets()
{
    StringSettingsToControls();
    CheckPermissions();
    ShowPresetButtons();
}

void DORVAX_PellittFrm::BTN_PRESET1Click(wxCommandEvent& event)
{
    const T_PRESET_BTN* chosen = nullptr;
    for (const T_PRESET_BTN& record : preset_button_list)
        if (record.button == event.GetEventObject()) chosen = &record;
    // Without a link, or without the device's answer, the preset stays what it was.
    bool answered = false;
    if (chosen && connected && !link_in_doubt) {
        answered = set_active_preset(chosen->index);
        if (!answered) link_in_doubt = true;
    }
    if (!answered) {
        ShowPresetButtons();
        return;
    }
    active_preset = chosen->index;
    UpdatePresets();
}

// ---- Clock and metadata ------------------------------------------------------------------

void DORVAX_PellittFrm::SetDeviceClock()
{
    const wxDateTime now = wxDateTime::Now();
    if (!connected) return;
    const std::string line = settime_command_line(now.GetYear(), now.GetMonth() + 1, now.GetDay(), now.GetHour(),
                                                  now.GetMinute(), now.GetSecond());
    RunDeviceCommand(SETTIME_TAG, line.c_str());
}

void DORVAX_PellittFrm::MetaDataBtnClick(wxCommandEvent& WXUNUSED(event))
{
    if (!connected) return;
    const int preset = active_preset;
    saved_value before[sizeof metadata_settings / sizeof metadata_settings[0]];
    for (size_t i = 0; i < sizeof metadata_settings / sizeof metadata_settings[0]; ++i)
        before[i] = save_value(metadata_settings[i], preset);

    // The DEFAULT preset keeps its metadata whatever the allow setting says
    // (the device would refuse every write): the dialog only shows it there.
    const bool editable =
        value_is_one(current_settings[allow_edit_meta_data][preset]) && SettingPermitted(metadata_settings[0]);
    // The dialog keeps its description within the device's characters on
    // every interface update; this window has them off otherwise.
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_ALL);
    const bool stored = edit_bwf_metadata(this, preset, editable);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    if (!stored) return;
    // The dialog is modal: the link may have gone meanwhile, and a setting
    // the device did not take keeps its old value.
    for (size_t i = 0; i < sizeof metadata_settings / sizeof metadata_settings[0]; ++i) {
        const int setting = metadata_settings[i];
        if (!connected || preset != active_preset || !SettingToDevice(setting))
            set_value(setting, preset, before[i].text);
    }
}

// The level rider and limiter page: value fields, the sample rate the
// limiter times depend on, and the order of the three rider thresholds.
#include "ilm_rider.h"

#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <climits>

#include "VarnockFrm.h"
#include "serial-link/whole_number.h"
#include "settings/dorvax_settings.h"

// ---------------------------------------------------------------- control -> field

namespace {

void show(wxTextCtrl* field, const std::string& text)
{
    if (field) field->ChangeValue(wxString::FromUTF8(text.c_str()));
}

}   // namespace

void ilm_slider_to_dB(wxSlider* slider, wxTextCtrl* field, float full_scale)
{
    if (slider) show(field, ilm_level_dB_text(slider->GetValue(), full_scale));
}

// ---------------------------------------------------------------- window side

const T_ILM_ROW* VarnockFrm::ilm_row(int setting) const
{
    for (const T_ILM_ROW& row : ilm_rows)
        if (row.setting == setting) return &row;
    return nullptr;
}

void VarnockFrm::ilm_refresh_field(int setting)
{
    const ilm_row_spec* spec = ilm_row_of(setting);
    const T_ILM_ROW* row = ilm_row(setting);
    if (!spec || !row || !row->control || !row->value_field) return;
    if (auto* slider = dynamic_cast<wxSlider*>(row->control))
        ilm_slider_to_dB(slider, row->value_field, static_cast<float>(spec->full_scale));
    else if (auto* spin = dynamic_cast<wxSpinButton*>(row->control))
        show(row->value_field, ilm_value_text(*spec, spin->GetValue()));
}

void VarnockFrm::ilm_sample_rate_notify(unsigned rate)
{
    // A rate of 0 would make every time infinite; keep the last valid one.
    if (rate == 0) return;
    ilmSampleRate = rate;
    if (li_adv_spinbutton) li_adv_spinbutton->SetRange(0, ilm_lookahead_maximum(rate));
    ilm_refresh_field(li_att);
    ilm_refresh_field(li_rel);
    ilm_refresh_field(li_adv);
}

void VarnockFrm::ilm_update_labels_notify()
{
    // Dragging the lower target narrows the noise floor slider's range; a
    // preset shown afterwards may hold a higher noise floor, which the
    // narrowed slider would have cut off. Open the range again and show the
    // stored value.
    if (roi_no_th_slider) {
        const T_SETTING_TYPES& noise = settings_mapping[roi_no_th];
        roi_no_th_slider->SetRange(static_cast<int>(noise.range.minimum), static_cast<int>(noise.range.maximum));
        if (edited_preset >= 0 && edited_preset < NUM_PRESETS) {
            long long v = 0;
            if (parse_whole_number(current_settings[roi_no_th][edited_preset], WHOLE_NUMBER_LEADING, INT_MIN, INT_MAX,
                                   &v))
                roi_no_th_slider->SetValue(static_cast<int>(v));
        }
    }
    // The look-ahead field shows its value within the range of the current rate.
    if (li_adv_spinbutton) li_adv_spinbutton->SetRange(0, ilm_lookahead_maximum(ilmSampleRate));
    for (const ilm_row_spec& row : ilm_row_table)
        if (row.conversion != ILM_NO_FIELD) ilm_refresh_field(row.setting);
}

// ---------------------------------------------------------------- own handlers

void VarnockFrm::he_th_sliderScroll(wxScrollEvent&)
{
    ilm_refresh_field(he_th);
}

void VarnockFrm::li_th_sliderScroll(wxScrollEvent&)
{
    ilm_refresh_field(li_th);
}

// The threshold handlers run on the scroll events, before the slider's change
// event stores its value: a slider set back here is stored with the corrected
// value.
void VarnockFrm::roi_up_th_sliderScroll(wxScrollEvent& event)
{
    if (!roi_up_th_slider || !roi_low_th_slider) return;
    const ilm_threshold_move move = ilm_order_upper(event.GetPosition(), roi_low_th_slider->GetValue());
    if (move.corrected) {
        roi_up_th_slider->SetValue(move.value);
        return;
    }
    ilm_refresh_field(roi_up_th);
}

void VarnockFrm::roi_low_th_sliderScroll(wxScrollEvent& event)
{
    if (!roi_low_th_slider || !roi_up_th_slider || !roi_no_th_slider) return;
    const ilm_threshold_move move =
        ilm_order_lower(event.GetPosition(), roi_up_th_slider->GetValue(), roi_no_th_slider->GetValue());
    if (move.corrected) {
        roi_low_th_slider->SetValue(move.value);
        return;
    }
    roi_no_th_slider->SetRange(roi_no_th_slider->GetMin(), move.value);
    ilm_refresh_field(roi_low_th);
}

void VarnockFrm::roi_no_th_sliderScroll(wxScrollEvent& event)
{
    if (!roi_no_th_slider || !roi_low_th_slider) return;
    const ilm_threshold_move move = ilm_order_noise(event.GetPosition(), roi_low_th_slider->GetValue());
    if (move.corrected) {
        roi_no_th_slider->SetValue(move.value);
        return;
    }
    ilm_refresh_field(roi_no_th);
}

void VarnockFrm::he_pga_down_spinbuttonUpdated(wxSpinEvent&)
{
    ilm_refresh_field(he_pga_down);
}
void VarnockFrm::he_step_timeout_spinbuttonUpdated(wxSpinEvent&)
{
    ilm_refresh_field(he_step_timeout);
}
void VarnockFrm::he_max_overs_spinbuttonUpdated(wxSpinEvent&)
{
    ilm_refresh_field(he_max_overs);
}
void VarnockFrm::roi_pga_down_spinbuttonUpdated(wxSpinEvent&)
{
    ilm_refresh_field(roi_pga_down);
}
void VarnockFrm::roi_pga_down_hold_spinbuttonUpdated(wxSpinEvent&)
{
    ilm_refresh_field(roi_pga_down_hold);
}
void VarnockFrm::roi_att_spinbuttonUpdated(wxSpinEvent&)
{
    ilm_refresh_field(roi_att);
}
void VarnockFrm::roi_pga_up_spinbuttonUpdated(wxSpinEvent&)
{
    ilm_refresh_field(roi_pga_up);
}
void VarnockFrm::roi_pga_up_hold_spinbuttonUpdated(wxSpinEvent&)
{
    ilm_refresh_field(roi_pga_up_hold);
}
void VarnockFrm::roi_rel_spinbuttonUpdated(wxSpinEvent&)
{
    ilm_refresh_field(roi_rel);
}
void VarnockFrm::li_att_spinbuttonUpdated(wxSpinEvent&)
{
    ilm_refresh_field(li_att);
}
void VarnockFrm::li_rel_spinbuttonUpdated(wxSpinEvent&)
{
    ilm_refresh_field(li_rel);
}
void VarnockFrm::li_adv_spinbuttonUpdated(wxSpinEvent&)
{
    ilm_refresh_field(li_adv);
}

void VarnockFrm::roi_enable_checkboxClick(wxCommandEvent&)
{
    UpdatePermissions();
}

void VarnockFrm::li_enable_checkboxClick(wxCommandEvent&)
{
    UpdatePermissions();
}

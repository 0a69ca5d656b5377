// The level rider and limiter page: value displays, the sample rate the
// limiter times depend on, and the order of the three rider thresholds.
#include "ilm_rider.h"

#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>

#include "VarnockFrm.h"
#include "dorvax_settings.h"

// Both the limiter time texts and the look-ahead range read this. It starts at a usable rate, so
// the fields can show times before ilm_sample_rate_notify has delivered one.
uint32_t ilmSampleRate = 44100;

namespace {

// ln(0.11): a first-order smoother has covered 89 % of a step after
// ln(0.11) / ln(1 - 2^-v) updates.
const double LN_0_11 = -2.2072749131897207;

// The rider's update period in seconds.
const double RIDER_PERIOD_S = 0.05;

// The classic locale is imbued so that the decimal separator stays a point even when the program's
// global locale uses a comma. The value is rounded to the given decimals: -6.0203 with one decimal
// and " dB" gives "-6.0 dB".
std::string fixed_text(double value, int decimals, const char* unit)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(decimals) << value << unit;
    return out.str();
}

}  // namespace

// Page order. The hard end stage and the rider's gains and times are for
// service staff only (write level 2); the thresholds, the on/off switches and
// the limiter are for every administrator.
#define CHECK CONTROL_KIND_CHECKBOX
#define SLIDER CONTROL_KIND_SLIDER
#define SPIN CONTROL_KIND_SPINBUTTON
// full_scale is read only for ILM_LEVEL_DB rows, hence the 0 elsewhere. he_th is measured against
// 2047 and the other sliders against 32767, so the same raw value reads 24.1 dB higher in the
// he_th row.
const ilm_row_spec ilm_row_table[] = {
    // setting, caption, control, grid row and column, spin range, conversion, full scale, expert
    {he_th, "Hard end threshold", SLIDER, 0, 0, 0, 32767, ILM_LEVEL_DB, 2047, true},
    {he_pga_down, "Hard end damping level", SPIN, 0, 1, -36, 0, ILM_GAIN_STEP, 0, true},
    {he_step_timeout, "Hard end recovery time", SPIN, 0, 2, 0, 20, ILM_TIMEOUT_STEP, 0, true},
    {he_max_overs, "Over samples", SPIN, 0, 3, 1, 10, ILM_COUNT, 0, true},
    {roi_enable, "Autoleveling ON", CHECK, 1, 0, 0, 0, ILM_NO_FIELD, 0, false},
    {roi_up_th, "Upper target level", SLIDER, 2, 0, 0, 32767, ILM_LEVEL_DB, 32767, false},
    {roi_pga_down, "Damping level", SPIN, 2, 1, -6, 0, ILM_GAIN_STEP, 0, true},
    {roi_pga_down_hold, "Damping hold time", SPIN, 2, 2, 0, 20, ILM_TIMEOUT_STEP, 0, true},
    {roi_att, "Ref raise time", SPIN, 2, 3, 0, 10, ILM_RIDER_TIME, 0, true},
    {roi_low_th, "Lower target level", SLIDER, 3, 0, 0, 32767, ILM_LEVEL_DB, 32767, false},
    {roi_pga_up, "Gain level", SPIN, 3, 1, 0, 6, ILM_GAIN_STEP, 0, true},
    {roi_pga_up_hold, "Gain hold time", SPIN, 3, 2, 0, 20, ILM_TIMEOUT_STEP, 0, true},
    {roi_rel, "Ref fall time", SPIN, 3, 3, 0, 10, ILM_RIDER_TIME, 0, true},
    {roi_no_th, "Noise floor threshold", SLIDER, 4, 0, 0, 32767, ILM_LEVEL_DB, 32767, false},
    {li_enable, "Limiter ON", CHECK, 5, 0, 0, 0, ILM_NO_FIELD, 0, false},
    {li_th, "Threshold", SLIDER, 6, 0, 0, 32767, ILM_LEVEL_DB, 32767, false},
    {li_att, "Attack", SPIN, 6, 1, 0, 16, ILM_LIMITER_TIME, 0, false},
    {li_rel, "Release", SPIN, 6, 2, 0, 16, ILM_LIMITER_TIME, 0, false},
    {li_adv, "Look ahead", SPIN, 6, 3, 0, 16, ILM_LOOKAHEAD, 0, false},
};
#undef CHECK
#undef SLIDER
#undef SPIN
// Taken from the table itself, so adding or removing a row needs no second change here.
const int ilm_row_count = sizeof ilm_row_table / sizeof ilm_row_table[0];

// Linear search by setting, so the row order can follow the page. The result points into the
// static table and stays valid for the whole run; callers must handle null.
const ilm_row_spec* ilm_row_of(int setting)
{
    for (const ilm_row_spec& row : ilm_row_table)
        if (row.setting == setting) return &row;
    return nullptr;
}

// ---------------------------------------------------------------- value texts

std::string ilm_level_dB_text(int v, double full_scale)
{
    // Zero has no logarithm and a full scale of 0 cannot be divided by, so both get the fixed
    // text. Otherwise 16384 against 32767 gives 20 log10(0.5) = "-6.0 dB".
    if (v == 0 || full_scale <= 0) return "-Inf dB";
    return fixed_text(20.0 * std::log10(v / full_scale), 1, " dB");
}

std::string ilm_gain_step_text(int v)
{
    // Raw values count half decibels and may be negative: -36 shows as "-18.0 dB".
    return fixed_text(v * 0.5, 1, " dB");
}

std::string ilm_timeout_step_text(int v)
{
    // Whole 50 ms steps need no decimals: 20 shows as "1000 ms".
    return std::to_string(v * 50) + " ms";
}

std::string ilm_count_text(int v)
{
    return std::to_string(v);
}

std::string ilm_rider_time_text(int v)
{
    // At v = 0 the term 1 - 2^-v is 0 and its logarithm infinite, so that case is shown as 0.00 s
    // without computing it. For v = 1 the result is 0.05 * -2.2073 / ln(0.5) = "0.16 s", for v =
    // 10 it is "112.96 s".
    float seconds = 0;
    if (v != 0) seconds = static_cast<float>(RIDER_PERIOD_S * LN_0_11 / std::log(1.0 - std::pow(2.0, -v)));
    return fixed_text(seconds, 2, " s");
}

std::string ilm_limiter_time_text(int v, uint32_t rate)
{
    // Same smoother formula as the rider's, but with one update per sample: rate / 1000 is the
    // number of updates per millisecond. With v = 8 at 44100 this is 2.2073 / (44.1 * 0.003914) =
    // "12.8 ms". A zero v or a zero rate shows 0.0 ms.
    float ms = 0;
    if (v != 0 && rate != 0)
        ms = static_cast<float>(LN_0_11 / (rate * std::log(1.0 - std::pow(2.0, -v)) / 1000.0));
    return fixed_text(ms, 1, " ms");
}

std::string ilm_lookahead_time_text(int v, uint32_t rate)
{
    // The cast matters: v / rate in integers would be 0 for each v below the rate. 441 samples at
    // 44100 give "10.00 ms".
    const double ms = rate != 0 ? static_cast<double>(v) / rate * 1000.0 : 0.0;
    return fixed_text(ms, 2, " ms");
}

std::string ilm_value_text(const ilm_row_spec& row, int v)
{
    // Only the limiter and look-ahead conversions depend on the sample rate; they take the current
    // global one, so their texts go stale when it changes until the fields are refreshed.
    switch (row.conversion) {
    case ILM_LEVEL_DB: return ilm_level_dB_text(v, row.full_scale);
    case ILM_GAIN_STEP: return ilm_gain_step_text(v);
    case ILM_TIMEOUT_STEP: return ilm_timeout_step_text(v);
    case ILM_COUNT: return ilm_count_text(v);
    case ILM_RIDER_TIME: return ilm_rider_time_text(v);
    case ILM_LIMITER_TIME: return ilm_limiter_time_text(v, ilmSampleRate);
    case ILM_LOOKAHEAD: return ilm_lookahead_time_text(v, ilmSampleRate);
    case ILM_NO_FIELD: break;
    }
    return std::string();
}

int ilm_lookahead_maximum(uint32_t rate)
{
    // Integer division rounds down: 44100 gives 441 samples, 11025 gives 110.
    return static_cast<int>(rate / 100);
}

// ---------------------------------------------------------------- threshold order

ilm_threshold_move ilm_order_upper(int moved, int lower)
{
    // Equal thresholds are accepted. Moving the upper target to 9000 with the lower at 10000
    // returns {10000, true}.
    if (moved < lower) return {lower, true};
    return {moved, false};
}

ilm_threshold_move ilm_order_lower(int moved, int upper, int noise)
{
    // The lower target has a neighbour on both sides. With upper 20000 and noise 3000, a move to
    // 25000 returns 20000 and a move to 1000 returns 3000, both marked as corrected.
    if (moved > upper) return {upper, true};
    if (moved < noise) return {noise, true};
    return {moved, false};
}

ilm_threshold_move ilm_order_noise(int moved, int lower)
{
    // Only the lower target bounds the noise floor, and only from above.
    if (moved > lower) return {lower, true};
    return {moved, false};
}

// ---------------------------------------------------------------- control -> field

namespace {

// ChangeValue, unlike SetValue, sends no text event, so a refresh by the program is not taken for
// typing by the user.
void show(wxTextCtrl* field, const std::string& text)
{
    if (field) field->ChangeValue(wxString::FromUTF8(text.c_str()));
}

}  // namespace

void ilm_slider_to_dB(wxSlider* slider, wxTextCtrl* field, float full_scale)
{
    if (slider) show(field, ilm_level_dB_text(slider->GetValue(), full_scale));
}

// ---------------------------------------------------------------- window side

const T_ILM_ROW* VarnockFrm::ilm_row(int setting) const
{
    // Finds the window's own controls for a setting, where ilm_row_of finds its fixed description;
    // ilm_refresh_field needs both.
    for (const T_ILM_ROW& row : ilm_rows)
        if (row.setting == setting) return &row;
    return nullptr;
}

void VarnockFrm::ilm_refresh_field(int setting)
{
    const ilm_row_spec* spec = ilm_row_of(setting);
    const T_ILM_ROW* row = ilm_row(setting);
    // A setting without a description, a control or a value field is skipped silently, so callers
    // may refresh without checking what has been created.
    if (!spec || !row || !row->control || !row->value_field) return;
    // The class of the actual control decides how its value is read. A control that is neither a
    // slider nor a spin button leaves the field as it is.
    if (auto* slider = dynamic_cast<wxSlider*>(row->control))
        ilm_slider_to_dB(slider, row->value_field, static_cast<float>(spec->full_scale));
    else if (auto* spin = dynamic_cast<wxSpinButton*>(row->control))
        show(row->value_field, ilm_value_text(*spec, spin->GetValue()));
}

void VarnockFrm::ilm_sample_rate_notify(unsigned rate)
{
    // A rate of 0 would make every time infinite; keep the last valid one.
    if (rate == 0) return;
    // The rate must be stored before the refreshes below, because ilm_value_text reads it from the
    // global. The range is set before them too, so that the look-ahead text is read from a control
    // that already has its new limits.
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
        // The full range has to be back before SetValue below, or a stored value above the
        // narrowed maximum could not be shown.
        roi_no_th_slider->SetRange(static_cast<int>(noise.range.minimum), static_cast<int>(noise.range.maximum));
        // edited_preset is used as an array index, so a value outside the presets must not get
        // past this test.
        if (edited_preset >= 0 && edited_preset < NUM_PRESETS) {
            const char* text = current_settings[roi_no_th][edited_preset];
            char* end = nullptr;
            const long v = std::strtol(text, &end, 10);
            // strtol leaves end at the start when the text holds no number; the slider then keeps
            // its position instead of jumping to 0.
            if (end != text) roi_no_th_slider->SetValue(static_cast<int>(v));
        }
    }
    // The look-ahead field shows its value within the range of the current rate.
    if (li_adv_spinbutton) li_adv_spinbutton->SetRange(0, ilm_lookahead_maximum(ilmSampleRate));
    // Comes last, since each field takes its text from the control and the ranges and the noise
    // floor position have only now settled.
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
    // The new position comes from the event, the neighbour's from its slider.
    const ilm_threshold_move move = ilm_order_upper(event.GetPosition(), roi_low_th_slider->GetValue());
    // Returning here skips the refresh, so after a correction the field keeps the text of the last
    // accepted position.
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
    // The noise floor can now be dragged no higher than the new lower target. This cannot cut off
    // its present position, because an uncorrected move is at or above it.
    roi_no_th_slider->SetRange(roi_no_th_slider->GetMin(), move.value);
    ilm_refresh_field(roi_low_th);
}

void VarnockFrm::roi_no_th_sliderScroll(wxScrollEvent& event)
{
    if (!roi_no_th_slider || !roi_low_th_slider) return;
    // Still needed although the lower target's handler narrows this slider:
    // ilm_update_labels_notify opens the full range again, and then only this check stops the
    // noise floor at the lower target.
    const ilm_threshold_move move = ilm_order_noise(event.GetPosition(), roi_low_th_slider->GetValue());
    if (move.corrected) {
        roi_no_th_slider->SetValue(move.value);
        return;
    }
    ilm_refresh_field(roi_no_th);
}

// The spin button handlers ignore the event and have the field re-read its control, so each must
// name the setting of its own button.
void VarnockFrm::he_pga_down_spinbuttonUpdated(wxSpinEvent&) { ilm_refresh_field(he_pga_down); }
void VarnockFrm::he_step_timeout_spinbuttonUpdated(wxSpinEvent&) { ilm_refresh_field(he_step_timeout); }
void VarnockFrm::he_max_overs_spinbuttonUpdated(wxSpinEvent&) { ilm_refresh_field(he_max_overs); }
void VarnockFrm::roi_pga_down_spinbuttonUpdated(wxSpinEvent&) { ilm_refresh_field(roi_pga_down); }
void VarnockFrm::roi_pga_down_hold_spinbuttonUpdated(wxSpinEvent&) { ilm_refresh_field(roi_pga_down_hold); }
void VarnockFrm::roi_att_spinbuttonUpdated(wxSpinEvent&) { ilm_refresh_field(roi_att); }
void VarnockFrm::roi_pga_up_spinbuttonUpdated(wxSpinEvent&) { ilm_refresh_field(roi_pga_up); }
void VarnockFrm::roi_pga_up_hold_spinbuttonUpdated(wxSpinEvent&) { ilm_refresh_field(roi_pga_up_hold); }
void VarnockFrm::roi_rel_spinbuttonUpdated(wxSpinEvent&) { ilm_refresh_field(roi_rel); }
void VarnockFrm::li_att_spinbuttonUpdated(wxSpinEvent&) { ilm_refresh_field(li_att); }
void VarnockFrm::li_rel_spinbuttonUpdated(wxSpinEvent&) { ilm_refresh_field(li_rel); }
void VarnockFrm::li_adv_spinbuttonUpdated(wxSpinEvent&) { ilm_refresh_field(li_adv); }

void VarnockFrm::roi_enable_checkboxClick(wxCommandEvent&)
{
    // An on/off row has no value field to refresh; the click only has the permissions worked out
    // anew.
    UpdatePermissions();
}

void VarnockFrm::li_enable_checkboxClick(wxCommandEvent&)
{
    UpdatePermissions();
}

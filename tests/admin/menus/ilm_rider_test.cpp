// The level-rider page: value displays of every kind of row, the sample rate
// the limiter times follow, and the order of the three rider thresholds,
// driven through the events the controls send.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>

#include "gui_test.h"
#include "ilm_rider.h"
#include "menus_fixture.h"
#include "settings/dorvax_settings.h"

namespace {

// What GTK does when the user drags a slider: the value changes, a scroll
// event goes out, then the slider's change event (which stores the value).
void drag(wxSlider* slider, int value)
{
    slider->SetValue(value);
    wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), value, wxHORIZONTAL);
    scroll.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(scroll);
    wxCommandEvent changed(wxEVT_SLIDER, slider->GetId());
    changed.SetEventObject(slider);
    changed.SetInt(slider->GetValue());
    slider->GetEventHandler()->ProcessEvent(changed);
}

// A click on a spin button's arrow.
void spin_to(wxSpinButton* spin, int value)
{
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPIN, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(value);
    spin->GetEventHandler()->ProcessEvent(event);
}

std::string stored(int setting, int preset)
{
    return current_settings[setting][preset];
}

}   // namespace

// Every handler of the page writes its own row's field, in its row's unit.
TEST_F(MenusTest, HandlersFillTheirValueFields)
{
    frame->ilm_sample_rate_notify(48000);
    struct {
        wxSpinButton* spin;
        int value;
        wxTextCtrl* field;
        const char* text;
    } spins[] = {
        {frame->he_pga_down_spinbutton, -12, frame->he_pga_down_label, "-6.0 dB"},
        {frame->he_step_timeout_spinbutton, 3, frame->he_step_timeout_label, "150 ms"},
        {frame->he_max_overs_spinbutton, 7, frame->he_max_overs_label, "7"},
        {frame->roi_pga_down_spinbutton, -6, frame->roi_pga_down_label, "-3.0 dB"},
        {frame->roi_pga_down_hold_spinbutton, 4, frame->roi_pga_down_hold_label, "200 ms"},
        {frame->roi_att_spinbutton, 1, frame->roi_att_label, "0.16 s"},
        {frame->roi_pga_up_spinbutton, 6, frame->roi_pga_up_label, "3.0 dB"},
        {frame->roi_pga_up_hold_spinbutton, 0, frame->roi_pga_up_hold_label, "0 ms"},
        {frame->roi_rel_spinbutton, 10, frame->roi_rel_label, "112.96 s"},
        {frame->li_att_spinbutton, 8, frame->li_att_label, "11.7 ms"},
        {frame->li_rel_spinbutton, 0, frame->li_rel_label, "0.0 ms"},
        {frame->li_adv_spinbutton, 480, frame->li_adv_label, "10.00 ms"},
    };
    for (const auto& s : spins) {
        spin_to(s.spin, s.value);
        EXPECT_EQ(s.field->GetValue(), wxString::FromUTF8(s.text)) << s.spin->GetName();
        // The generic binding stored the value before the own handler ran.
        EXPECT_EQ(stored(VarnockFrm::setting_of(s.spin)->index, frame->edited_preset), std::to_string(s.value))
            << s.spin->GetName();
    }
    drag(frame->he_th_slider, 2047);
    EXPECT_EQ(frame->he_th_label->GetValue(), wxT("0.0 dB"));
    drag(frame->li_th_slider, 16384);
    EXPECT_EQ(frame->li_th_label->GetValue(), wxT("-6.0 dB"));
    drag(frame->li_th_slider, 0);
    EXPECT_EQ(frame->li_th_label->GetValue(), wxT("-Inf dB"));
}

TEST_F(MenusTest, SampleRateSetsLookAheadRangeAndLimiterTimes)
{
    const int p = frame->edited_preset;
    spin_to(frame->li_att_spinbutton, 8);
    frame->ilm_sample_rate_notify(32000);
    EXPECT_EQ(ilmSampleRate, 32000u);
    EXPECT_EQ(frame->li_adv_spinbutton->GetMax(), 320);
    EXPECT_EQ(frame->li_att_label->GetValue(), wxT("17.6 ms"));

    // Choosing 48000 in the Encoding page reaches the level rider.
    const int index = frame->rec_sample_rate->FindString(wxT("48000"));
    ASSERT_NE(index, wxNOT_FOUND);
    gui_test::select_choice(frame->rec_sample_rate, index);
    EXPECT_EQ(ilmSampleRate, 48000u);
    EXPECT_EQ(frame->li_adv_spinbutton->GetMax(), 480);
    EXPECT_EQ(frame->li_att_label->GetValue(), wxT("11.7 ms"));
    EXPECT_EQ(stored(li_att, p), "8") << "the raw limiter value stays";

    frame->ilm_sample_rate_notify(44100);
    EXPECT_EQ(frame->li_adv_spinbutton->GetMax(), 441);
}

TEST_F(MenusTest, RiderThresholdsStayInOrder)
{
    const int p = frame->edited_preset;
    drag(frame->roi_up_th_slider, 20000);
    drag(frame->roi_low_th_slider, 10000);
    drag(frame->roi_no_th_slider, 5000);
    ASSERT_EQ(stored(roi_low_th, p), "10000");
    const wxString low_text = frame->roi_low_th_label->GetValue();

    // Lower target dragged above the upper target: set back, and stored so.
    drag(frame->roi_low_th_slider, 25000);
    EXPECT_EQ(frame->roi_low_th_slider->GetValue(), 20000);
    EXPECT_EQ(stored(roi_low_th, p), "20000");
    EXPECT_EQ(frame->roi_low_th_label->GetValue(), low_text) << "a set-back slider keeps its field";

    // Lower target below the noise floor.
    drag(frame->roi_low_th_slider, 3000);
    EXPECT_EQ(frame->roi_low_th_slider->GetValue(), 5000);
    EXPECT_EQ(stored(roi_low_th, p), "5000");

    // Moving the lower target down narrows the noise floor's range.
    drag(frame->roi_low_th_slider, 8000);
    EXPECT_EQ(frame->roi_no_th_slider->GetMax(), 8000);
    EXPECT_EQ(frame->roi_low_th_label->GetValue(), wxString::FromUTF8(ilm_level_dB_text(8000, 32767)));
    drag(frame->roi_no_th_slider, 9000);
    EXPECT_LE(frame->roi_no_th_slider->GetValue(), 8000);
    EXPECT_EQ(stored(roi_no_th, p), "8000");

    // Upper target below the lower one.
    drag(frame->roi_up_th_slider, 1000);
    EXPECT_EQ(frame->roi_up_th_slider->GetValue(), 8000);
    EXPECT_EQ(stored(roi_up_th, p), "8000");
}

// A preset shown after the noise floor's range was narrowed shows its own
// noise floor, not the narrowed maximum.
TEST_F(MenusTest, NarrowedNoiseFloorDoesNotCutOffTheNextPreset)
{
    const int p = frame->edited_preset;
    drag(frame->roi_up_th_slider, 20000);
    drag(frame->roi_low_th_slider, 3000);
    drag(frame->roi_no_th_slider, 1000);
    ASSERT_EQ(frame->roi_no_th_slider->GetMax(), 3000);
    set_value(roi_up_th, p, "30000");
    set_value(roi_low_th, p, "20000");
    set_value(roi_no_th, p, "12000");
    frame->StringSettingsToControls(-1);
    EXPECT_EQ(frame->roi_no_th_slider->GetValue(), 12000);
    EXPECT_EQ(frame->roi_no_th_label->GetValue(), wxString::FromUTF8(ilm_level_dB_text(12000, 32767)));
    EXPECT_EQ(stored(roi_no_th, p), "12000");
}

TEST_F(MenusTest, LevelRiderCaptionsAndFieldsFromTheTable)
{
    frame->StringSettingsToControls(-1);
    for (int i = 0; i < ilm_row_count; ++i) {
        const ilm_row_spec& spec = ilm_row_table[i];
        const T_ILM_ROW* row = frame->ilm_row(spec.setting);
        ASSERT_NE(row, nullptr) << setting_name(spec.setting);
        if (spec.conversion == ILM_NO_FIELD) {
            ASSERT_NE(row->control, nullptr);
            EXPECT_EQ(row->control->GetLabel(), wxString::FromUTF8(spec.caption));
            continue;
        }
        ASSERT_NE(row->caption, nullptr) << setting_name(spec.setting);
        EXPECT_EQ(row->caption->GetLabel(), wxString::FromUTF8(spec.caption));
        // Shown with the preset: the field holds the conversion of the stored value.
        const int v = std::atoi(stored(spec.setting, frame->edited_preset).c_str());
        EXPECT_EQ(row->value_field->GetValue(), wxString::FromUTF8(ilm_value_text(spec, v)))
            << setting_name(spec.setting);
        EXPECT_EQ(VarnockFrm::setting_of(row->control)->index, spec.setting);
    }
}

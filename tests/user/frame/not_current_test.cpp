// What the window shows when it has no device's values: before the first
// read, after a disconnect and after a lost link the settings panel and the
// status figures are empty or greyed, never factory values or the last
// device's figures at full contrast.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "PowerMeter.h"
#include "frame_fixture.h"
#include "status_rules.h"

using namespace pellitt_test;

namespace {

// Every value the window shows says that it is not current.
void expect_not_current(DORVAX_PellittFrm* frame)
{
    const wxString unknown = wxString::FromUTF8(UNKNOWN_FIGURE);
    for (wxTextCtrl* field : frame->text_ctrl_list) EXPECT_EQ(wxT(""), field->GetValue()) << field->GetName();
    for (wxChoice* choice : frame->choice_list) EXPECT_EQ(wxNOT_FOUND, choice->GetSelection()) << choice->GetName();
    for (wxCheckBox* box : frame->check_box_list) EXPECT_FALSE(box->IsChecked()) << box->GetName();
    for (wxStaticText* value : {frame->MicGainText, frame->LineLevelText, frame->HPLevelText, frame->LineOutLevelText})
        EXPECT_EQ(unknown, value->GetLabel()) << value->GetName();
    for (wxStaticText* figure : {frame->AccuPowerLabel, frame->BatteryPowerLabel, frame->MemoryMeterLabel,
                                 frame->MemoryFreeText, frame->RecordTimeLeft, frame->MicTypeLabel, frame->TimeText,
                                 frame->DateText}) {
        EXPECT_EQ(unknown, figure->GetLabel()) << figure->GetName();
        EXPECT_FALSE(figure->IsEnabled()) << figure->GetName() << " greyed";
    }
    for (PowerMeter* meter : {frame->AccuPower, frame->BatteryPower})
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(meter->overlay(i)->IsShown()) << "no battery bars";
}

}   // namespace

TEST_F(FrameTest, WithoutADevicesValuesTheWindowShowsNone)
{
    {
        SCOPED_TRACE("before the first read");
        expect_not_current(frame);
    }
    const auto prepare = [](device& d) {
        d.set_setting(1, "preset_name", "Interviews");
        d.set_setting(1, "rec_mic_level", "40");
        d.write("/tmp/power_accu", "89");
        d.write("/tmp/power_batt", "55");
    };
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "after a lost link" : "after a disconnect");
        connect(device_options(), prepare);
        stop_timers();
        // A read shows the device's values at full contrast.
        for (int phase : {1, 2, 4}) {
            run_poll_until_before(phase);
            poll_tick();
        }
        EXPECT_EQ(wxT("Interviews"), frame->preset_name->GetValue());
        EXPECT_EQ(wxT("40dB"), frame->MicGainText->GetLabel());
        EXPECT_EQ(wxT("89%"), frame->AccuPowerLabel->GetLabel());
        EXPECT_TRUE(frame->AccuPowerLabel->IsEnabled());
        EXPECT_NE(wxString::FromUTF8(UNKNOWN_FIGURE), frame->MemoryMeterLabel->GetLabel());
        EXPECT_TRUE(frame->MemoryMeterLabel->IsEnabled());
        EXPECT_TRUE(frame->TimeText->IsEnabled());
        if (lost) {
            dev->pull_cable();
            for (int tick = 0; tick < 2 * DORVAX_PellittFrm::POLL_PHASES && frame->connected; ++tick) poll_tick();
            EXPECT_EQ(1, lost_messages());
        } else {
            toggle_connect(frame, false);
        }
        ASSERT_FALSE(frame->connected);
        expect_not_current(frame);
        drop_device();
    }
}

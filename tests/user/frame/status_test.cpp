// The status group against the device's status files: both battery gauges,
// the memory figures and the recording time they leave, the input in use,
// the microphone head, and the hardware type's pictures.
#include <wx/choice.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "PowerMeter.h"
#include "frame_fixture.h"
#include "status_rules.h"

using namespace pellitt_test;

namespace {

// The battery overlay shown, or -1.
int shown_overlay(PowerMeter* meter)
{
    for (int i = 0; i < 6; ++i)
        if (meter->overlay(i)->IsShown()) return i;
    return -1;
}

}   // namespace

// One connection serves the whole table, so each row starts from what the row before left on the
// window. That is why "7x" and the empty text expect "101%": an unreadable file changes nothing,
// and 101% is the last figure that was read.
TEST_F(FrameTest, BatteryGaugesFollowTheirFiles)
{
    connect();
    stop_timers();
    struct charge {
        const char* text;
        // A bar stands for up to 20%, rounded up: 20 gives overlay 1, 21 gives 2 and 100 gives 5.
        // 101 would need a sixth bar, which has no overlay, so the placeholder stays uncovered
        // while the label still shows the figure.
        int overlay;         // shown over the placeholder, -1: none
        const char* label;   // the percentage shown
    } cases[] = {
        {"0", 0, "0%"},     {"20", 1, "20%"},    {"21", 2, "21%"},   {"60\n", 3, "60%"},
        {"100", 5, "100%"}, {"101", -1, "101%"}, {"7x", -1, "101%"}, {"", -1, "101%"},
    };
    for (const charge& c : cases) {
        SCOPED_TRACE(c.text);
        dev->write("/tmp/power_accu", c.text);
        dev->write("/tmp/power_batt", c.text);
        // The tick after this call is the step whose effect is checked: 4 for the battery files,
        // and in the tests below 2 for memory, 6 for the input and 7 for the head.
        run_poll_until_before(4);
        poll_tick();
        EXPECT_EQ(c.overlay, shown_overlay(frame->AccuPower));
        EXPECT_EQ(c.overlay, shown_overlay(frame->BatteryPower));
        EXPECT_EQ(wxString::FromAscii(c.label), frame->AccuPowerLabel->GetLabel());
        EXPECT_EQ(wxString::FromAscii(c.label), frame->BatteryPowerLabel->GetLabel());
    }
}

TEST_F(FrameTest, MemoryFiguresAndTheRecordingTimeTheyLeave)
{
    // 4194304 kB free are 4294967296 bytes. The WAV times fit 48000 samples of 2 bytes, so mono
    // uses 96000 bytes a second and lasts 44739 s or 12h25m; stereo doubles the use and halves the
    // time.
    struct memory {
        const char* what;
        const char* size;     // "/tmp/mem_info_size", kilobytes
        const char* free;     // "/tmp/mem_info_free"
        const char* format;   // the active preset's rec_file_format, rec_file_stereo, rec_bitrate
        const char* stereo;
        const char* bitrate;
        const char* text;   // memory text, percent and recording time; empty: left as they were
        const char* percent;
        const char* time;
    } cases[] = {
        {"half of 8 GB, mono WAV", "8388608", "4194304", "WAV", "0", "---", "4096 of 8192 MB free", "50%", "12h25m"},
        {"stereo WAV", "8388608", "4194304", "WAV", "1", "---", "4096 of 8192 MB free", "50%", "06h12m"},
        {"mono MP2 at 128", "8388608", "4194304\n", "MP2", "0", "128", "4096 of 8192 MB free", "50%", "72h49m"},
        {"no memory size", "0", "0", "WAV", "0", "---", "", "", ""},
        {"unreadable size", "lots", "4194304", "WAV", "0", "---", "", "", ""},
    };
    const wxString unknown = wxString::FromUTF8(UNKNOWN_FIGURE);
    // Each row has its own connection, unlike the battery rows. The failing rows expect the
    // unknown mark, and on a shared connection they would still show the figures of the row
    // before.
    for (const memory& c : cases) {
        SCOPED_TRACE(c.what);
        connect(device_options(), [&](device& d) {
            d.set_setting(1, "rec_file_format", c.format);
            d.set_setting(1, "rec_file_stereo", c.stereo);
            d.set_setting(1, "rec_bitrate", c.bitrate);
        });
        // Has to come before the checks below: a running timer could poll the memory files and
        // replace the unknown marks.
        stop_timers();
        // Until the figures are read the display is marked unknown.
        EXPECT_FALSE(frame->memory_known);
        EXPECT_EQ(unknown, frame->MemoryFreeText->GetLabel());
        EXPECT_EQ(unknown, frame->MemoryMeterLabel->GetLabel());
        EXPECT_EQ(unknown, frame->RecordTimeLeft->GetLabel());
        EXPECT_FALSE(frame->MemoryFreeText->IsEnabled());
        EXPECT_FALSE(frame->RecordTimeLeft->IsEnabled());
        // (The connect's set_mem_info has run: the files now hold what the test says.)
        dev->write("/tmp/mem_info_size", c.size);
        dev->write("/tmp/mem_info_free", c.free);
        run_poll_until_before(2);
        poll_tick();
        const bool read = *c.text != '\0';
        EXPECT_EQ(read, frame->memory_known);
        // Unknown figures stay unknown, never "0%".
        EXPECT_EQ(read ? wxString::FromAscii(c.text) : unknown, frame->MemoryFreeText->GetLabel());
        EXPECT_EQ(read ? wxString::FromAscii(c.percent) : unknown, frame->MemoryMeterLabel->GetLabel());
        EXPECT_EQ(read ? wxString::FromAscii(c.time) : unknown, frame->RecordTimeLeft->GetLabel());
        EXPECT_EQ(read, frame->RecordTimeLeft->IsEnabled());
        drop_device();
    }
}

// There is no connect here: the test sets the free memory itself and calls UpdateRecordTime
// directly, so just the preset's rate changes between the two calls.
TEST_F(FrameTest, ARateOrBitrateOfZeroLeavesTheRecordingTime)
{
    frame->free_bytes = 4294967296ull;
    frame->memory_known = true;
    frame->UpdateRecordTime();
    ASSERT_EQ(wxT("12h25m"), frame->RecordTimeLeft->GetLabel());
    set_value(rec_sample_rate, frame->active_preset, "0");
    frame->UpdateRecordTime();
    EXPECT_EQ(wxT("12h25m"), frame->RecordTimeLeft->GetLabel());
    // The zero is stored although no time can be worked out from it, so sample_rate_hz can be 0
    // while an earlier time is still shown.
    EXPECT_EQ(0, frame->sample_rate_hz);
}

TEST_F(FrameTest, TheHeadAndTheInputInUse)
{
    // The hardware type counts as well as the letter: "a" gives "none" and the notice on type 0,
    // but the mute head, "INVALID" and no notice on type 1. In neither case is a head present.
    struct head {
        const char* hw_type;
        const char* letter;
        OverlayBitmap* DORVAX_PellittFrm::*picture;   // shown, null: none
        const char* type;
        bool present;
        bool notice;   // "No Mic Head"
    } cases[] = {
        {"0", "k", &DORVAX_PellittFrm::SuperniereBitmap, "PRO", true, false},
        {"0", "q\n", &DORVAX_PellittFrm::NiereBitmap, "PREMIUM", true, false},
        {"0", "m", &DORVAX_PellittFrm::KugelBitmap, "PRO", true, false},
        {"0", "a", nullptr, "none", false, true},
        {"1", "a", &DORVAX_PellittFrm::MuteHeadBitmap, "INVALID", false, false},
    };
    OverlayBitmap* DORVAX_PellittFrm::*const all[] = {
        &DORVAX_PellittFrm::NiereBitmap, &DORVAX_PellittFrm::SuperniereBitmap, &DORVAX_PellittFrm::KugelBitmap,
        &DORVAX_PellittFrm::MuteHeadBitmap};
    for (const head& c : cases) {
        SCOPED_TRACE(std::string(c.hw_type) + " " + c.letter);
        device_options options;
        options.hw_type = c.hw_type;
        connect(options, [&](device& d) { d.write("/dorvax/mics/current_mic", c.letter); });
        // Each picture is compared with the expected one, so a second picture left showing fails
        // too. A null entry equals none of them and requires all four to be hidden.
        for (auto picture : all) EXPECT_EQ(picture == c.picture, (frame->*picture)->IsShown());
        EXPECT_EQ(wxString::FromAscii(c.type), frame->MicTypeLabel->GetLabel());
        EXPECT_EQ(c.present, frame->mic_head_present);
        EXPECT_EQ(c.notice, frame->NoMicText->IsShown());

        // The input in use, with this head.
        stop_timers();
        // The order of these rows matters. "1" is live without a head, "0" is live just when a
        // head is present, and "2" and "x" are not understood, so they must keep what "0" set.
        // Placed right after "1" they would have to keep the line caption.
        struct source {
            const char* text;
            const char* caption;
            bool live;
        } sources[] = {
            {"1", "Line\nLevel", true},
            {"0", "  Mic\nLevel", c.present},
            {"2", "  Mic\nLevel", c.present},
            {"x", "  Mic\nLevel", c.present},
        };
        for (const source& s : sources) {
            dev->write("/proc/dsp_source", s.text);
            run_poll_until_before(6);
            poll_tick();
            EXPECT_EQ(wxString::FromAscii(s.caption), frame->MicLineLabel->GetLabel()) << s.text;
            EXPECT_EQ(s.live, frame->input_live) << s.text;
        }
        // A letter the table does not know leaves everything as it is.
        dev->write("/dorvax/mics/current_mic", "zz");
        run_poll_until_before(7);
        poll_tick();
        EXPECT_EQ(wxString::FromAscii(c.type), frame->MicTypeLabel->GetLabel());

        toggle_connect(frame, false);
        for (auto picture : all) EXPECT_FALSE((frame->*picture)->IsShown());
        EXPECT_EQ(wxString::FromUTF8(UNKNOWN_FIGURE), frame->MicTypeLabel->GetLabel());
        EXPECT_FALSE(frame->NoMicText->IsShown());
        drop_device();
    }
}

TEST_F(FrameTest, HardwareTypeDecidesTheInternalBatteryAndThePowerSourceChoice)
{
    struct type {
        const char* simulated;
        int hw_type;
        bool crossed_out;   // NoBattery in place of the internal gauge
    } cases[] = {{"0", HW_TYPE_STANDARD, false}, {"1", HW_TYPE_ONE, true}};
    for (const type& c : cases) {
        SCOPED_TRACE(c.simulated);
        device_options options;
        options.hw_type = c.simulated;
        connect(options);
        EXPECT_EQ(c.hw_type, frame->hw_type);
        // Exactly one of the two battery pictures shows, and they share one rectangle, so the swap
        // happens in place. The two power source choices change over the same way, but the second
        // stays disabled.
        EXPECT_EQ(c.crossed_out, frame->NoBatteryBitmap->IsShown());
        EXPECT_EQ(!c.crossed_out, frame->AccuBitmap->IsShown());
        EXPECT_EQ(!c.crossed_out, frame->pm_prefered_power_source->IsShown());
        EXPECT_EQ(c.crossed_out, frame->pm_prefered_power_source_second->IsShown());
        EXPECT_FALSE(frame->pm_prefered_power_source_second->IsEnabled());
        EXPECT_EQ(frame->AccuBitmap->GetRect(), frame->NoBatteryBitmap->GetRect());
        // No charge figure above a crossed-out battery.
        stop_timers();
        // The two figures differ, so a mix-up of the files would show in the labels.
        dev->write("/tmp/power_accu", "89");
        dev->write("/tmp/power_batt", "55");
        run_poll_until_before(4);
        poll_tick();
        // On type 1 the file holds 89 as well, yet the label must stay unknown: the hardware type
        // decides, not the file.
        EXPECT_EQ(c.crossed_out ? wxString::FromUTF8(UNKNOWN_FIGURE) : wxString(wxT("89%")),
                  frame->AccuPowerLabel->GetLabel());
        EXPECT_EQ(!c.crossed_out, frame->AccuPowerLabel->IsEnabled());
        EXPECT_EQ(wxT("55%"), frame->BatteryPowerLabel->GetLabel());
        if (c.crossed_out) {
            for (int i = 0; i < 6; ++i) EXPECT_FALSE(frame->AccuPower->overlay(i)->IsShown());
        }

        // Disconnected: the window of type 1.
        toggle_connect(frame, false);
        // Without a device the window returns to the layout of the "0" row, with the internal
        // gauge and the first choice, even if the last device had no internal battery. The stored
        // type still tells the two states apart.
        EXPECT_EQ(HW_TYPE_NO_DEVICE, frame->hw_type);
        EXPECT_FALSE(frame->NoBatteryBitmap->IsShown());
        EXPECT_TRUE(frame->AccuBitmap->IsShown());
        EXPECT_TRUE(frame->pm_prefered_power_source->IsShown());
        EXPECT_FALSE(frame->pm_prefered_power_source_second->IsShown());
        drop_device();
    }
}

// The settings panel against the real simulator: every change is written at
// once, the live settings reach the signal processing (dsp_set in the
// trace), the rules between format, bitrate and sample rate, the output
// levels' texts, and a write the device does not answer.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "common/pasted_text.h"
#include "frame_fixture.h"

using namespace pellitt_test;
using gui_test::prompts;

namespace {

// The entries in the order shown, so that a comparison also catches a wrong order, not just a
// missing entry.
std::vector<wxString> items(wxChoice* choice)
{
    std::vector<wxString> out;
    for (unsigned i = 0; i < choice->GetCount(); ++i) out.push_back(choice->GetString(i));
    return out;
}

// Ends before the value, so it counts every application of the setting whatever was applied. The "
// = " closes the name, so a longer name with the same beginning does not match.
std::string dsp_set(const char* name)
{
    return std::string("# dsp_set ") + name + " = ";
}

// The trace of one exact write, such as name="/dorvax/settings/1/rec_mic_level" text="33". The
// closing quote is part of the match: without it, a search for -2 would also find -20.
std::string written(int preset, const char* name, const char* value)
{
    return std::string("in code=0 name=\"/dorvax/settings/") + std::to_string(preset) + "/" + name + "\" text=\"" +
           value + "\"";
}

}   // namespace

// Connecting alone must apply the live settings, so the whole trace is searched and no mark is
// set. The total of 7 equals the length of the list, which rules out that some other setting is
// applied as well.
TEST_F(FrameTest, ShowingAPresetHandsItsLiveSettingsToTheSignalProcessing)
{
    connect();
    const std::string t = dev->trace();
    for (const char* live : {"rec_mic_level", "rec_line_level", "play_output_selection", "play_headset_level",
                             "play_lineout_level", "roi_enable", "li_enable"})
        EXPECT_EQ(1, count_occurrences(t, dsp_set(live))) << live;
    EXPECT_EQ(7, count_occurrences(t, "# dsp_set "));
}

TEST_F(FrameTest, ChangesAreWrittenAtOnceAndLiveOnesApplied)
{
    // The mic slider is disabled while autoleveling is on, and the first change needs it usable.
    connect(device_options(), [](device& d) { d.set_setting(1, "roi_enable", "0"); });
    stop_timers();
    // A user action and its expected trace. The value is the text in the device's file, which can
    // differ from what was entered: "Take 2" is kept as "Take_2", and item 1 of the power source
    // as "accu".
    struct change {
        const char* what;
        std::function<void()> act;
        const char* setting;
        const char* value;   // in the device file afterwards
        bool live;
    } changes[] = {
        {"mic gain", [&] { move_slider(frame->MicLevel, 33, wxEVT_SCROLL_CHANGED); }, "rec_mic_level", "33", true},
        {"line gain", [&] { move_slider(frame->LineLevel, -7, wxEVT_SCROLL_CHANGED); }, "rec_line_level", "-7", true},
        {"limiter off", [&] { gui_test::set_check(frame->ilm_li_enable, false); }, "li_enable", "0", true},
        {"messaging off", [&] { gui_test::set_check(frame->messaging_chooser, false); }, "mess_enabled", "0", false},
        {"stereo", [&] { gui_test::set_check(frame->RecStereoFile, true); }, "rec_file_stereo", "1", false},
        {"timestamp", [&] { gui_test::select_choice(frame->RecDateName, 3); }, "combine_date_prefix", "date and time",
         false},
        {"power source", [&] { gui_test::select_choice(frame->pm_prefered_power_source, 1); },
         "pm_prefered_power_source", "accu", false},
        {"prefix, cleaned", [&] { gui_test::enter_text(frame->prefix_name, wxT("Take 2")); }, "rec_filename_prefix",
         "Take_2", false},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        // A new mark for every change, so a write or application left over from the previous one
        // is not counted here.
        dev->mark();
        c.act();
        EXPECT_EQ(c.value, dev->setting(1, c.setting));
        const std::string t = dev->since_mark();
        EXPECT_EQ(1, count_occurrences(t, written(1, c.setting, c.value)));
        // A live setting is applied exactly once and the others not at all: the mic gain gives one
        // dsp_set line, the stereo switch none.
        EXPECT_EQ(c.live ? 1 : 0, count_occurrences(t, dsp_set(c.setting)));
    }
    EXPECT_EQ(wxT("Take_2"), frame->prefix_name->GetValue()) << "the field shows what the device keeps";
    EXPECT_EQ(wxT("33dB"), frame->MicGainText->GetLabel());
    EXPECT_EQ(wxT("-7dB"), frame->LineLevelText->GetLabel());
    EXPECT_TRUE(prompts().messages().empty());
}

TEST_F(FrameTest, AutolevelingOffAppliesTheManualGainAgain)
{
    connect();
    stop_timers();
    // Autoleveling must be on at the start, otherwise unchecking it below would change nothing and
    // leave no trace.
    ASSERT_FALSE(frame->MicLevel->IsEnabled());
    dev->mark();
    gui_test::set_check(frame->ilm_roi_enable, false);
    const std::string t = dev->since_mark();
    const size_t roi = t.find(dsp_set("roi_enable"));
    const size_t gain = t.find(dsp_set("rec_mic_level"));
    ASSERT_NE(std::string::npos, roi);
    // Both must be found before their order is compared. The value for "not found" is the largest
    // size_t, so a missing gain would otherwise pass as coming after the switch.
    ASSERT_NE(std::string::npos, gain);
    // The order matters: the manual gain is handed over once autoleveling is off, not while it
    // still controls the level.
    EXPECT_LT(roi, gain);
    EXPECT_TRUE(frame->MicLevel->IsEnabled());
    gui_test::set_check(frame->ilm_roi_enable, true);
    EXPECT_FALSE(frame->MicLevel->IsEnabled());
}

// Uses the event sent while the thumb is being dragged, where the other sliders in these tests are
// moved with the final change event. The user is to hear the level while dragging, so no value on
// the way may be skipped or held back.
TEST_F(FrameTest, DraggingTheHeadphoneLevelWritesAndAppliesEveryValuePassed)
{
    connect();
    stop_timers();
    dev->mark();
    for (int level = -20; level >= -23; --level) move_slider(frame->HPLevel, level, wxEVT_SCROLL_THUMBTRACK);
    const std::string t = dev->since_mark();
    for (const char* level : {"-20", "-21", "-22", "-23"})
        EXPECT_EQ(1, count_occurrences(t, written(1, "play_headset_level", level))) << level;
    // Four steps, from -20 down to -23, give four applications, and the label ends at the last of
    // them.
    EXPECT_EQ(4, count_occurrences(t, dsp_set("play_headset_level")));
    EXPECT_EQ(wxT("-23dB"), frame->HPLevelText->GetLabel());
    // The value -68 is shown as minus infinity instead of as a number.
    move_slider(frame->HPLevel, -68, wxEVT_SCROLL_CHANGED);
    EXPECT_EQ(wxT("-Inf dB"), frame->HPLevelText->GetLabel());
}

TEST_F(FrameTest, FormatDecidesBitrateSampleRateAndMetadata)
{
    connect();
    stop_timers();
    // The cases build on each other. MP2's 32000 is not offered by BWF, so the rate moves to
    // 44100. WAV does offer 44100, yet 32000 is expected, which shows that a new format selects
    // the first entry of its list and does not keep the previous rate.
    struct format {
        int item;   // of the record format choice
        const char* name;
        std::vector<wxString> bitrates;
        std::vector<wxString> rates;
        const char* bitrate;   // chosen and written
        const char* rate;
        bool metadata;
    } cases[] = {
        {2, "MP2", {"128", "160", "192"}, {"32000", "44100", "48000"}, "128", "32000", false},
        {1, "BWF", {"---"}, {"44100", "48000"}, "---", "44100", true},
        {0, "WAV", {"---"}, {"32000", "44100", "48000"}, "---", "32000", false},
    };
    for (const format& c : cases) {
        SCOPED_TRACE(c.name);
        dev->mark();
        gui_test::select_choice(frame->rec_format_chooser, c.item);
        EXPECT_EQ(c.bitrates, items(frame->bitrate_chooser));
        EXPECT_EQ(c.rates, items(frame->rec_sample_rate));
        EXPECT_EQ(wxString::FromAscii(c.bitrate), frame->bitrate_chooser->GetStringSelection());
        EXPECT_EQ(wxString::FromAscii(c.rate), frame->rec_sample_rate->GetStringSelection());
        EXPECT_EQ(c.name, dev->setting(1, "rec_file_format"));
        // Formats without a bitrate still write one: the "---" shown in the control goes to the
        // device as it stands.
        EXPECT_EQ(c.bitrate, dev->setting(1, "rec_bitrate"));
        EXPECT_EQ(c.rate, dev->setting(1, "rec_sample_rate"));
        // Format, then bitrate, then sample rate.
        const std::string t = dev->since_mark();
        const size_t f = t.find(written(1, "rec_file_format", c.name));
        const size_t b = t.find(written(1, "rec_bitrate", c.bitrate));
        const size_t r = t.find(written(1, "rec_sample_rate", c.rate));
        // Checking the last position is enough. If the format or the bitrate were missing, its
        // position would be the largest size_t and one of the two comparisons below would fail.
        ASSERT_NE(std::string::npos, r);
        EXPECT_LT(f, b);
        EXPECT_LT(b, r);
        EXPECT_EQ(c.metadata, frame->MetaDataBtn->IsEnabled());
    }
    // The recording time follows: 32000 Hz mono.
    EXPECT_EQ(32000, frame->sample_rate_hz);
}

TEST_F(FrameTest, OutputSelectionDecidesTheLevelSlidersAndTheLineoutText)
{
    connect(device_options(), [](device& d) { d.set_setting(1, "play_lineout_level", "-10"); });
    stop_timers();
    // The stored level stays at -10 throughout and only its text changes: item 2 shows it 6
    // higher, as -4dBu, while items 1 and 0 show it unchanged.
    struct output {
        int item;
        bool headphone_slider;   // also: messaging can be switched (never on a line output)
        const char* lineout_text;
    } cases[] = {{2, false, "-4dBu"}, {1, false, "-10dBu"}, {0, true, "-10dBu"}};
    for (const output& c : cases) {
        SCOPED_TRACE(c.item);
        gui_test::select_choice(frame->output_chooser, c.item);
        EXPECT_EQ(c.headphone_slider, frame->HPLevel->IsEnabled());
        // Exactly one of the two level sliders is usable at a time, so a single flag describes
        // both.
        EXPECT_EQ(!c.headphone_slider, frame->LineOutLevel->IsEnabled());
        EXPECT_EQ(wxString::FromAscii(c.lineout_text), frame->LineOutLevelText->GetLabel());
        EXPECT_EQ(c.headphone_slider, frame->messaging_chooser->IsEnabled());
        if (!c.headphone_slider) {
            EXPECT_EQ(wxT("Always disabled for Lineout"), frame->messaging_chooser->GetToolTipText());
        }
    }
    // The loop ended on item 0, where the lineout slider is disabled, so a line output is chosen
    // again before it is moved.
    gui_test::select_choice(frame->output_chooser, 2);
    move_slider(frame->LineOutLevel, -68, wxEVT_SCROLL_CHANGED);
    // At -68 the shift of item 2 does not apply: the text is minus infinity, not -62dBu, and the
    // device's file holds the plain -68.
    EXPECT_EQ(wxT("-Inf dBu"), frame->LineOutLevelText->GetLabel());
    EXPECT_EQ("-68", dev->setting(1, "play_lineout_level"));
}

TEST_F(FrameTest, AWriteTheDeviceDoesNotAnswerIsReportedAfterTheLossAndTakenBack)
{
    connect();
    stop_timers();
    // Each box stays open a while, with the window's timers running, as
    // while a user reads it; no box may open over another.
    frame->PollTimer->Start(DORVAX_PellittFrm::POLL_TIMER_MS);
    frame->LevelTimer->Start(DORVAX_PellittFrm::LEVEL_TIMER_MS);
    // Counts the boxes open at this moment and the highest number reached. Both are changed from
    // inside the prompt handler.
    int open = 0, most_open = 0;
    prompts().on_prompt([&](const gui_test::prompt_record&) {
        most_open = std::max(most_open, ++open);
        // Events are handled during this wait, so a timer that fires can run the window's code
        // while the box is open. A second box would enter the handler again and raise the count to
        // 2.
        gui_test::pump_for(3.5);
        --open;
    });
    // Frozen only after connecting, so that the first thing to go unanswered is the stereo write.
    dev->freeze();
    gui_test::set_check(frame->RecStereoFile, true);
    // The device answers neither the write nor the quick probes after it:
    // first the loss, then that the change did not reach the device.
    const auto messages = prompts().messages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(wxT("Connection to device lost"), messages[0].message);
    EXPECT_EQ(wxT("An error occured while transfering settings to the device."), messages[1].message);
    EXPECT_EQ(wxT("Communication error"), messages[1].caption);
    EXPECT_TRUE(messages[1].style & wxICON_ERROR);
    EXPECT_EQ(1, most_open) << "one box at a time";
    EXPECT_EQ(1, lost_messages());
    EXPECT_FALSE(frame->connected);
    // Nothing of the change stays: the value is the device's, the panel shows no values.
    EXPECT_STREQ("0", current_settings[rec_file_stereo][1]);
    EXPECT_FALSE(frame->RecStereoFile->IsChecked());
    // The handler refers to local variables of this test, so it is removed before they go out of
    // scope.
    prompts().on_prompt(nullptr);
}

TEST_F(FrameTest, ALongPasteOverTheWholePrefixWritesItsFirst59Characters)
{
    // A known value that differs from the pasted text, so that the wait below can tell when the
    // new one has arrived.
    connect(device_options(), [](device& d) { d.set_setting(1, "rec_filename_prefix", "Take_1"); });
    stop_timers();
    ASSERT_TRUE(frame->prefix_name->IsEnabled());
    std::string pasted;
    // The letters run from a to z and start again, so the 70 characters are not all alike and a
    // cut at the wrong place shows. The 59 that are kept end in g, as 58 % 26 is 6.
    for (int i = 0; i < 70; ++i) pasted += static_cast<char>('a' + i % 26);
    const std::string kept = pasted.substr(0, 59);
    dev->mark();
    ASSERT_TRUE(gui_test::put_on_clipboard(wxString(pasted)));
    frame->prefix_name->SetFocus();
    // With everything selected the paste replaces the old prefix; otherwise Take_1 would take up
    // part of the 59 characters.
    frame->prefix_name->SelectAll();
    frame->prefix_name->Paste();
    // The write need not have happened when Paste returns, so the device's file is watched until
    // it changes or the time is up.
    EXPECT_TRUE(gui_test::wait_until([&] { return dev->setting(1, "rec_filename_prefix") != "Take_1"; }, 3));
    EXPECT_EQ(kept, dev->setting(1, "rec_filename_prefix"));
    EXPECT_EQ(wxString(kept), frame->prefix_name->GetValue());
    // One write, and never the empty text the user did not type.
    const std::string t = dev->since_mark();
    // Leaves the value open, so that any additional write of the prefix is counted, including one
    // with a partial text.
    EXPECT_EQ(1, count_occurrences(t, "in code=0 name=\"/dorvax/settings/1/rec_filename_prefix\""));
    EXPECT_EQ(0, count_occurrences(t, written(1, "rec_filename_prefix", "")));
    ASSERT_EQ(1u, prompts().messages().size());
    EXPECT_EQ(paste_cut_message(59, 59), prompts().messages()[0].message);
}

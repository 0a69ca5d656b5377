// The validating write: types, ranges, choices, the rules that tie settings
// of one preset together, cleaning, and the report.
#include <cstring>
#include <string>
#include <vector>

#include "settings_fixture.h"

namespace {

// Drives the validating setting write with a table of inputs and with single scenarios, checking
// both the value that ends up stored and the exact report text. A table row first fills one preset
// with the settings its rule depends on, then writes the input, then compares the stored value,
// the neighbouring preset and the whole report list. The scenarios cover what a row cannot
// express: settings shared by all presets, a range that moves, the report's life from init to
// done, and the check of the built-in defaults. The report list, the defaults and the setting
// ranges are global, so a test that changes them affects later calls.
struct context_value {
    int setting;
    const char* value;
};

struct validation_case {
    const char* label;
    int setting;
    std::vector<context_value> context;   // stored in the same preset first
    const char* input;
    // Doubles as the replacement text in the expected report line when invalid is set.
    const char* stored;
    // The rejected text as it stands after cleaning, so it can differ from the input: "mar\tker"
    // is reported as "mar_ker".
    const char* invalid;   // reported invalid text, nullptr: no report line
};

// P + 1 must be a preset too, because the table test reads it to see that the write did not spill
// over.
const int P = 2;

std::wstring line_for(int setting, const char* invalid, const char* replacement)
{
    std::wstring out = L"    parameter: \"";
    for (const char* c = setting_name(setting); *c; ++c) out += static_cast<wchar_t>(*c);
    out += L"\" preset: #" + std::to_wstring(P) + L" invalid_value: \"";
    // Going through unsigned char keeps device bytes above 0x7F positive: 0xFC becomes U+00FC.
    // Where char is signed, a direct cast would extend the sign and give another character.
    for (const char* c = invalid; *c; ++c) out += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    out += L"\" new value: \"";
    for (const char* c = replacement; *c; ++c) out += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return out + L"\"\n";
}

// A null last field means no report, not that the input was stored as given. Trimming, cleaning
// text and switching autostop off without level start change the value silently. Several rows
// differ only in their context: 450 for li_adv passes at 48000 but falls back to 34 at 44100,
// where the maximum is 441.
const validation_case cases[] = {
    {"number above range", rec_mic_level, {}, "75", "25", "75"},
    {"number at maximum", rec_mic_level, {}, "60", "60", nullptr},
    {"number at minimum", rec_mic_level, {}, "0", "0", nullptr},
    {"negative range", rec_line_level, {}, "-15", "-15", nullptr},
    {"below negative range", rec_line_level, {}, "-16", "0", "-16"},
    {"below minimum", rec_var_hold_time, {}, "0", "15", "0"},
    {"number trimmed", rec_mic_level, {}, "30 \r\n", "30", nullptr},
    {"choice case matters", rec_break_mode, {}, "Marker", "marker", "Marker"},
    {"choice cleaned before check", rec_break_mode, {}, "mar\tker", "marker", "mar_ker"},
    {"choice valid", rec_highpass_freq, {}, "150", "150", nullptr},
    {"BWF refuses 32 kHz", rec_sample_rate, {{rec_file_format, "BWF"}}, "32000", "44100", "32000"},
    {"WAV keeps 32 kHz", rec_sample_rate, {{rec_file_format, "WAV"}}, "32000", "32000", nullptr},
    {"bitrate only for MP2", rec_bitrate, {{rec_file_format, "WAV"}}, "192", "---", "192"},
    {"no bitrate without MP2", rec_bitrate, {{rec_file_format, "WAV"}}, "---", "---", nullptr},
    {"MP2 needs a bitrate", rec_bitrate, {{rec_file_format, "MP2"}}, "---", "128", "---"},
    {"MP2 bitrate valid", rec_bitrate, {{rec_file_format, "MP2"}}, "192", "192", nullptr},
    // Repaired to a bitrate MP2 can record with, so that the value stays as it is when loaded again.
    {"MP2 bitrate invalid", rec_bitrate, {{rec_file_format, "MP2"}}, "999", "128", "999"},
    {"MP2 bitrate empty", rec_bitrate, {{rec_file_format, "MP2"}}, "", "128", ""},
    {"li_adv at 48 kHz", li_adv, {{rec_sample_rate, "48000"}}, "450", "450", nullptr},
    {"li_adv at 44.1 kHz", li_adv, {{rec_sample_rate, "44100"}}, "450", "34", "450"},
    {"li_adv at 44.1 kHz maximum", li_adv, {{rec_sample_rate, "44100"}}, "441", "441", nullptr},
    {"autostop needs level start", rec_var_autostop_enabled, {{rec_var_active_after_boot, "0"}}, "1", "0", nullptr},
    {"autostop with level start", rec_var_autostop_enabled, {{rec_var_active_after_boot, "1"}}, "1", "1", nullptr},
    {"bitrate right follows format right", allow_set_bitrate, {{allow_set_format, "1"}}, "0", "1", "0"},
    {"bitrate right alone", allow_set_bitrate, {{allow_set_format, "0"}}, "0", "0", nullptr},
    {"rate right follows format right", allow_set_sample_rate, {{allow_set_format, "1"}}, "0", "1", "0"},
    {"bool with line end", rec_stop_double, {}, "1\r\n", "1", nullptr},
    {"bool out of range", rec_stop_double, {}, "2", "0", "2"},
    {"bool not a number reads as 0", rec_stop_double, {}, "yes", "yes", nullptr},
    {"text keeps leading space", rec_meta_cc, {}, "  two words \t\n", "  two words", nullptr},
    {"text tab becomes underscore", rec_meta_cc, {}, "a\tb", "a_b", nullptr},
    {"text with device letters",
     rec_meta_cc,
     {},
     "Gr\xFC\xDF"
     "e \xB0",
     "Gr\xFC\xDF"
     "e \xB0",
     nullptr},
    {"text control byte cleaned",
     rec_meta_cc,
     {},
     "a\x01"
     "b\x80",
     "a_b_",
     nullptr},
    {"text only white space", rec_meta_cc, {}, " \t\n", "", nullptr},
};

class validation_test : public settings_test, public ::testing::WithParamInterface<validation_case> {};

}   // namespace

TEST_P(validation_test, stores_and_reports)
{
    const validation_case& c = GetParam();
    // The context has to be stored before the write under test, since the rules that tie settings
    // together look at the same preset.
    for (const context_value& v : c.context) set_value(v.setting, P, v.value);
    char text[180] = {};
    // Copies at most 179 characters into the zeroed buffer, so the text stays terminated even for
    // a longer input.
    std::strncpy(text, c.input, sizeof text - 1);
    write_setting_value(c.setting, P, text);

    EXPECT_EQ(value(c.setting, P), c.stored);
    // Holds for settings kept per preset. A setting shared by all presets, such as rtc_autosync,
    // would fail here and has its own test.
    EXPECT_EQ(value(c.setting, P + 1), backup_settings[c.setting]) << "other presets stay";
    // Compares the entire list, so an extra line, even one caused by storing the context, fails
    // the row.
    if (c.invalid)
        EXPECT_EQ(wxStrErrList, line_for(c.setting, c.invalid, c.stored));
    else
        EXPECT_EQ(wxStrErrList, L"");
}

INSTANTIATE_TEST_SUITE_P(rules, validation_test, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<validation_case>& info) {
                             // Test names may hold only letters, digits and underscores, so other
                             // characters become underscores: "li_adv at 44.1 kHz" turns into
                             // li_adv_at_44_1_kHz. Labels must still differ after this, because
                             // duplicate names are rejected.
                             std::string name;
                             for (const char* c = info.param.label; *c; ++c)
                                 name += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
                             return name;
                         });

using report_test = settings_test;

TEST_F(report_test, all_presets_setting_is_repaired_everywhere)
{
    // Starting from "0" everywhere shows that the "1" found later came from the repair. The write
    // names preset 4 alone, yet all presets change and a single line is reported.
    for (int p = 0; p < NUM_PRESETS; ++p) set_value(rtc_autosync, p, "0");
    char text[] = "5";
    write_setting_value(rtc_autosync, 4, text);
    for (int p = 0; p < NUM_PRESETS; ++p) EXPECT_EQ(value(rtc_autosync, p), "1");
    EXPECT_EQ(wxStrErrList, L"    parameter: \"rtc_autosync\" preset: #4 invalid_value: \"5\" new value: \"1\"\n");
}

TEST_F(report_test, li_adv_maximum_stays_moved)
{
    // The maximum sits in the shared mapping, not in the preset, and follows the rate: 32000 gives
    // 320. The later write to preset 2 cannot derive a new one from "fast", so 400 is still
    // measured against 320 and replaced by 34.
    set_value(rec_sample_rate, 1, "32000");
    char text[] = "300";
    write_setting_value(li_adv, 1, text);
    EXPECT_EQ(settings_mapping[li_adv].range.maximum, 320);
    // A rate that is not a number leaves the maximum where it is.
    set_value(rec_sample_rate, 2, "fast");
    char again[] = "400";
    write_setting_value(li_adv, 2, again);
    EXPECT_EQ(settings_mapping[li_adv].range.maximum, 320);
    EXPECT_EQ(value(li_adv, 2), "34");
}

TEST_F(report_test, replacement_outside_range_becomes_minimum)
{
    char saved[SETTING_VALUE_SIZE];
    copy_value(saved, backup_settings[rec_buffer_length]);
    // Puts the default itself out of range, so that the rejected "0" has no usable replacement and
    // the minimum, 1, is stored instead.
    copy_value(backup_settings[rec_buffer_length], "99");
    char text[] = "0";
    write_setting_value(rec_buffer_length, P, text);
    // The defaults are global, so the saved one goes back before anything else reads it.
    copy_value(backup_settings[rec_buffer_length], saved);
    EXPECT_EQ(value(rec_buffer_length, P), "1");
}

TEST_F(report_test, missing_line_and_host_text)
{
    write_setting_missadd(rec_mic_level, 3, "25");
    // The bytes E4 B4 must appear as two characters with the same codes, not be decoded as part of
    // a UTF-8 sequence.
    write_setting_erradd(rec_meta_cc, 0, "\xE4\xB4", "&");
    EXPECT_EQ(wxStrErrList,
              L"    parameter: \"rec_mic_level\" preset: #3 -missing- new value: \"25\"\n"
              L"    parameter: \"rec_meta_cc\" preset: #0 invalid_value: \"\u00E4\u00B4\" new value: \"&\"\n");
}

TEST_F(report_test, done_presents_only_a_non_empty_report)
{
    write_setting_init("loading from file");
    write_setting_done();
    EXPECT_EQ(presenter.reports, 0);

    // No new init comes before this write, so the second done must still present under the first
    // action.
    char text[] = "75";
    write_setting_value(rec_mic_level, 0, text);
    write_setting_done();
    EXPECT_EQ(presenter.reports, 1);
    EXPECT_EQ(presenter.last_action, L"loading from file");
    EXPECT_EQ(presenter.last_report, wxStrErrList);

    // A new init has to empty the list, or lines from the previous load would be presented under
    // the new action.
    write_setting_init("loading from device");
    EXPECT_EQ(wxStrErrList, L"");
    EXPECT_EQ(wxStrAction, L"loading from device");
}

TEST_F(report_test, preload_sets_defaults_and_enables)
{
    set_value(rec_mic_level, 6, "3");
    set_value(mic_label, 6, "X");
    // Disabled beforehand so that the loop below proves the preload enables settings again, not
    // just that they started enabled.
    enable_setting(rec_mic_level, 6, 0);
    preload_preset_backup(6);
    EXPECT_EQ(value(rec_mic_level, 6), "25");
    EXPECT_EQ(value(mic_label, 0), "Station_ID");
    for (int s = 0; s < NUM_SETTINGS; ++s) EXPECT_EQ(is_setting_enabled(s, 6), 1);
    EXPECT_EQ(wxStrErrList, L"");
}

TEST_F(report_test, design_check_passes_on_the_defaults)
{
    // Comes before test_preset_backup because that call ends the whole test program when a default
    // is broken; here the offending lines would be printed first.
    EXPECT_EQ(design_check_report(), L"");
    for (int p = 0; p < NUM_PRESETS; ++p) EXPECT_EQ(value(rec_mic_level, p), "25") << "nothing stored";
    test_preset_backup();   // returns: nothing to report
    EXPECT_EQ(presenter.last_design_error, L"");
}

TEST(design_check_death_test, broken_default_ends_the_program)
{
    // The threadsafe style starts the test binary afresh for the child process, which runs this
    // test up to the statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The program ends with exit(-1): status 255 where statuses are 8 bits
    // (POSIX), -1 where they are 32 (Windows).
    const auto ended_by_exit_minus_one = [](int status) {
        return ::testing::ExitedWithCode(255)(status) || ::testing::ExitedWithCode(-1)(status);
    };
    // The statement builds the state it needs itself, and the broken default stays in the child
    // process. The report shows 99 replaced by 0 because the default is its own replacement and is
    // above the maximum of 60, which leaves the minimum.
    EXPECT_EXIT(
        {
            init_settings_mapping();
            copy_value(backup_settings[rec_mic_level], "99");
            set_report_presenter(nullptr);   // the default presenter: standard error
            test_preset_backup();
        },
        ended_by_exit_minus_one,
        "DESIGN ERROR\nDear Developer,\nYour GUI doesn't match with your setting constraints !\n\n"
        "    parameter: \"rec_mic_level\" preset: #-1 invalid_value: \"99\" new value: \"0\"\n");
}

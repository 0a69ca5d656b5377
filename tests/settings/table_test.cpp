// The value store around the settings table: bounds, all-presets storage and
// the two text adaptations.
#include <cstring>
#include <string>

#include "settings_fixture.h"

using table_test = settings_test;

// Checks the mapping as it stands without a window: positions and names agree with the table, no
// control is attached to an entry, and each type is one that gets validated.
TEST_F(table_test, mapping_follows_the_table)
{
    EXPECT_EQ(NUM_SETTINGS, 86);
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        const T_SETTING_TYPES& e = settings_mapping[s];
        EXPECT_EQ(e.index, s);
        EXPECT_STREQ(e.name, setting_name(s));
        EXPECT_EQ(e.control_kind, CONTROL_KIND_NONE);
        EXPECT_EQ(e.control, nullptr);
        EXPECT_NE(e.type, SETTING_TYPE_UNCHECKED) << e.name;
        // user_right is the index of another setting. NO_USER_RIGHT marks an entry without one and
        // must be sorted out before it is used to look up a name.
        if (e.user_right != NO_USER_RIGHT) {
            EXPECT_EQ(std::strncmp(setting_name(e.user_right), "allow_", 6), 0) << e.name;
        }
    }
    // A few rows that other code leans on.
    EXPECT_TRUE(settings_mapping[mic_label].all_presets);
    EXPECT_EQ(settings_mapping[mic_label].write_level, 3);
    EXPECT_EQ(settings_mapping[he_th].write_level, 2);
    EXPECT_EQ(settings_mapping[rec_mic_level].user_right, allow_set_mic_gain);
    EXPECT_EQ(settings_mapping[rec_bitrate].choices.count, 4);
    EXPECT_STREQ(settings_mapping[rec_bitrate].choices.text[3], "---");
    EXPECT_EQ(settings_mapping[li_adv].range.maximum, 480);
    EXPECT_STREQ(backup_settings[rec_meta_description0], "oVq default recording description");
    EXPECT_STREQ(backup_settings[rec_meta_description1], "");
    EXPECT_STREQ(mic_chars, "abcdefghijklmnopqrsux");
}

TEST_F(table_test, set_value_bounds_and_all_presets)
{
    // Presets run from 0 to 9, so 10 and -1 are ignored, and the loop confirms that no preset took
    // the value.
    set_value(rec_mic_level, 10, "7");
    set_value(rec_mic_level, -1, "7");
    for (int p = 0; p < NUM_PRESETS; ++p) EXPECT_EQ(value(rec_mic_level, p), "25");

    set_value(rec_mic_level, 4, "7");
    EXPECT_EQ(value(rec_mic_level, 4), "7");
    EXPECT_EQ(value(rec_mic_level, 3), "25");

    set_value(mic_label, 3, "Studio");
    // One write to preset 3 reaches all ten presets, because mic_label is marked all_presets.
    for (int p = 0; p < NUM_PRESETS; ++p) EXPECT_EQ(value(mic_label, p), "Studio");

    const std::string seventy(70, 'x');
    set_value(rec_meta_cc, 2, seventy.c_str());
    // Seventy characters are cut to 59, which with the closing zero fill 60 bytes.
    EXPECT_EQ(value(rec_meta_cc, 2), std::string(59, 'x'));
    // The enabled byte after the value is not touched.
    EXPECT_EQ(is_setting_enabled(rec_meta_cc, 2), 1);
    // The same check with the flag cleared: storing a value must not switch the setting on again.
    enable_setting(rec_meta_cc, 2, 0);
    set_value(rec_meta_cc, 2, "y");
    EXPECT_EQ(is_setting_enabled(rec_meta_cc, 2), 0);
    EXPECT_EQ(is_setting_enabled(rec_meta_cc, 10), 0);
}

TEST_F(table_test, text_adaptations)
{
    // Names used for files lose blanks and slashes to underscores, while free text keeps them. A
    // tab and the euro sign are replaced in free text too.
    struct {
        int setting;
        const wchar_t* in;
        const wchar_t* out;
    } textctrl[] = {
        {mic_label, L"Studio 1/B", L"Studio_1_B"},
        {rec_filename_prefix, L"Grüße ab", L"Grü_e_ab"},   // ß is free text only
        {rec_meta_cc, L"Studio 1/B", L"Studio 1/B"},
        {rec_meta_cc, L"a\tb€", L"a_b_"},
    };
    for (const auto& c : textctrl) {
        std::wstring t = c.in;
        convert_textctrl_text(c.setting, t);
        EXPECT_EQ(t, c.out) << setting_name(c.setting);
    }

    // With to_host set, the stored word accu becomes internal, and without it the change is
    // undone. Words outside this pair pass unchanged, as does accu in a setting other than the
    // power source.
    struct {
        int setting;
        const wchar_t* in;
        bool to_host;
        const wchar_t* out;
    } choice[] = {
        {pm_prefered_power_source, L"accu", true, L"internal"},
        {pm_prefered_power_source, L"internal", false, L"accu"},
        {pm_prefered_power_source, L"battery", true, L"battery"},
        {pm_prefered_power_source, L"battery", false, L"battery"},
        {pm_prefered_power_source, L"internal", true, L"internal"},
        {rec_break_mode, L"accu", true, L"accu"},
    };
    for (const auto& c : choice) {
        std::wstring t = c.in;
        convert_choice_text(c.setting, t, c.to_host);
        EXPECT_EQ(t, c.out);
    }
}

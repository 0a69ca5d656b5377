// The settings as the device knows them: every index, name and default,
// written out here on their own, so that a name moved, renamed or given
// another default in the one list the code builds from shows up.
#include <gtest/gtest.h>

#include <cstring>

#include "settings/dorvax_settings.h"

namespace {

// One expected row: the number is written as a literal beside the enumerator, and the name as
// text, so none of the three is derived from another. That is what lets a shifted enumerator or a
// changed name show up as a disagreement instead of moving along with the row.
struct listed_setting {
    int index;
    T_SETTING_ELEMENTS element;
    const char* name;
    const char* default_value;
};

// Indexes run from 0 to 85, one row each. The test looks things up by the index in the row, not by
// the row's place in the array, so a new setting needs its own literal index, and a setting
// inserted in the middle means renumbering the rows after it.
const listed_setting LISTED[] = {
    {0, mic_label, "mic_label", "Station_ID"},
    {1, combine_label_prefix, "combine_label_prefix", "1"},
    {2, preset_name, "preset_name", "Factory_settings"},
    {3, presets_enabled, "presets_enabled", "0"},
    {4, allow_switch_ilm_roi, "allow_switch_ilm_roi", "1"},
    {5, allow_switch_ilm_li, "allow_switch_ilm_li", "1"},
    {6, allow_set_time, "allow_set_time", "1"},
    {7, allow_set_preset, "allow_set_preset", "1"},
    {8, allow_set_messaging, "allow_set_messaging", "1"},
    {9, allow_set_filename_prefix, "allow_set_filename_prefix", "1"},
    {10, allow_set_format, "allow_set_format", "1"},
    {11, allow_set_bitrate, "allow_set_bitrate", "1"},
    {12, allow_set_mic_gain, "allow_set_mic_gain", "1"},
    {13, allow_set_line_gain, "allow_set_line_gain", "1"},
    {14, allow_set_output_selection, "allow_set_output_selection", "1"},
    {15, allow_set_lineout_level, "allow_set_lineout_level", "1"},
    {16, allow_set_hp_level, "allow_set_hp_level", "1"},
    {17, allow_set_sample_rate, "allow_set_sample_rate", "1"},
    {18, allow_set_filename_date, "allow_set_filename_date", "1"},
    {19, allow_set_file_stereo, "allow_set_file_stereo", "1"},
    {20, allow_edit_meta_data, "allow_edit_meta_data", "1"},
    {21, rec_monitoring_while_record, "rec_monitoring_while_record", "1"},
    {22, rec_mic_level, "rec_mic_level", "25"},
    {23, rec_line_level, "rec_line_level", "0"},
    {24, rec_var_active_after_boot, "rec_var_active_after_boot", "0"},
    {25, rec_var_start_threshold, "rec_var_start_threshold", "-5"},
    {26, rec_var_stop_threshold, "rec_var_stop_threshold", "-25"},
    {27, rec_var_hold_time, "rec_var_hold_time", "15"},
    {28, rec_var_autostop_enabled, "rec_var_autostop_enabled", "0"},
    {29, rec_buffer_mode_after_boot, "rec_buffer_mode_after_boot", "0"},
    {30, rec_buffer_length, "rec_buffer_length", "10"},
    {31, rec_presence_filter_on, "rec_presence_filter_on", "0"},
    {32, rec_presence_filter_gain, "rec_presence_filter_gain", "3"},
    {33, rec_highpass_on, "rec_highpass_on", "1"},
    {34, rec_highpass_freq, "rec_highpass_freq", "80"},
    {35, rec_break_mode, "rec_break_mode", "marker"},
    {36, rec_stop_double, "rec_stop_double", "0"},
    {37, rec_file_format, "rec_file_format", "WAV"},
    {38, rec_sample_rate, "rec_sample_rate", "48000"},
    {39, rec_bitrate, "rec_bitrate", "---"},
    {40, rec_file_stereo, "rec_file_stereo", "0"},
    {41, rec_filename_prefix, "rec_filename_prefix", "_oVq_serial_number_"},
    {42, combine_date_prefix, "combine_date_prefix", "none"},
    {43, rec_meta_description0, "rec_meta_description0", "oVq default recording description"},
    {44, rec_meta_description1, "rec_meta_description1", ""},
    {45, rec_meta_description2, "rec_meta_description2", ""},
    {46, rec_meta_description3, "rec_meta_description3", ""},
    {47, rec_meta_description4, "rec_meta_description4", ""},
    {48, rec_meta_originator, "rec_meta_originator", "oVq default originator"},
    {49, rec_meta_cc, "rec_meta_cc", "CC"},
    {50, rec_meta_ooo, "rec_meta_ooo", "OOO"},
    {51, play_continuous_playback, "play_continuous_playback", "single file"},
    {52, play_playback_start_position, "play_playback_start_position", "start of recorded file"},
    {53, play_output_selection, "play_output_selection", "Headphone"},
    {54, play_headset_level, "play_headset_level", "-10"},
    {55, play_lineout_level, "play_lineout_level", "0"},
    {56, mess_enabled, "mess_enabled", "1"},
    {57, mess2_empty_battery, "mess2_empty_battery", "1"},
    {58, mess2_full_memory, "mess2_full_memory", "1"},
    {59, mess2_file_nr_on_mode, "mess2_file_nr_on_mode", "1"},
    {60, mess2_file_nr_play_mode, "mess2_file_nr_play_mode", "1"},
    {61, mess2_level, "mess2_level", "-10"},
    {62, pm_prefered_power_source, "pm_prefered_power_source", "accu"},
    {63, pm_shutdown_enable, "pm_shutdown_enable", "0"},
    {64, pm_shutdown_onvar, "pm_shutdown_onvar", "0"},
    {65, pm_shutdown_time, "pm_shutdown_time", "60"},
    {66, rtc_autosync, "rtc_autosync", "1"},
    {67, he_th, "he_th", "25716"},
    {68, he_pga_down, "he_pga_down", "-12"},
    {69, he_step_timeout, "he_step_timeout", "1"},
    {70, he_max_overs, "he_max_overs", "1"},
    {71, roi_enable, "roi_enable", "1"},
    {72, roi_up_th, "roi_up_th", "11614"},
    {73, roi_pga_down, "roi_pga_down", "-1"},
    {74, roi_pga_down_hold, "roi_pga_down_hold", "4"},
    {75, roi_att, "roi_att", "1"},
    {76, roi_low_th, "roi_low_th", "4148"},
    {77, roi_pga_up, "roi_pga_up", "1"},
    {78, roi_pga_up_hold, "roi_pga_up_hold", "6"},
    {79, roi_rel, "roi_rel", "1"},
    {80, roi_no_th, "roi_no_th", "2061"},
    {81, li_enable, "li_enable", "1"},
    {82, li_th, "li_th", "16384"},
    {83, li_att, "li_att", "4"},
    {84, li_rel, "li_rel", "14"},
    {85, li_adv, "li_adv", "34"},
};

}   // namespace

TEST(SettingsList, IndexNameAndDefaultOfEverySetting)
{
    // Stops before the loop when the counts differ. The loop walks LISTED alone, so without this a
    // setting appended to the code's list (87 against the 86 rows here) would pass unnoticed.
    ASSERT_EQ(sizeof LISTED / sizeof LISTED[0], static_cast<size_t>(NUM_SETTINGS));
    // This is a plain TEST without a fixture, so it does the initialisation itself, before the
    // loop reads settings_mapping and backup_settings.
    init_settings_mapping();
    // The checks inside are EXPECTs, so one run reports all the rows that differ. A single
    // enumerator inserted before rec_mic_level would turn its 22 into 23 and fail the later rows
    // as well.
    for (const listed_setting& s : LISTED) {
        // The enumerator is used as an array index throughout the settings code, so its numeric
        // value has to be the position listed here.
        EXPECT_EQ(static_cast<int>(s.element), s.index) << s.name;
        EXPECT_STREQ(setting_name(s.index), s.name) << s.index;
        // Checks that a row of setting_rows sits at the place its own element names; two rows
        // swapped in the list would fail here although their enumerators are still right.
        EXPECT_EQ(static_cast<int>(setting_rows[s.index].element), s.index) << s.name;
        EXPECT_STREQ(setting_rows[s.index].default_value, s.default_value) << s.name;
        // The default is held in setting_rows and in backup_settings. Both are compared with the
        // literal, not with each other, so a change that reaches both still fails.
        EXPECT_STREQ(backup_settings[s.index], s.default_value) << s.name;
        EXPECT_STREQ(settings_mapping[s.index].name, s.name) << s.index;
    }
}

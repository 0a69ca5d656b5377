// The settings of the device, in table order: the one place where each
// setting is spelled. The enumeration T_SETTING_ELEMENTS, the names and the
// table rows (settings_table.cpp) are all made from this list.
//
// OVQ_SETTINGS(X) calls, for every setting,
//   X(name, type, scope, write_level, user_right, minimum, maximum, default, choices)
// type: BOOL, NUMBER, CHOICE or TEXT. scope: ALL_PRESETS (one value for the
// whole device) or PER_PRESET. write_level: the highest auth_level that may
// write it. user_right: the allow_ setting that lets the user program change
// it, or NO_USER_RIGHT. minimum, maximum: the range of a NUMBER (0, 0
// otherwise). default: the factory value. choices: the allowed texts of a
// CHOICE in parentheses, () otherwise.
#pragma once

// Keeps the device's settings as one macro that calls a caller-supplied X once per row, so the
// enumeration, the names and the table rows cannot drift apart in content or order. Each user
// takes the columns it needs from the nine arguments and ignores the others. Row order is data
// too: it is the table order in which the settings file writes each preset's lines and in which
// comparisons list differences. Rows also refer to each other, since a user_right is the bare name
// of an allow_ row, and each such row stands above the rows that name it.
#define OVQ_SETTINGS(X)                                                                                               \
    X(mic_label, TEXT, ALL_PRESETS, 3, NO_USER_RIGHT, 0, 0, "Station_ID", ())                                         \
    X(combine_label_prefix, BOOL, ALL_PRESETS, 3, NO_USER_RIGHT, 0, 0, "1", ())                                       \
    X(preset_name, TEXT, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "Factory_settings", ())                                  \
    X(presets_enabled, BOOL, ALL_PRESETS, 4, NO_USER_RIGHT, 0, 0, "0", ())                                            \
    X(allow_switch_ilm_roi, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                        \
    X(allow_switch_ilm_li, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                         \
    X(allow_set_time, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                              \
    X(allow_set_preset, BOOL, ALL_PRESETS, 4, NO_USER_RIGHT, 0, 0, "1", ())                                           \
    X(allow_set_messaging, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                         \
    X(allow_set_filename_prefix, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                   \
    X(allow_set_format, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                            \
    X(allow_set_bitrate, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                           \
    X(allow_set_mic_gain, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                          \
    X(allow_set_line_gain, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                         \
    X(allow_set_output_selection, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                  \
    X(allow_set_lineout_level, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                     \
    X(allow_set_hp_level, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                          \
    X(allow_set_sample_rate, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                       \
    X(allow_set_filename_date, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                     \
    X(allow_set_file_stereo, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                       \
    X(allow_edit_meta_data, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                        \
    X(rec_monitoring_while_record, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                 \
    X(rec_mic_level, NUMBER, PER_PRESET, 4, allow_set_mic_gain, 0, 60, "25", ())                                      \
    X(rec_line_level, NUMBER, PER_PRESET, 4, allow_set_line_gain, -15, 30, "0", ())                                   \
    X(rec_var_active_after_boot, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "0", ())                                   \
    X(rec_var_start_threshold, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, -50, 0, "-5", ())                                \
    X(rec_var_stop_threshold, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, -50, 0, "-25", ())                                \
    X(rec_var_hold_time, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, 1, 300, "15", ())                                      \
    X(rec_var_autostop_enabled, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "0", ())                                    \
    X(rec_buffer_mode_after_boot, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "0", ())                                  \
    X(rec_buffer_length, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, 1, 30, "10", ())                                       \
    X(rec_presence_filter_on, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "0", ())                                      \
    X(rec_presence_filter_gain, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, 1, 6, "3", ())                                  \
    X(rec_highpass_on, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                             \
    X(rec_highpass_freq, CHOICE, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "80", ("80", "100", "120", "150", "180", "200")) \
    X(rec_break_mode, CHOICE, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "marker", ("marker", "split", "pause"))             \
    X(rec_stop_double, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "0", ())                                             \
    X(rec_file_format, CHOICE, PER_PRESET, 4, allow_set_format, 0, 0, "WAV", ("WAV", "BWF", "MP2"))                   \
    X(rec_sample_rate, CHOICE, PER_PRESET, 4, allow_set_sample_rate, 0, 0, "48000", ("32000", "44100", "48000"))      \
    X(rec_bitrate, CHOICE, PER_PRESET, 4, allow_set_bitrate, 0, 0, "---", ("128", "160", "192", "---"))               \
    X(rec_file_stereo, BOOL, PER_PRESET, 4, allow_set_file_stereo, 0, 0, "0", ())                                     \
    X(rec_filename_prefix, TEXT, PER_PRESET, 4, allow_set_filename_prefix, 0, 0, "_oVq_serial_number_", ())           \
    X(combine_date_prefix, CHOICE, PER_PRESET, 4, allow_set_filename_date, 0, 0, "none",                              \
      ("none", "date only", "time only", "date and time"))                                                            \
    X(rec_meta_description0, TEXT, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "oVq default recording description", ())       \
    X(rec_meta_description1, TEXT, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "", ())                                        \
    X(rec_meta_description2, TEXT, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "", ())                                        \
    X(rec_meta_description3, TEXT, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "", ())                                        \
    X(rec_meta_description4, TEXT, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "", ())                                        \
    X(rec_meta_originator, TEXT, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "oVq default originator", ())                    \
    X(rec_meta_cc, TEXT, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "CC", ())                                                \
    X(rec_meta_ooo, TEXT, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "OOO", ())                                              \
    X(play_continuous_playback, CHOICE, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "single file",                            \
      ("continuous", "single file"))                                                                                  \
    X(play_playback_start_position, CHOICE, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "start of recorded file",             \
      ("start of recorded file", "resume previous position"))                                                         \
    X(play_output_selection, CHOICE, PER_PRESET, 4, allow_set_output_selection, 0, 0, "Headphone",                    \
      ("Headphone", "Lineout", "Lineout (balanced)"))                                                                 \
    X(play_headset_level, NUMBER, PER_PRESET, 4, allow_set_hp_level, -68, 0, "-10", ())                               \
    X(play_lineout_level, NUMBER, PER_PRESET, 4, allow_set_lineout_level, -68, 0, "0", ())                            \
    X(mess_enabled, BOOL, PER_PRESET, 4, allow_set_messaging, 0, 0, "1", ())                                          \
    X(mess2_empty_battery, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                         \
    X(mess2_full_memory, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                           \
    X(mess2_file_nr_on_mode, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                       \
    X(mess2_file_nr_play_mode, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "1", ())                                     \
    X(mess2_level, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, -68, 0, "-10", ())                                           \
    X(pm_prefered_power_source, CHOICE, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "accu", ("battery", "accu"))              \
    X(pm_shutdown_enable, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "0", ())                                          \
    X(pm_shutdown_onvar, BOOL, PER_PRESET, 4, NO_USER_RIGHT, 0, 0, "0", ())                                           \
    X(pm_shutdown_time, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, 10, 179, "60", ())                                      \
    X(rtc_autosync, BOOL, ALL_PRESETS, 4, NO_USER_RIGHT, 0, 0, "1", ())                                               \
    X(he_th, NUMBER, PER_PRESET, 2, NO_USER_RIGHT, 0, 32767, "25716", ())                                             \
    X(he_pga_down, NUMBER, PER_PRESET, 2, NO_USER_RIGHT, -36, 0, "-12", ())                                           \
    X(he_step_timeout, NUMBER, PER_PRESET, 2, NO_USER_RIGHT, 0, 20, "1", ())                                          \
    X(he_max_overs, NUMBER, PER_PRESET, 2, NO_USER_RIGHT, 1, 10, "1", ())                                             \
    X(roi_enable, BOOL, PER_PRESET, 4, allow_switch_ilm_roi, 0, 0, "1", ())                                           \
    X(roi_up_th, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, 0, 32767, "11614", ())                                         \
    X(roi_pga_down, NUMBER, PER_PRESET, 2, NO_USER_RIGHT, -6, 0, "-1", ())                                            \
    X(roi_pga_down_hold, NUMBER, PER_PRESET, 2, NO_USER_RIGHT, 0, 20, "4", ())                                        \
    X(roi_att, NUMBER, PER_PRESET, 2, NO_USER_RIGHT, 0, 10, "1", ())                                                  \
    X(roi_low_th, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, 0, 32767, "4148", ())                                         \
    X(roi_pga_up, NUMBER, PER_PRESET, 2, NO_USER_RIGHT, 0, 6, "1", ())                                                \
    X(roi_pga_up_hold, NUMBER, PER_PRESET, 2, NO_USER_RIGHT, 0, 20, "6", ())                                          \
    X(roi_rel, NUMBER, PER_PRESET, 2, NO_USER_RIGHT, 0, 10, "1", ())                                                  \
    X(roi_no_th, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, 0, 32767, "2061", ())                                          \
    X(li_enable, BOOL, PER_PRESET, 4, allow_switch_ilm_li, 0, 0, "1", ())                                             \
    X(li_th, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, 0, 32767, "16384", ())                                             \
    X(li_att, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, 0, 16, "4", ())                                                   \
    X(li_rel, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, 0, 16, "14", ())                                                  \
    X(li_adv, NUMBER, PER_PRESET, 4, NO_USER_RIGHT, 0, 480, "34", ())

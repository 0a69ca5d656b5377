// The rules between settings that the windows apply: the format's choices
// (checked against the validation, which must accept what they offer), who
// may change what in which preset, and the rights of the user program.
#include <algorithm>
#include <string>
#include <vector>

#include "serial-link/protocol.h"
#include "settings/settings_rules.h"
#include "settings_fixture.h"

namespace {

// Copies the C strings into std::string, so that comparing two lists compares their text; vectors
// of const char* would compare addresses. The pointers must not be null.
std::vector<std::string> texts(const std::vector<const char*>& choices)
{
    return std::vector<std::string>(choices.begin(), choices.end());
}

using strings = std::vector<std::string>;

}   // namespace

using settings_rules_test = settings_test;

// For one format, the lists of choices and the pair of values stored on a change have to agree:
// the stored value is the first entry of its list. BWF leaves out 32000, so changing to it stores
// 44100, while WAV stores 32000. MP2 is the one row here with numeric bitrates and stores 128.
TEST_F(settings_rules_test, a_format_leaves_these_choices_and_a_change_stores_the_first)
{
    struct {
        const char* format;
        strings bitrates;
        strings rates;
        const char* chosen_bitrate;
        const char* chosen_rate;
    } cases[] = {
        {"WAV", {"---"}, {"32000", "44100", "48000"}, "---", "32000"},
        {"BWF", {"---"}, {"44100", "48000"}, "---", "44100"},
        {"MP2", {"128", "160", "192"}, {"32000", "44100", "48000"}, "128", "32000"},
        {"mp2", {"---"}, {"32000", "44100", "48000"}, "---", "32000"},   // formats compare exactly
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts(bitrate_choices(c.format)), c.bitrates) << c.format;
        EXPECT_EQ(texts(sample_rate_choices(c.format)), c.rates) << c.format;
        // The result has a fixed order: the bitrate at position 0 and the sample rate at position
        // 1. The setting is checked beside the value, so swapped entries cannot pass by their text
        // alone.
        const auto change = format_change_values(c.format);
        EXPECT_EQ(change[0].setting, rec_bitrate);
        EXPECT_STREQ(change[0].value, c.chosen_bitrate) << c.format;
        EXPECT_EQ(change[1].setting, rec_sample_rate);
        EXPECT_STREQ(change[1].value, c.chosen_rate) << c.format;
    }
}

// Writes each choice from the table through the validation and expects it to stay exactly when the
// format offers it. This ties the lists shown to the user to the rule applied on writing: under
// BWF, a rate of 32000 is not offered, so writing it must leave another value and an entry in the
// error list.
TEST_F(settings_rules_test, the_validation_keeps_every_offered_choice_and_no_other)
{
    const int P = 3;
    for (int f = 0; f < settings_mapping[rec_file_format].choices.count; ++f) {
        const char* format = settings_mapping[rec_file_format].choices.text[f];
        // The format has to be in place before the bitrate and the rate are written to the same
        // preset, because it decides which of them are kept.
        set_value(rec_file_format, P, format);
        for (int setting : {rec_bitrate, rec_sample_rate}) {
            const strings offered =
                texts(setting == rec_bitrate ? bitrate_choices(format) : sample_rate_choices(format));
            const T_SETTING_TYPES& entry = settings_mapping[setting];
            for (int i = 0; i < entry.choices.count; ++i) {
                // Begins a new error list for each choice. The check of wxStrErrList further down
                // speaks about one write, so an entry from an earlier refused choice must not
                // remain.
                write_setting_init("testing");
                char text[SETTING_VALUE_SIZE];
                // The write gets the text in a buffer of its own, so the choice in the table stays
                // apart from what is written and can serve as the expected value afterwards.
                copy_value(text, entry.choices.text[i]);
                write_setting_value(setting, P, text);
                const bool is_offered =
                    std::find(offered.begin(), offered.end(), entry.choices.text[i]) != offered.end();
                // Comparing two booleans covers both directions: an offered choice that is
                // replaced fails, and so does a choice that is kept without being offered.
                EXPECT_EQ(value(setting, P) == entry.choices.text[i], is_offered)
                    << format << " " << setting_name(setting) << " " << entry.choices.text[i];
                EXPECT_EQ(wxStrErrList.empty(), is_offered) << format << " " << entry.choices.text[i];
            }
        }
    }
}

TEST_F(settings_rules_test, who_may_change_a_setting_in_a_preset)
{
    // A lower number means more rights: a write level of 4 is met by account levels 4 and 3, but
    // not by 5. Preset 0 adds a second condition for level 4, which may change a setting there
    // only when it applies to all presets. Level 3 is free of that condition, as the row {4,
    // false, 3, 0, true} shows.
    struct {
        int write_level;
        bool all_presets;
        int auth_level;
        int edited_preset;
        bool wanted;
    } cases[] = {
        {4, false, 4, 1, true},  {4, false, 5, 1, false}, {3, false, 4, 1, false}, {2, false, 2, 1, true},
        {4, false, 4, 0, false}, {4, true, 4, 0, true},   {4, false, 3, 0, true},  {4, false, 6, 0, false},
        {4, true, 5, 0, false},  {6, false, 6, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bound_control_wanted(c.write_level, c.all_presets, c.auth_level, c.edited_preset), c.wanted)
            << c.write_level << " " << c.all_presets << " " << c.auth_level << " " << c.edited_preset;

    // Over the whole table: what each kind of account reaches.
    auto reachable = [](int level, int preset) {
        // Collects in index order, so the expected lists must be written in index order too:
        // presets_enabled is 3, allow_set_preset 7 and rtc_autosync 66.
        std::vector<int> out;
        for (int s = 0; s < NUM_SETTINGS; ++s)
            if (account_may_change(s, level, preset)) out.push_back(s);
        return out;
    };
    // What an administrator can still change in preset 0. mic_label is also stored for all
    // presets, but its write level is 3, so it is missing here.
    const std::vector<int> device_wide = {presets_enabled, allow_set_preset, rtc_autosync};
    EXPECT_EQ(reachable(AUTH_LEVEL_ADMINISTRATOR, 0), device_wide);
    EXPECT_TRUE(reachable(AUTH_LEVEL_LINKED, 4).empty());
    EXPECT_EQ(reachable(AUTH_LEVEL_RESERVED_2, 0).size(), static_cast<size_t>(NUM_SETTINGS));
    const std::vector<int> superadmin = reachable(AUTH_LEVEL_SUPERADMINISTRATOR, 0);
    // The same list for presets 0 and 7 shows that the preset makes no difference to a
    // superadministrator.
    EXPECT_EQ(superadmin, reachable(AUTH_LEVEL_SUPERADMINISTRATOR, 7));
    // 86 settings less 10 leaves 76. he_th, with write level 2, is one of the ten.
    EXPECT_EQ(superadmin.size(), static_cast<size_t>(NUM_SETTINGS - 10)) << "all but the ten expert settings";
    EXPECT_FALSE(account_may_change(he_th, AUTH_LEVEL_SUPERADMINISTRATOR, 7));
    EXPECT_TRUE(account_may_change(mic_label, AUTH_LEVEL_SUPERADMINISTRATOR, 7));
    EXPECT_FALSE(account_may_change(mic_label, AUTH_LEVEL_ADMINISTRATOR, 7));
    // NUM_SETTINGS is one past the last index, 85. An index outside the table is refused whatever
    // the level.
    EXPECT_FALSE(account_may_change(NUM_SETTINGS, AUTH_LEVEL_RESERVED_0, 1));
}

// The text is read as a number, so "+1" and "01" count. White space may follow, which covers the
// line end of a value read from a file, but it may not come before, and any other trailing
// character spoils the value.
TEST_F(settings_rules_test, a_value_counts_as_one)
{
    struct {
        const char* value;
        bool one;
    } cases[] = {
        {"1", true},   {"1\r\n", true}, {"1 \t", true}, {"+1", true}, {"01", true},  {" 1", false},
        {"1x", false}, {"0", false},    {"", false},    {"2", false}, {"11", false},
    };
    // The quotation marks in the message make blanks and line ends around the value visible when a
    // row fails.
    for (const auto& c : cases) EXPECT_EQ(value_is_one(c.value), c.one) << '"' << c.value << '"';
}

// A setting such as rec_mic_level is permitted when its allow_ setting in the same preset counts
// as one, and not in preset 0. The time and preset switches are decided by their own value
// instead, which is why they are permitted in preset 0 while mic_label is not.
TEST_F(settings_rules_test, the_user_program_follows_the_allow_settings_of_the_active_preset)
{
    // Factory values: every allow_ setting is "1", presets_enabled "0".
    struct {
        // presets_enabled is refused in presets 0 and 5 because its own factory value is "0".
        // Presets 10 and -1 lie outside 0 to 9 and are refused as well.
        int setting;
        int preset;
        bool permitted;
    } factory[] = {
        {rec_mic_level, 3, true},    {rec_mic_level, 0, false},   {mic_label, 3, true},
        {mic_label, 0, false},       {rec_meta_cc, 9, true},      {allow_set_time, 0, true},
        {allow_set_preset, 0, true}, {presets_enabled, 0, false}, {presets_enabled, 5, false},
        {rec_mic_level, 10, false},  {rec_mic_level, -1, false},
    };
    for (const auto& c : factory)
        EXPECT_EQ(user_setting_permitted(c.setting, c.preset), c.permitted)
            << setting_name(c.setting) << " " << c.preset;

    // From here on the allow values are changed and the answers must follow. Each change is made
    // in one preset, so the neighbouring preset shows whether the right one was looked up.
    set_value(allow_set_mic_gain, 3, "0");
    set_value(allow_set_time, 2, "0\n");
    set_value(presets_enabled, 0, "1\n");   // one value for the whole device
    set_value(allow_switch_ilm_roi, 4, "yes");
    // Switched off in preset 3, still on in preset 4. rec_line_level stays permitted in preset 3
    // because it answers to another allow setting.
    EXPECT_FALSE(user_setting_permitted(rec_mic_level, 3));
    EXPECT_TRUE(user_setting_permitted(rec_mic_level, 4));
    EXPECT_TRUE(user_setting_permitted(rec_line_level, 3));
    EXPECT_FALSE(user_setting_permitted(allow_set_time, 2));
    EXPECT_TRUE(user_setting_permitted(allow_set_time, 3));
    EXPECT_TRUE(user_setting_permitted(presets_enabled, 0));
    // The value was written to preset 0 but is found in preset 8 too, since this setting is stored
    // for all presets.
    EXPECT_TRUE(user_setting_permitted(presets_enabled, 8));
    // "yes" does not count as one, so it locks the setting just as "0" would.
    EXPECT_FALSE(user_setting_permitted(roi_enable, 4));
}

// A permitted setting gets the level of a merely linked user and a locked one the administrator's
// level, replacing what the table says: mic_label has write level 3 there and still comes back as
// AUTH_LEVEL_LINKED. The three switches are exempt and keep their level from the table.
TEST_F(settings_rules_test, the_user_program_sets_write_levels_but_not_of_the_three_switches)
{
    EXPECT_EQ(user_write_level(rec_mic_level, true), AUTH_LEVEL_LINKED);
    EXPECT_EQ(user_write_level(rec_mic_level, false), AUTH_LEVEL_ADMINISTRATOR);
    EXPECT_EQ(user_write_level(mic_label, true), AUTH_LEVEL_LINKED);
    // Puts a known level into the table, so that the loop shows the level is read from there and
    // not fixed in the function.
    settings_mapping[allow_set_time].write_level = 2;
    for (int setting : {presets_enabled, allow_set_time, allow_set_preset}) {
        EXPECT_TRUE(decided_by_own_value(setting));
        // Both answers are tried because for these three the permission must have no influence on
        // the level.
        for (bool permitted : {true, false})
            EXPECT_EQ(user_write_level(setting, permitted), settings_mapping[setting].write_level)
                << setting_name(setting);
    }
    // Being stored for all presets is not enough to be one of the three: rtc_autosync goes by an
    // ordinary permission.
    EXPECT_FALSE(decided_by_own_value(rtc_autosync));
}

TEST_F(settings_rules_test, the_user_programs_sets_of_settings)
{
    // The settings the user program works with, 29 in index order. The comparison is of whole
    // vectors, so order counts as well as membership.
    const std::vector<int> user = {
        mic_label,
        preset_name,
        presets_enabled,
        allow_set_time,
        allow_set_preset,
        rec_mic_level,
        rec_line_level,
        rec_file_format,
        rec_sample_rate,
        rec_bitrate,
        rec_file_stereo,
        rec_filename_prefix,
        combine_date_prefix,
        rec_meta_description0,
        rec_meta_description1,
        rec_meta_description2,
        rec_meta_description3,
        rec_meta_description4,
        rec_meta_originator,
        rec_meta_cc,
        rec_meta_ooo,
        play_output_selection,
        play_headset_level,
        play_lineout_level,
        mess_enabled,
        pm_prefered_power_source,
        rtc_autosync,
        roi_enable,
        li_enable,
    };
    EXPECT_EQ(user_settings(), user);

    // The 29 settings above plus 14 more allow_ settings, merged in index order to 43.
    // allow_edit_meta_data is not among them, although the rec_meta_ settings are.
    const std::vector<int> shown = {
        mic_label,
        preset_name,
        presets_enabled,
        allow_switch_ilm_roi,
        allow_switch_ilm_li,
        allow_set_time,
        allow_set_preset,
        allow_set_messaging,
        allow_set_filename_prefix,
        allow_set_format,
        allow_set_bitrate,
        allow_set_mic_gain,
        allow_set_line_gain,
        allow_set_output_selection,
        allow_set_lineout_level,
        allow_set_hp_level,
        allow_set_sample_rate,
        allow_set_filename_date,
        allow_set_file_stereo,
        rec_mic_level,
        rec_line_level,
        rec_file_format,
        rec_sample_rate,
        rec_bitrate,
        rec_file_stereo,
        rec_filename_prefix,
        combine_date_prefix,
        rec_meta_description0,
        rec_meta_description1,
        rec_meta_description2,
        rec_meta_description3,
        rec_meta_description4,
        rec_meta_originator,
        rec_meta_cc,
        rec_meta_ooo,
        play_output_selection,
        play_headset_level,
        play_lineout_level,
        mess_enabled,
        pm_prefered_power_source,
        rtc_autosync,
        roi_enable,
        li_enable,
    };
    EXPECT_EQ(shown_settings(), shown);

    const std::vector<int> live = {rec_mic_level,      rec_line_level,     play_output_selection,
                                   play_headset_level, play_lineout_level, roi_enable,
                                   li_enable};
    EXPECT_EQ(live_settings(), live);
    // Runs one step beyond the table at both ends, so -1 and 86 must come back as not live instead
    // of being used as an index.
    for (int s = -1; s <= NUM_SETTINGS; ++s)
        EXPECT_EQ(is_live_setting(s), std::find(live.begin(), live.end(), s) != live.end()) << s;
}

TEST_F(settings_rules_test, a_refusal_names_the_login_it_needs_or_the_preset)
{
    // The missing link is reported before a missing right, so level 6 gives "Not connected" for
    // any needed level below 6. Otherwise the text follows the needed level, not the present one:
    // 4 names the administrator, 3 the superadministrator, and 2 or 0 the service login.
    struct {
        int needed;
        int level;
        const char* reason;
    } levels[] = {
        {4, 4, ""},
        {4, 6, "Not connected"},
        {3, 6, "Not connected"},
        {4, 5, "Needs an administrator login"},
        {3, 5, "Needs a superadministrator login"},
        {3, 4, "Needs a superadministrator login"},
        {2, 3, "Needs a service login"},
        {0, 1, "Needs a service login"},
        {5, 6, "Not connected"},
        {6, 6, ""},
    };
    for (const auto& c : levels) {
        const permission_verdict v = level_verdict(c.needed, c.level);
        // An empty reason and a granted permission go together; a refusal without a text, or a
        // text with a permission, fails here.
        EXPECT_EQ(v.allowed, c.reason[0] == '\0') << c.needed << " " << c.level;
        EXPECT_STREQ(v.reason, c.reason) << c.needed << " " << c.level;
    }

    // The level is judged before the preset. At level 5 in preset 0 the reason is the
    // administrator login, because the user could not change the setting in another preset either;
    // the DEFAULT text appears once the level suffices and the preset alone stands in the way.
    struct {
        int write_level;
        bool all_presets;
        int auth_level;
        int edited_preset;
        const char* reason;
    } controls[] = {
        {4, false, 4, 1, ""},
        {4, false, 6, 1, "Not connected"},
        {4, false, 5, 0, "Needs an administrator login"},
        {3, true, 4, 1, "Needs a superadministrator login"},
        {2, false, 3, 1, "Needs a service login"},
        {4, false, 4, 0, "Fixed in the DEFAULT preset"},
        {4, true, 4, 0, ""},
        {4, false, 3, 0, ""},
    };
    for (const auto& c : controls) {
        const permission_verdict v = bound_control_verdict(c.write_level, c.all_presets, c.auth_level, c.edited_preset);
        EXPECT_STREQ(v.reason, c.reason) << c.write_level << " " << c.all_presets << " " << c.auth_level << " "
                                         << c.edited_preset;
        // The verdict with its reason and the plain yes or no are separate functions, and they
        // must give the same decision for the same arguments.
        EXPECT_EQ(v.allowed, bound_control_wanted(c.write_level, c.all_presets, c.auth_level, c.edited_preset));
    }
    // Preset 7 keeps the rule for the DEFAULT preset out of the first two checks, so the reasons
    // come from the write levels alone: 2 for he_th and 3 for mic_label.
    EXPECT_STREQ(account_change_verdict(he_th, AUTH_LEVEL_SUPERADMINISTRATOR, 7).reason, "Needs a service login");
    EXPECT_STREQ(account_change_verdict(mic_label, AUTH_LEVEL_ADMINISTRATOR, 7).reason,
                 "Needs a superadministrator login");
    EXPECT_STREQ(account_change_verdict(preset_name, AUTH_LEVEL_ADMINISTRATOR, 0).reason,
                 "Fixed in the DEFAULT preset");
    EXPECT_FALSE(account_change_verdict(NUM_SETTINGS, AUTH_LEVEL_RESERVED_0, 1).allowed);
}

// The reason is chosen by the setting that is disabled. It can name a switch that must be on or,
// as for rec_mic_level, one that must be off; rec_buffer_length gets the general text.
TEST_F(settings_rules_test, a_setting_switched_off_by_another_says_by_which)
{
    struct {
        int setting;
        const char* reason;
    } cases[] = {
        {roi_pga_up, "Only with autoleveling on"},
        {roi_no_th, "Only with autoleveling on"},
        {he_th, "Only with autoleveling on"},
        {li_adv, "Only with the limiter on"},
        {rec_var_autostop_enabled, "Only with voice activated recording on"},
        {rec_mic_level, "Only with autoleveling off"},
        {play_headset_level, "Only with the Headphone output"},
        {play_lineout_level, "Only with a Lineout output"},
        {rec_buffer_length, "Switched off in this preset"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(enabled_flag_verdict(c.setting, 2).allowed) << setting_name(c.setting) << ": enabled at first";
        // Clears the flag directly and leaves the controlling setting as it is. The verdict goes
        // by the flag of this preset, so the preset 3 check below must still be allowed.
        enable_setting(c.setting, 2, 0);
        const permission_verdict v = enabled_flag_verdict(c.setting, 2);
        EXPECT_FALSE(v.allowed) << setting_name(c.setting);
        EXPECT_STREQ(v.reason, c.reason) << setting_name(c.setting);
        EXPECT_TRUE(enabled_flag_verdict(c.setting, 3).allowed) << setting_name(c.setting) << ": per preset";
    }
}

// The checks have an order: the missing connection comes first, even for mic_label in preset 0,
// and the DEFAULT rule or the administrator's switch after it. allow_set_time is open in preset 0
// because it goes by its own value there, and preset 10 is refused as not allowed.
TEST_F(settings_rules_test, the_user_program_says_why_a_setting_is_locked)
{
    set_value(allow_set_mic_gain, 3, "0");
    set_value(allow_set_time, 2, "0\n");
    struct {
        int setting;
        int preset;
        bool connected;
        const char* reason;
    } cases[] = {
        {rec_mic_level, 3, true, "Not allowed by the administrator"},
        {rec_mic_level, 3, false, "Not connected"},
        {rec_mic_level, 4, true, ""},
        {rec_line_level, 0, true, "Fixed in the DEFAULT preset"},
        {mic_label, 0, true, "Fixed in the DEFAULT preset"},
        {mic_label, 0, false, "Not connected"},
        {allow_set_time, 2, true, "Not allowed by the administrator"},
        {allow_set_time, 0, true, ""},
        {presets_enabled, 5, true, "Not allowed by the administrator"},
        {rec_mic_level, 10, true, "Not allowed by the administrator"},
    };
    for (const auto& c : cases) {
        const permission_verdict v = user_setting_verdict(c.setting, c.preset, c.connected);
        EXPECT_STREQ(v.reason, c.reason) << setting_name(c.setting) << " " << c.preset << " " << c.connected;
        EXPECT_EQ(v.allowed, c.reason[0] == '\0') << setting_name(c.setting) << " " << c.preset;
        // user_setting_permitted is not told about the connection, so the two answers can be
        // compared only where the device is connected.
        if (c.connected) {
            EXPECT_EQ(v.allowed, user_setting_permitted(c.setting, c.preset)) << setting_name(c.setting);
        }
    }
}

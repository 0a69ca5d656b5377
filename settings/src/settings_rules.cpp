// Rules between settings, shared by the windows of both programs.
#include "settings/settings_rules.h"

#include <algorithm>
#include <cstring>

#include "serial-link/protocol.h"
#include "serial-link/whole_number.h"
#include "settings/dorvax_settings.h"

namespace {

bool is_format(const char* format, const char* which)
{
    return format && std::strcmp(format, which) == 0;
}

// A place in a row's choices may be null. Leaving those out makes front() and back() the first and
// last real choice, which bitrate_choices counts on. The pointers are the table's own, not copies.
std::vector<const char*> choices_of(int setting)
{
    std::vector<const char*> out;
    for (const char* choice : setting_rows[setting].choices)
        if (choice) out.push_back(choice);
    return out;
}

// The settings bound to the user program's controls.
const int USER_BOUND_SETTINGS[] = {
    mic_label,
    preset_name,
    rec_filename_prefix,
    rec_file_format,
    rec_sample_rate,
    rec_bitrate,
    roi_enable,
    li_enable,
    combine_date_prefix,
    rec_file_stereo,
    pm_prefered_power_source,
    play_output_selection,
    mess_enabled,
    rec_mic_level,
    rec_line_level,
    play_headset_level,
    play_lineout_level,
};

// The right to change one of these is its own value in the active preset, so user_setting_verdict
// does not look at its user_right.
const int OWN_VALUE_SETTINGS[] = {presets_enabled, allow_set_time, allow_set_preset};

const int METADATA_SETTINGS[] = {
    rec_meta_description0, rec_meta_description1, rec_meta_description2, rec_meta_description3,
    rec_meta_description4, rec_meta_originator,   rec_meta_cc,           rec_meta_ooo,
};

const int LIVE_SETTINGS[] = {
    rec_mic_level, rec_line_level, play_output_selection, play_headset_level, play_lineout_level, roi_enable, li_enable,
};

// The settings whose enabled flag a rule between settings clears, and why.
const char RIDER_ON[] = "Only with autoleveling on";
const char LIMITER_ON[] = "Only with the limiter on";
// Supplies only the reason; whether a setting is off is read from its enabled flag. The first
// matching row wins, and a setting without a row is reported with SWITCHED_OFF.
const struct {
    int setting;
    const char* reason;
} SWITCHED_SETTINGS[] = {
    {he_th, RIDER_ON},
    {he_pga_down, RIDER_ON},
    {he_step_timeout, RIDER_ON},
    {he_max_overs, RIDER_ON},
    {roi_up_th, RIDER_ON},
    {roi_pga_down, RIDER_ON},
    {roi_pga_down_hold, RIDER_ON},
    {roi_att, RIDER_ON},
    {roi_low_th, RIDER_ON},
    {roi_pga_up, RIDER_ON},
    {roi_pga_up_hold, RIDER_ON},
    {roi_rel, RIDER_ON},
    {roi_no_th, RIDER_ON},
    {li_th, LIMITER_ON},
    {li_att, LIMITER_ON},
    {li_rel, LIMITER_ON},
    {li_adv, LIMITER_ON},
    {rec_var_autostop_enabled, "Only with voice activated recording on"},
    {rec_mic_level, "Only with autoleveling off"},
    {play_headset_level, "Only with the Headphone output"},
    {play_lineout_level, "Only with a Lineout output"},
    {mess_enabled, "Always disabled for Lineout"},
};
const char SWITCHED_OFF[] = "Switched off in this preset";

// unique drops only equal neighbours, so the sort has to come first; contains needs the same order
// for its binary search.
std::vector<int> sorted(std::vector<int> settings)
{
    std::sort(settings.begin(), settings.end());
    settings.erase(std::unique(settings.begin(), settings.end()), settings.end());
    return settings;
}

bool contains(const std::vector<int>& sorted_settings, int setting)
{
    return std::binary_search(sorted_settings.begin(), sorted_settings.end(), setting);
}

}   // namespace

// Counts on the last choice of the row being the one for no bitrate, "---". MP2 gets every choice
// but that one; another format, or null, gets that one alone. A new bitrate must therefore be
// listed before it.
std::vector<const char*> bitrate_choices(const char* format)
{
    std::vector<const char*> all = choices_of(rec_bitrate);
    if (all.empty()) return all;
    if (is_format(format, RECORD_FORMAT_MP2)) {
        all.pop_back();
        return all;
    }
    return {all.back()};
}

std::vector<const char*> sample_rate_choices(const char* format)
{
    std::vector<const char*> all = choices_of(rec_sample_rate);
    if (is_format(format, RECORD_FORMAT_BWF) && !all.empty()) all.erase(all.begin());
    return all;
}

// Takes the first bitrate and rate that the new format offers. MP2 gets the first of each row,
// Broadcast Wave gets "---" and the second rate. write_setting_value falls back to the same ones,
// so these pass it without a repair once the format is stored.
std::array<setting_value, 2> format_change_values(const char* format)
{
    const std::vector<const char*> bitrates = bitrate_choices(format);
    const std::vector<const char*> rates = sample_rate_choices(format);
    return {{{rec_bitrate, bitrates.empty() ? "" : bitrates.front()},
             {rec_sample_rate, rates.empty() ? "" : rates.front()}}};
}

bool bound_control_wanted(int write_level, bool all_presets, int auth_level, int edited_preset)
{
    return bound_control_verdict(write_level, all_presets, auth_level, edited_preset).allowed;
}

// A smaller level number means more rights. The level is tested first, so its reason is given when
// both tests fail. In preset 0 a setting that is not for all presets is then refused to level 4
// and open to level 3; in preset 1 the level test alone decides.
permission_verdict bound_control_verdict(int write_level, bool all_presets, int auth_level, int edited_preset)
{
    const permission_verdict level = level_verdict(write_level, auth_level);
    if (!level.allowed) return level;
    return permit_if(edited_preset != 0 || auth_level <= AUTH_LEVEL_SUPERADMINISTRATOR || all_presets,
                     REASON_DEFAULT_PRESET);
}

bool account_may_change(int setting, int auth_level, int edited_preset)
{
    return account_change_verdict(setting, auth_level, edited_preset).allowed;
}

permission_verdict account_change_verdict(int setting, int auth_level, int edited_preset)
{
    if (setting < 0 || setting >= NUM_SETTINGS) return permission_verdict{false, REASON_NOT_ALLOWED};
    const T_SETTING_TYPES& d = settings_mapping[setting];
    return bound_control_verdict(d.write_level, d.all_presets, auth_level, edited_preset);
}

permission_verdict enabled_flag_verdict(int setting, int preset)
{
    if (is_setting_enabled(setting, preset)) return permission_verdict{};
    for (const auto& entry : SWITCHED_SETTINGS)
        if (entry.setting == setting) return permission_verdict{false, entry.reason};
    return permission_verdict{false, SWITCHED_OFF};
}

bool value_is_one(const char* value)
{
    long long number = 0;
    return parse_whole_number(value, WHOLE_NUMBER_STRICT, &number) && number == 1;
}

bool decided_by_own_value(int setting)
{
    return std::find(std::begin(OWN_VALUE_SETTINGS), std::end(OWN_VALUE_SETTINGS), setting) !=
           std::end(OWN_VALUE_SETTINGS);
}

bool user_setting_permitted(int setting, int active_preset)
{
    return user_setting_verdict(setting, active_preset, true).allowed;
}

// The order matters. The range test guards the array accesses after it, and settings decided by
// their own value are settled before the test for preset 0, so they can be permitted there while
// the others are refused.
permission_verdict user_setting_verdict(int setting, int active_preset, bool connected)
{
    if (!connected) return permission_verdict{false, REASON_NOT_CONNECTED};
    if (setting < 0 || setting >= NUM_SETTINGS || active_preset < 0 || active_preset >= NUM_PRESETS)
        return permission_verdict{false, REASON_NOT_ALLOWED};
    if (decided_by_own_value(setting))
        return permit_if(value_is_one(current_settings[setting][active_preset]), REASON_NOT_ALLOWED);
    if (active_preset == 0) return permission_verdict{false, REASON_DEFAULT_PRESET};
    // user_right is itself the index of a setting, whose value in the active preset must be 1.
    // NO_USER_RIGHT is tested first so that it is not used as an index.
    const int right = setting_rows[setting].user_right;
    return permit_if(right == NO_USER_RIGHT || value_is_one(current_settings[right][active_preset]),
                     REASON_NOT_ALLOWED);
}

// For settings not decided by their own value, the level follows the verdict: linked while the
// user may change them, Administrator otherwise.
int user_write_level(int setting, bool permitted_and_connected)
{
    if (decided_by_own_value(setting)) return settings_mapping[setting].write_level;
    return permitted_and_connected ? AUTH_LEVEL_LINKED : AUTH_LEVEL_ADMINISTRATOR;
}

const std::vector<int>& user_settings()
{
    static const std::vector<int> settings = [] {
        std::vector<int> s(std::begin(OWN_VALUE_SETTINGS), std::end(OWN_VALUE_SETTINGS));
        s.insert(s.end(), std::begin(USER_BOUND_SETTINGS), std::end(USER_BOUND_SETTINGS));
        s.push_back(rtc_autosync);
        s.insert(s.end(), std::begin(METADATA_SETTINGS), std::end(METADATA_SETTINGS));
        return sorted(s);
    }();
    return settings;
}

// Adds the rights whose values user_setting_verdict reads. The loop runs over user_settings() and
// not over s, because push_back may move the elements of s; sorted then reduces a right shared by
// several settings to one entry.
const std::vector<int>& shown_settings()
{
    static const std::vector<int> settings = [] {
        std::vector<int> s = user_settings();
        for (int setting : user_settings())
            if (setting_rows[setting].user_right != NO_USER_RIGHT) s.push_back(setting_rows[setting].user_right);
        return sorted(s);
    }();
    return settings;
}

const std::vector<int>& live_settings()
{
    static const std::vector<int> settings = sorted({std::begin(LIVE_SETTINGS), std::end(LIVE_SETTINGS)});
    return settings;
}

bool is_live_setting(int setting)
{
    return contains(live_settings(), setting);
}

// Level 4 starts at preset 1 and level 3 at preset 0, the limit bound_control_verdict sets for the
// default preset.
int first_preset_sent(int auth_level)
{
    return auth_level > AUTH_LEVEL_SUPERADMINISTRATOR ? 1 : 0;
}

bool preset_sent_singly(int edited_preset, int auth_level)
{
    return edited_preset > 0 || auth_level <= AUTH_LEVEL_SUPERADMINISTRATOR;
}

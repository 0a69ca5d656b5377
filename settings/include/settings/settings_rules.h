// Rules between settings that the programs' windows apply, without window
// code: the choices a record format leaves, what a format change stores,
// who may change a setting in a preset, and the rights of the user program.
#pragma once

#include <array>
#include <vector>

#include "settings/permission_verdict.h"

// The record formats the rules single out (texts of rec_file_format).
inline constexpr char RECORD_FORMAT_BWF[] = "BWF";   // Broadcast Wave: not at 32 kHz, carries metadata
inline constexpr char RECORD_FORMAT_MP2[] = "MP2";   // compressed: the only format with a bitrate

// The choices a control offers under a record format, in table order, as
// the table's texts. rec_bitrate: for "MP2" every choice but the last, for
// any other format only the last ("---", no compression). rec_sample_rate:
// every choice, for "BWF" without the first ("32000").
std::vector<const char*> bitrate_choices(const char* format);
std::vector<const char*> sample_rate_choices(const char* format);

struct setting_value {
    int setting;
    const char* value;
};
// What a format chosen in a control implies, in the order it is stored:
// rec_bitrate, then rec_sample_rate, each the first of its choices under
// that format. (A format shown from the stored values implies nothing: the
// controls then show the stored bitrate and sample rate.)
std::array<setting_value, 2> format_change_values(const char* format);

// Whether an account of auth_level may change a setting in edited_preset:
// write_level must admit the level, and in the default preset (0) an account
// above level 3 reaches only the settings with one value for the whole device.
bool bound_control_wanted(int write_level, bool all_presets, int auth_level, int edited_preset);
// The same with its reason: first the login write_level needs (level_verdict),
// then "Fixed in the DEFAULT preset".
permission_verdict bound_control_verdict(int write_level, bool all_presets, int auth_level, int edited_preset);
// The same for a setting by its index, with its current write level and scope.
bool account_may_change(int setting, int auth_level, int edited_preset);
permission_verdict account_change_verdict(int setting, int auth_level, int edited_preset);

// The setting's per-preset enabled flag (is_setting_enabled), which the
// rules between settings clear: refused while it is clear, with the reason
// of the rule that clears it (the level rider's and the limiter's settings,
// the automatic stop of voice activated recording, the manual microphone
// gain, the two output levels), "Switched off in this preset" for any other.
permission_verdict enabled_flag_verdict(int setting, int preset);

// The first preset that "Send settings to device" writes for an account of
// auth_level: 1 above level 3 (an administrator never sends the DEFAULT
// preset), else 0; the send goes on to preset 9.
int first_preset_sent(int auth_level);
// Whether "Send single preset to device" writes the edited preset for an
// account of auth_level: any preset but the DEFAULT one, which only accounts
// of level 3 and below send.
bool preset_sent_singly(int edited_preset, int auth_level);

// A stored value that counts as 1: once trailing white space is removed, a
// whole decimal number equal to 1.
bool value_is_one(const char* value);

// The three settings the user program decides by their own value, in the
// default preset too: presets_enabled, allow_set_time, allow_set_preset.
bool decided_by_own_value(int setting);
// Whether the user program lets its user change a setting in active_preset:
// one of the three above when its own value there is 1; any other setting
// never in the default preset (0), else when it has no user right or its
// user right's value there is 1. False for a preset outside 0..9.
bool user_setting_permitted(int setting, int active_preset);
// The same with its reason, for a window with or without a link: "Not
// connected" without one; "Fixed in the DEFAULT preset" for a setting locked
// there; "Not allowed by the administrator" when the allow setting (or the
// switch's own value) is not 1.
permission_verdict user_setting_verdict(int setting, int active_preset, bool connected);
// The write level the user program gives a setting of user_settings:
// AUTH_LEVEL_LINKED (writable without a login) when it is permitted and a
// device is connected, AUTH_LEVEL_ADMINISTRATOR otherwise. The three settings
// decided by their own value keep the write level they have.
int user_write_level(int setting, bool permitted_and_connected);

// The settings whose permission the user program evaluates: the three above,
// the 17 settings bound to its controls, rtc_autosync and the eight metadata
// settings. Ascending by index.
const std::vector<int>& user_settings();
// user_settings together with every user right one of them refers to.
// Ascending by index.
const std::vector<int>& shown_settings();
// The settings the device's signal processing takes up at once (gains,
// output levels, output selection, level rider and limiter on/off).
// Ascending by index.
const std::vector<int>& live_settings();
bool is_live_setting(int setting);

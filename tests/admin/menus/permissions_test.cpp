// What the main window lets its user reach, for every state of the link and
// every authorisation level, checked on the real window.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <functional>
#include <set>

#include "common/permission_tip.h"
#include "gui_test.h"
#include "menus_fixture.h"
#include "permissions.h"
#include "settings/dorvax_settings.h"

namespace {

// One situation of the window. A lower level number means more rights, and 6 goes with the states
// without a device, as the fixture sets it before any login.
struct state {
    const char* name;
    int level;
    bool connected;
    bool offline;
};

// The columns of the table below, and a return to the start at the end, so
// that nothing a higher level unlocked survives the disconnect.
const state kStates[] = {
    {"6", 6, false, false}, {"offline", 6, false, true}, {"5", 5, true, false},
    {"4", 4, true, false},  {"3", 3, true, false},       {"2", 2, true, false},
    {"1", 1, true, false},  {"0", 0, true, false},       {"6 again", 6, false, false},
};
// Both tables below are indexed by the position of a state in kStates. A state added there needs a
// letter in each string of kRows and a text in each list of kReasonRows, at the same position.
const int kStateCount = sizeof kStates / sizeof kStates[0];

// One thing the user can reach, with its expected condition in each state. The test compares
// against 'E' alone, so '-' and 'H' both stand for a false answer; which of the two is meant
// depends on whether the row's function asks for enabled or for shown.
struct row {
    const char* what;
    // One letter per state of kStates: E enabled or shown, - disabled, H hidden.
    const char* expected;
    // Window rows ask IsThisEnabled, which gives the control's own flag. IsEnabled would also be
    // false while a parent such as the notebook is disabled, and would hide a wrong verdict on the
    // control itself.
    std::function<bool(VarnockFrm*)> on;
};

// The item's own flag, apart from that of the menu it sits in. At level 5 "Display device
// information" is enabled although the Device menu is not, so the two need rows of their own.
bool item(VarnockFrm* f, int id)
{
    return f->WxMenuBar1->IsEnabled(id);
}
// Top-level menus are addressed by their position in the bar, not by an id, hence the MENU_POS
// constants in the table.
bool menu(VarnockFrm* f, int pos)
{
    return f->WxMenuBar1->IsEnabledTop(pos);
}
// Answers for a whole level-rider row by its control, and checks on the way that caption and value
// field are shown or hidden with it. An incomplete row is recorded as a failure explicitly, since
// the false returned for it would otherwise agree with an 'H' in the table.
bool shown_row(VarnockFrm* f, int setting)
{
    const T_ILM_ROW* r = f->ilm_row(setting);
    if (!r || !r->caption || !r->control || !r->value_field) {
        ADD_FAILURE() << "no level-rider row for setting " << setting;
        return false;
    }
    const bool shown = r->control->IsShown();
    EXPECT_EQ(r->caption->IsShown(), shown) << "caption follows its control, setting " << setting;
    EXPECT_EQ(r->value_field->IsShown(), shown) << "value field follows its control, setting " << setting;
    return shown;
}

using F = VarnockFrm;
// Column by column this reads like kStates. For "Update firmware", "----EEEE-" has '-' at index 3,
// level 4, and 'E' at index 4, level 3, so level 3 is the first that reaches it. The last letter
// repeats the first in each row, because logging out has to restore the starting condition.
const row kRows[] = {
    //                                                 6 off 5 4 3 2 1 0 6
    {"connect button", "E-EEEEEEE", [](F* f) { return f->ConnectButton->IsThisEnabled(); }},
    {"notebook", "-EEEEEEE-", [](F* f) { return f->WxNotebook1->IsThisEnabled(); }},
    {"active-preset chooser", "-EEEEEEE-", [](F* f) { return f->ActivePresetChooser->IsThisEnabled(); }},
    {"presets_enabled", "---EEEEE-", [](F* f) { return f->presets_enabled->IsThisEnabled(); }},
    {"rec_mic_level (write level 4)", "---EEEEE-", [](F* f) { return f->rec_mic_level->IsThisEnabled(); }},
    {"preset_name (write level 4)", "---EEEEE-", [](F* f) { return f->preset_name->IsThisEnabled(); }},
    {"li_th slider (write level 4)", "---EEEEE-", [](F* f) { return f->li_th_slider->IsThisEnabled(); }},
    {"mic_label", "----EEEE-", [](F* f) { return f->mic_label->IsThisEnabled(); }},
    {"combine_label_prefix", "----EEEE-", [](F* f) { return f->combine_label_prefix->IsThisEnabled(); }},
    {"hard end row", "HHHHHEEEH", [](F* f) { return shown_row(f, he_th); }},
    {"he_max_overs row", "HHHHHEEEH", [](F* f) { return shown_row(f, he_max_overs); }},
    {"roi_pga_down row", "HHHHHEEEH", [](F* f) { return shown_row(f, roi_pga_down); }},
    {"roi_rel row", "HHHHHEEEH", [](F* f) { return shown_row(f, roi_rel); }},
    {"upper target row", "EEEEEEEEE", [](F* f) { return shown_row(f, roi_up_th); }},
    {"limiter look-ahead row", "EEEEEEEEE", [](F* f) { return shown_row(f, li_adv); }},
    {"BWF Metadata (BWF selected)", "---EEEEE-", [](F* f) { return f->MetaDataBtn->IsThisEnabled(); }},
    {"Offline mode", "EE------E", [](F* f) { return item(f, F::ID_MNU_OFFLINE_MODE); }},
    {"Load settings from device", "---EEEEE-", [](F* f) { return item(f, F::ID_MNU_LOAD_FROM_DEVICE); }},
    {"Send settings to device", "---EEEEE-", [](F* f) { return item(f, F::ID_MNU_SEND_TO_DEVICE); }},
    {"Load settings from computer", "-EEEEEEE-", [](F* f) { return item(f, F::ID_MNU_LOAD_FROM_PC); }},
    {"Save settings to computer", "-EEEEEEE-", [](F* f) { return item(f, F::ID_MNU_SAVE_TO_PC); }},
    {"Preset menu", "-EEEEEEE-", [](F* f) { return menu(f, F::MENU_POS_PRESET); }},
    {"Send single preset", "---EEEEE-", [](F* f) { return item(f, F::ID_MNU_SEND_SINGLE_PRESET); }},
    {"Read single preset", "---EEEEE-", [](F* f) { return item(f, F::ID_MNU_READ_SINGLE_PRESET); }},
    {"Device menu", "---EEEEE-", [](F* f) { return menu(f, F::MENU_POS_DEVICE); }},
    {"Display device information", "--EEEEEE-", [](F* f) { return item(f, F::ID_MNU_DEVICE_INFO); }},
    {"Update firmware", "----EEEE-", [](F* f) { return item(f, F::ID_MNU_UPDATE_FIRMWARE); }},
    {"Add Feature", "----EEEE-", [](F* f) { return item(f, F::ID_MNU_ADD_FEATURE); }},
    {"Administration menu", "----EEEE-", [](F* f) { return menu(f, F::MENU_POS_ADMINISTRATION); }},
    {"Service menu", "-----EEE-", [](F* f) { return menu(f, F::MENU_POS_SERVICE); }},
    {"Microphone settings", "-----EEE-", [](F* f) { return item(f, F::ID_MNU_MIC_SETTINGS); }},
    {"serial number", "------EE-", [](F* f) { return item(f, F::ID_MNU_SERIAL_NUMBER); }},
    {"test results", "------EE-", [](F* f) { return item(f, F::ID_MNU_TEST_RESULTS); }},
    {"service notes", "------EE-", [](F* f) { return item(f, F::ID_MNU_SERVICE_NOTES); }},
    {"Help menu", "EEEEEEEEE", [](F* f) { return menu(f, F::MENU_POS_HELP); }},
    {"Compare with settings file", "-EEEEEEE-", [](F* f) { return item(f, F::ID_MNU_COMPARE_FILE); }},
    {"Open backups folder", "EEEEEEEEE", [](F* f) { return item(f, F::ID_MNU_OPEN_BACKUPS); }},
    {"Verify after send", "---EEEEE-", [](F* f) { return item(f, F::ID_MNU_VERIFY_AFTER_SEND); }},
};

}   // namespace

// Walks one window through the states in order instead of making a new one for each, so a
// permission left over from the state before shows up as a mismatch.
TEST_F(MenusTest, PermissionTableForEveryState)
{
    // The metadata button also depends on the record format. With BWF selected, its row in the
    // table varies with link and level alone.
    frame->rec_format->SetStringSelection(wxT("BWF"));
    for (int c = 0; c < kStateCount; ++c) {
        const state& s = kStates[c];
        set_state(s.level, s.connected, s.offline);
        // The table holds for an ordinary preset. In preset 0 level 4 would find rec_mic_level and
        // preset_name disabled, against the 'E' in their rows.
        ASSERT_EQ(frame->edited_preset, 1);
        for (const row& r : kRows) {
            const char want = r.expected[c];
            const bool on = r.on(frame);
            EXPECT_EQ(on, want == 'E') << r.what << " in state " << s.name;
        }
        EXPECT_EQ(frame->offline_mode, s.offline) << "copied from the menu item in state " << s.name;
    }
}

TEST_F(MenusTest, ConnectButtonInOfflineMode)
{
    // Offline mode comes first so that the second step has to undo it: both the label and the
    // enabled flag must return to those of a plain disconnected window.
    set_state(6, false, true);
    EXPECT_EQ(frame->ConnectButton->GetLabel(), wxT("Offline mode"));
    EXPECT_FALSE(frame->ConnectButton->IsThisEnabled());
    set_state(6, false, false);
    EXPECT_EQ(frame->ConnectButton->GetLabel(), wxT("Connect"));
    EXPECT_TRUE(frame->ConnectButton->IsThisEnabled());
    set_state(4, true, false);
    EXPECT_EQ(frame->ConnectButton->GetLabel(), wxT("Disconnect"));
}

TEST_F(MenusTest, MetadataButtonNeedsBwfAndNoOfflineMode)
{
    // The first case meets all conditions; the others each miss one. WAV and MP2 fail on the
    // format at levels that would do, level 5 fails on the login, and the last case fails because
    // of offline mode although BWF is selected.
    struct {
        const char* format;
        int level;
        bool connected, offline, enabled;
    } cases[] = {
        {"BWF", 4, true, false, true},  {"WAV", 4, true, false, false}, {"MP2", 3, true, false, false},
        {"BWF", 5, true, false, false}, {"BWF", 6, false, true, false},
    };
    for (const auto& c : cases) {
        // Selecting from code sends no choice event. The format is therefore set before set_state,
        // whose UpdatePermissions evaluates it together with the level.
        frame->rec_format->SetStringSelection(wxString::FromUTF8(c.format));
        set_state(c.level, c.connected, c.offline);
        EXPECT_EQ(frame->MetaDataBtn->IsThisEnabled(), c.enabled) << c.format << " at level " << c.level;
    }
}

// In the default preset an Administrator reaches only the device-wide
// settings of write level 4; a Superadministrator edits it like any other.
TEST_F(MenusTest, DefaultPresetRule)
{
    // These three settings apply to the device as a whole, so they stay editable at level 4 while
    // preset 0 is being edited.
    const std::set<int> device_wide = {presets_enabled, allow_set_preset, rtc_autosync};
    for (int level : {4, 3, 2}) {
        set_state(level, true, false);
        frame->SelectPreset(frame->BTN_PRESET0);
        ASSERT_EQ(frame->edited_preset, 0);
        int bound = 0;
        for (int s = 0; s < NUM_SETTINGS; ++s) {
            const T_SETTING_TYPES& d = settings_mapping[s];
            // Settings without a control in the window have nothing to enable and are left out of
            // the count.
            if (!d.control) continue;
            ++bound;
            // A setting is writable when its write level is at least the user's level number. With
            // write level 3, a user at level 4 fails (3 >= 4 is false) and one at level 2 passes.
            // is_setting_enabled adds the dependencies between settings, such as a switch that
            // turns others off.
            bool want = d.write_level >= level && is_setting_enabled(s, 0);
            if (level == 4) want = want && device_wide.count(s) > 0;
            EXPECT_EQ(static_cast<wxWindow*>(d.control)->IsThisEnabled(), want)
                << setting_name(s) << " at level " << level << " in the default preset";
        }
        // Guards against a loop that passes because it checked too little: if controls were not
        // bound, the skip above would hide it. Binding or removing a control changes this number.
        EXPECT_EQ(bound, 78);
    }
    // Back in preset 1 the Administrator reaches every level-4 setting again.
    set_state(4, true, false);
    // The loop ended at level 2 in preset 0, so both level and preset are set anew before the
    // check.
    frame->SelectPreset(frame->BTN_PRESET1);
    EXPECT_TRUE(frame->preset_name->IsThisEnabled());
    EXPECT_TRUE(frame->rec_mic_level->IsThisEnabled());
}

TEST_F(MenusTest, HardwareTypeFourHasNoPreferredPowerSource)
{
    set_state(4, true, false);
    struct {
        int hw;
        bool shown;
    } cases[] = {{HW_TYPE_STANDARD, true}, {HW_TYPE_ONE, false}, {HW_TYPE_NO_DEVICE, true}};
    // The hidden case stands between two shown ones, so the last pass also proves that the choice
    // and its caption come back after having been hidden.
    for (const auto& c : cases) {
        frame->hw_type = c.hw;
        frame->UpdatePermissions();
        EXPECT_EQ(frame->pm_prefered_power_source->IsShown(), c.shown) << "hardware type " << c.hw;
        EXPECT_EQ(frame->pm_prefered_power_source_text->IsShown(), c.shown) << "hardware type " << c.hw;
        EXPECT_EQ(frame->pm_prefered_power_source_text->GetLabel(), wxT("Preferred power source"));
    }
}

namespace {

// What a user sees on a target while it is disabled: a window's tooltip, a
// menu item's help string.
struct reason_row {
    const char* what;
    std::function<wxString(VarnockFrm*)> text;
    // Indexed like row::expected. For mic_label, index 3 (level 4) holds the superadministrator
    // text and index 4 (level 3) is empty.
    const char* reasons[kStateCount];   // one per state of kStates, "" while usable
};

wxString tip(wxWindow* window)
{
    return tip_of(window);
}
// GetHelpString also returns an empty string for an id it does not find, so an empty result by
// itself does not prove that the item exists.
wxString help(VarnockFrm* f, int id)
{
    return f->WxMenuBar1->GetHelpString(id);
}

// The missing link is named before the missing login: disconnected at level 6, rec_mic_level says
// "Not connected", not that an administrator is needed. Offline mode gives the same text for
// targets that need a device. SERVICE covers two thresholds, level 2 for the microphone settings
// and level 1 for the serial number.
const char NC[] = "Not connected";
const char ADMIN[] = "Needs an administrator login";
const char SUPER[] = "Needs a superadministrator login";
const char SERVICE[] = "Needs a service login";

// The empty texts stand exactly where the row for the same target in kRows has 'E'. A changed
// permission therefore has to be entered in both tables.
const reason_row kReasonRows[] = {
    // 6, offline, 5, 4, 3, 2, 1, 0, 6 again
    {"connect button",
     [](F* f) { return tip(f->ConnectButton); },
     {"", "Not in offline mode", "", "", "", "", "", "", ""}},
    {"notebook", [](F* f) { return tip(f->WxNotebook1); }, {NC, "", "", "", "", "", "", "", NC}},
    {"rec_mic_level", [](F* f) { return tip(f->rec_mic_level); }, {NC, NC, ADMIN, "", "", "", "", "", NC}},
    {"li_th slider", [](F* f) { return tip(f->li_th_slider); }, {NC, NC, ADMIN, "", "", "", "", "", NC}},
    {"mic_label", [](F* f) { return tip(f->mic_label); }, {NC, NC, SUPER, SUPER, "", "", "", "", NC}},
    {"BWF Metadata", [](F* f) { return tip(f->MetaDataBtn); }, {NC, NC, ADMIN, "", "", "", "", "", NC}},
    {"Offline mode",
     [](F* f) { return help(f, F::ID_MNU_OFFLINE_MODE); },
     {"", "", "Only while no device is connected", "Only while no device is connected",
      "Only while no device is connected", "Only while no device is connected", "Only while no device is connected",
      "Only while no device is connected", ""}},
    {"Load settings from device",
     [](F* f) { return help(f, F::ID_MNU_LOAD_FROM_DEVICE); },
     {NC, NC, ADMIN, "", "", "", "", "", NC}},
    {"Save settings to computer",
     [](F* f) { return help(f, F::ID_MNU_SAVE_TO_PC); },
     {NC, "", "", "", "", "", "", "", NC}},
    {"Display device information",
     [](F* f) { return help(f, F::ID_MNU_DEVICE_INFO); },
     {NC, NC, "", "", "", "", "", "", NC}},
    {"Update firmware",
     [](F* f) { return help(f, F::ID_MNU_UPDATE_FIRMWARE); },
     {NC, NC, SUPER, SUPER, "", "", "", "", NC}},
    {"Microphone settings",
     [](F* f) { return help(f, F::ID_MNU_MIC_SETTINGS); },
     {NC, NC, SERVICE, SERVICE, SERVICE, "", "", "", NC}},
    {"serial number",
     [](F* f) { return help(f, F::ID_MNU_SERIAL_NUMBER); },
     {NC, NC, SERVICE, SERVICE, SERVICE, SERVICE, "", "", NC}},
};

}   // namespace

// A disabled control says why in its tooltip and a disabled menu item in its
// help string, through login, logout and offline mode; once usable again the
// reason is gone.
TEST_F(MenusTest, DisabledTargetsSayWhy)
{
    // With another format the metadata button would still carry a reason at level 4, where its row
    // expects none.
    frame->rec_format->SetStringSelection(wxT("BWF"));
    for (int c = 0; c < kStateCount; ++c) {
        const state& s = kStates[c];
        // The same window goes from state to state, so an empty text also proves that an earlier
        // reason was removed: mic_label has one at level 4 and must have lost it at level 3.
        set_state(s.level, s.connected, s.offline);
        for (const reason_row& r : kReasonRows)
            EXPECT_EQ(r.text(frame), wxString::FromUTF8(r.reasons[c])) << r.what << " in state " << s.name;
    }
}

// The enabled state and the reason come from one verdict: in every state,
// every bound control and every item of the permission table is disabled
// exactly when it carries a reason.
TEST_F(MenusTest, ReasonShownExactlyWhileDisabled)
{
    for (int c = 0; c < kStateCount; ++c) {
        const state& s = kStates[c];
        // Each state is checked with both formats, since the format is a condition of its own: at
        // level 4 the metadata button is usable with BWF and disabled with WAV.
        for (const char* format : {"BWF", "WAV"}) {
            frame->rec_format->SetStringSelection(wxString::FromUTF8(format));
            set_state(s.level, s.connected, s.offline);
            for (int setting = 0; setting < NUM_SETTINGS; ++setting) {
                auto* control = static_cast<wxWindow*>(settings_mapping[setting].control);
                if (!control) continue;
                // Comparing the two conditions catches both errors, a disabled control without an
                // explanation and a usable one that still shows an old reason.
                EXPECT_EQ(control->IsThisEnabled(), tip_of(control).empty())
                    << setting_name(setting) << " in state " << s.name << " (" << tip_of(control) << ")";
            }
            // Rows are checked by the kind of their target, menu items through the menu bar and
            // windows through their id. A row of another kind passes through without a check here.
            for (int i = 0; i < permission_table_size; ++i) {
                const permission_row& row = permission_table[i];
                if (row.target == PERM_TARGET_MENU_ITEM) {
                    EXPECT_EQ(frame->WxMenuBar1->IsEnabled(row.id), help(frame, row.id).empty())
                        << row.what << " in state " << s.name;
                    // GTK shows no help for a disabled item: its label carries the reason.
                    const wxString label = frame->WxMenuBar1->FindItem(row.id)->GetItemLabelText();
                    wxString reason = help(frame, row.id);
                    // Inside the label the reason starts with a small letter: "Not connected"
                    // becomes the ending "  (not connected)". An empty reason has no first
                    // character to change.
                    if (!reason.empty()) reason[0] = wxTolower(reason[0]);
                    // A usable item must not contain two spaces followed by a bracket, the mark
                    // that begins an appended reason. For a disabled one the ending is required if
                    // MenuItemLabel has a text for its id under a default verdict; items for which
                    // it returns nothing are not held to it.
                    if (reason.empty()) {
                        EXPECT_EQ(label.Find(wxT("  (")), wxNOT_FOUND) << label << " in state " << s.name;
                    } else if (!VarnockFrm::MenuItemLabel(row.id, permission_verdict{}).empty()) {
                        EXPECT_TRUE(label.EndsWith(wxT("  (") + reason + wxT(")")))
                            << label << " in state " << s.name;
                    }
                } else if (row.target == PERM_TARGET_WINDOW) {
                    wxWindow* window = frame->FindWindow(row.id);
                    // Stops the test when the id has no window in the frame, because the next line
                    // would use the null pointer.
                    ASSERT_NE(window, nullptr) << row.what;
                    EXPECT_EQ(window->IsThisEnabled(), tip_of(window).empty()) << row.what << " in state " << s.name;
                }
            }
        }
    }
}

// The rules between settings and the preset give their own reasons.
TEST_F(MenusTest, FormatDefaultPresetAndSwitchedSettingsSayWhy)
{
    // Connected at level 4, neither link nor login stands in the way of the targets below, so the
    // reasons they show come from the rules between settings. Level 4 is also the level at which
    // the default preset restricts editing.
    set_state(4, true, false);
    // The record format chosen in its control.
    gui_test::select_choice(frame->rec_format, frame->rec_format->FindString(wxT("WAV")));
    // No call to set_state or UpdatePermissions stands between the choice and this check: changing
    // the control has to refresh the button by itself.
    EXPECT_FALSE(frame->MetaDataBtn->IsThisEnabled());
    EXPECT_EQ(tip_of(frame->MetaDataBtn), wxT("Only with the BWF record format"));
    gui_test::select_choice(frame->rec_format, frame->rec_format->FindString(wxT("BWF")));
    EXPECT_TRUE(frame->MetaDataBtn->IsThisEnabled());
    EXPECT_EQ(tip_of(frame->MetaDataBtn), wxT(""));

    // Autoleveling off switches the rider's controls off, with its reason.
    gui_test::set_check(frame->roi_enable_checkbox, false);
    // The upper target row is shown at all levels of the table, so switching autoleveling off
    // disables its slider without hiding it.
    EXPECT_FALSE(frame->roi_up_th_slider->IsThisEnabled());
    EXPECT_EQ(tip_of(frame->roi_up_th_slider), wxT("Only with autoleveling on"));
    gui_test::set_check(frame->roi_enable_checkbox, true);
    EXPECT_EQ(tip_of(frame->roi_up_th_slider), wxT(""));

    // The clock set by hand is off while the device follows the PC clock.
    gui_test::set_check(frame->rtc_autosync_enable, true);
    // This dependency runs the other way round: switching the option on is what disables the other
    // control.
    EXPECT_EQ(tip_of(frame->rtc_sync_now), wxT("Set automatically while the PC clock sync is on"));
    gui_test::set_check(frame->rtc_autosync_enable, false);
    EXPECT_EQ(tip_of(frame->rtc_sync_now), wxT(""));

    // The default preset: an Administrator meets the per-preset settings fixed.
    frame->SelectPreset(frame->BTN_PRESET0);
    EXPECT_EQ(tip_of(frame->preset_name), wxT("Fixed in the DEFAULT preset"));
    // At level 4 in preset 0, presets_enabled is one of the device-wide settings and stays free,
    // while preset_name just above is not. Level 3 lifts the restriction from preset_name as well,
    // without leaving the preset.
    EXPECT_EQ(tip_of(frame->presets_enabled), wxT(""));
    set_state(3, true, false);
    EXPECT_EQ(tip_of(frame->preset_name), wxT(""));
    // Level 3 stays in force from here on, so the reason on the preset button below comes from the
    // presets_enabled switch and not from the login.
    frame->SelectPreset(frame->BTN_PRESET1);

    // Without preset mode the buttons of presets 2 to 9 say how to reach them.
    gui_test::set_check(frame->presets_enabled, false);
    EXPECT_EQ(tip_of(frame->BTN_PRESET5), wxT("Only with presets enabled"));
    EXPECT_EQ(tip_of(frame->BTN_PRESET0), wxT(""));
    // Switching presets on again must clear the reason, not just enable the button.
    gui_test::set_check(frame->presets_enabled, true);
    EXPECT_EQ(tip_of(frame->BTN_PRESET5), wxT(""));
}

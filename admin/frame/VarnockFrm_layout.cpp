// Construction of the main window's controls: the top area with the preset
// strip, the notebook with its eight pages, the menus, the timers and the
// administration dialogs. The controls of the pages come from one table; the
// toolkit's sizers place them, so that every caption shows in full whatever
// the desktop's font.
#include "VarnockFrm.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dcclient.h>
#include <wx/gbsizer.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <functional>

#include "AuthDialog.h"
#include "CreateUserDlg.h"
#include "DevInfoDialog.h"
#include "FirmwareUpdateDlg.h"
#include "SerialNoDlg.h"
#include "ServiceNotesDlg.h"
#include "TestresultsDlg.h"
#include "common/FontProvider.h"
#include "common/accessible_name.h"
#include "common/device_session.h"
#include "common/label_text.h"
#include "common/ovq_cfg.h"
#include "common/program_version.h"
#include "common/setting_binder.h"
#include "common/window_member_slot.h"
#include "ilm_rider.h"
#include "micsettings.h"
#include "serial-link/utils.h"

namespace {

// ---- Fonts -------------------------------------------------------------------

// The small font is the toolkit's default control font, which every control
// has without being told. Setting it on the panels anyway would make each
// child take it over as an explicit font, and on GTK an explicit font costs
// a style provider and a style recalculation per control; so only the
// controls with another font get one.
wxFont mid_font()
{
    // wxFont shares its data by reference counting, so the copy returned here is cheap and callers
    // can pass it straight to SetFont. BuildPages uses it for the check box marked F_MID_RIGHT.
    return *FontProvider::midFont();
}
wxFont big_font()
{
    // BuildPages sets this font on the "!" mark of a warning row. A control that gets it must also
    // stand in own_font of PatchControlsForMAC, which measures such controls again.
    return *FontProvider::bigFont();
}

// ---- The control table ------------------------------------------------------

// Where a member pointer of the window receives the control it names.
using member_slot = window_member_slot<VarnockFrm>;

// The first six kinds take over the values of the settings' own control kinds, so the two sets
// agree. The kinds from 100 on stand for things the settings know nothing of: ROW_BUTTON is 101,
// ROW_LABEL 102 and ROW_DATE 103. Rows of these kinds keep setting -1.
enum row_kind {
    ROW_SPINCTRL = CONTROL_KIND_SPINCTRL,
    ROW_CHECKBOX = CONTROL_KIND_CHECKBOX,
    ROW_CHOICE = CONTROL_KIND_CHOICE,
    ROW_TEXTCTRL = CONTROL_KIND_TEXTCTRL,
    ROW_SLIDER = CONTROL_KIND_SLIDER,
    ROW_SPINBUTTON = CONTROL_KIND_SPINBUTTON,
    ROW_WARNING = 100,   // big "!" and a warning text
    ROW_BUTTON,
    ROW_LABEL,   // a label of its own (the device time)
    ROW_DATE,    // date picker
};

// Separate bits, so one row can hold several: rtc_hour has F_SAME_LINE | F_WRAP, which is 2 + 4 =
// 6. New flags need the next free power of two.
enum row_flags {
    F_HIDDEN = 1,       // created invisible (the expert rows of the level rider)
    F_SAME_LINE = 2,    // joins the control cell of the row before it
    F_WRAP = 4,         // spin control wraps around
    F_CHECKED = 8,      // check box starts checked
    F_MID_RIGHT = 16,   // mid font, box to the right of the caption
    F_READONLY = 32,    // read-only text field
};

// Lies below the notebook's page numbers, which serve as array indices from 0. Code that indexes
// an array by a row's page must deal with this value first, as BuildPages and SettingCaption do.
enum { PAGE_TOP = -1 };

// Describes one control, or one control with its value field. The builder functions below fill a
// row and at(), with() and field() refine it; BuildTopArea and BuildPages then create the windows
// from it. The texts are plain pointers that are not copied, so they must outlive the table;
// string literals do.
struct control_row {
    int page = PAGE_TOP;
    // On the ordinary pages 0 or 1, as BuildPages keeps two grids for each page and indexes them
    // with this number. On the QLX page it is the row inside one grid and may be larger.
    int group = 0;    // column of a page (QLX: grid row)
    int column = 0;   // QLX: grid column
    int kind = ROW_LABEL;
    // Index into settings_mapping and setting_rows. With -1 the control gets no client data, and
    // it must then stay out of the *_order lists, as BindControls expects a descriptor for each
    // control in them.
    int setting = -1;           // bound setting, -1 for none
    // Tested by its first character, so "no caption" is the empty string and must not be a null
    // pointer. The same holds for selected.
    const char* beside = "";    // caption of the label beside (QLX: above) the control
    const char* caption = "";   // the control's own caption
    // Becomes the wx window name, not a text the user sees.
    const char* name = "";
    int id = wxID_ANY;
    int minimum = 0, maximum = 0, initial = 0;
    const char* choices = "";    // '|'-separated items
    const char* selected = "";   // initially selected item ("" none)
    // Receives the finished control, so the member it names must have the type that the row's kind
    // creates, for example a wxSpinButton for ROW_SPINBUTTON.
    member_slot member;
    // Read-only value field of a spin button or slider.
    const char* field_name = nullptr;
    int field_id = wxID_ANY;
    const char* field_text = "";
    member_slot field_member;
    unsigned flags = 0;

    // Gives a level-rider row its place in the grid. It returns the row itself, as do with() and
    // field(), so that calls can be chained in the table.
    control_row& at(int row, int col)
    {
        group = row;
        column = col;
        return *this;
    }
    // Adds to the flags that are already set rather than replacing them, so several calls add up.
    control_row& with(unsigned f)
    {
        flags |= f;
        return *this;
    }
    // Puts a read-only text field next to a control that cannot show its own value. Since
    // field_name is what BuildPages tests, a row without this call gets no field.
    control_row& field(const char* fname, int fid, member_slot fmember, const char* text = nullptr)
    {
        field_name = fname;
        field_id = fid;
        field_member = std::move(fmember);
        // A null text shows the field's own name at first, which is what the level-rider rows get,
        // such as "he_th_label". An empty string is a text of its own and leaves the field blank,
        // as for pm_shutdown_time_edit.
        field_text = text ? text : fname;
        return *this;
    }
};

// A check box can carry its text in two ways. With caption set, the box shows it itself and spans
// both columns of the page; with beside set, the box is blank and a label in the left column names
// it, in line with the other controls. The table uses one or the other for a row.
control_row check(int page, int group, const char* beside, const char* caption, const char* name, int id, int setting,
                  member_slot member)
{
    control_row r;
    r.page = page;
    r.group = group;
    r.kind = ROW_CHECKBOX;
    r.setting = setting;
    r.beside = beside;
    r.caption = caption;
    r.name = name;
    r.id = id;
    r.member = std::move(member);
    return r;
}

// The range includes both ends, and initial should lie inside it, as with 18 in 0 to 60 for the
// microphone level. The control shows its number itself, so no field() call is needed.
control_row spinctrl(int page, int group, const char* beside, const char* name, int id, int setting, int minimum,
                     int maximum, int initial, member_slot member)
{
    control_row r;
    r.page = page;
    r.group = group;
    r.kind = ROW_SPINCTRL;
    r.setting = setting;
    r.beside = beside;
    r.name = name;
    r.id = id;
    r.minimum = minimum;
    r.maximum = maximum;
    r.initial = initial;
    r.member = std::move(member);
    return r;
}

// The items are one string split at '|', so an item cannot contain that character. The selected
// text must match one of the items; with "" nothing is selected after building.
control_row choice(int page, int group, const char* beside, const char* name, int id, int setting, const char* items,
                   const char* selected, member_slot member)
{
    control_row r;
    r.page = page;
    r.group = group;
    r.kind = ROW_CHOICE;
    r.setting = setting;
    r.beside = beside;
    r.name = name;
    r.id = id;
    r.choices = items;
    r.selected = selected;
    r.member = std::move(member);
    return r;
}

// No start text is given: the field is created empty. In the top area the beside text serves
// SettingCaption, while the visible label is made by BuildTopArea.
control_row text(int page, int group, const char* beside, const char* name, int id, int setting, member_slot member)
{
    control_row r;
    r.page = page;
    r.group = group;
    r.kind = ROW_TEXTCTRL;
    r.setting = setting;
    r.beside = beside;
    r.name = name;
    r.id = id;
    r.member = std::move(member);
    return r;
}

// A spin button consists of arrows and shows no number. Rows built here are therefore followed by
// field(), which adds the text field for the value.
control_row spinbutton(int page, int group, const char* beside, const char* name, int id, int setting, int minimum,
                       int maximum, int initial, member_slot member)
{
    control_row r;
    r.page = page;
    r.group = group;
    r.kind = ROW_SPINBUTTON;
    r.setting = setting;
    r.beside = beside;
    r.name = name;
    r.id = id;
    r.minimum = minimum;
    r.maximum = maximum;
    r.initial = initial;
    r.member = std::move(member);
    return r;
}

// Takes no group because the sliders stand on the level-rider page, where qlx_row sets the place
// with at() afterwards. The range is the same for all of them, 0 to 32767; the minimum and maximum
// in ilm_row_table are not used for sliders.
control_row slider(int page, const char* caption, const char* name, int id, int setting, member_slot member)
{
    control_row r;
    r.page = page;
    r.kind = ROW_SLIDER;
    r.setting = setting;
    r.beside = caption;
    r.name = name;
    r.id = id;
    r.minimum = 0;
    r.maximum = 32767;
    r.initial = 0;
    r.member = std::move(member);
    return r;
}

// The message travels in caption, while name and member belong to the "!" mark. The label with the
// message gets a running name from BuildPages and is not kept in a member.
control_row warning(int page, int group, const char* name, const char* message, member_slot member)
{
    control_row r;
    r.page = page;
    r.group = group;
    r.kind = ROW_WARNING;
    r.caption = message;
    r.name = name;
    r.member = std::move(member);
    return r;
}

// Leaves setting at -1: a button starts an action and holds no value, so BindControls does not
// deal with it.
control_row button(int page, int group, const char* caption, const char* name, int id, member_slot member)
{
    control_row r;
    r.page = page;
    r.group = group;
    r.kind = ROW_BUTTON;
    r.caption = caption;
    r.name = name;
    r.id = id;
    r.member = std::move(member);
    return r;
}

using F = VarnockFrm;

// The window's names of the level-rider page; everything else about a row
// (caption, control, place, range, visibility) comes from ilm_row_table.
struct qlx_window {
    // The key by which qlx_window_of finds the entry; it must equal the setting in the matching
    // row of ilm_row_table.
    int setting;
    const char* name;
    int id;
    member_slot member;
    const char* field_name;   // null for the two check boxes
    int field_id;
    member_slot field_member;
};

// Builds one entry from a setting's name by pasting tokens. QLX(he_th, slider, SLIDER, HE_TH)
// gives the setting he_th, the name "he_th_slider", the id F::ID_HE_TH_SLIDER and the member
// F::he_th_slider, then the value field "he_th_label" with F::ID_HE_TH_LABEL and F::he_th_label.
// The members and ids must follow this pattern. The check boxes have no value field and are
// written out in full.
#define QLX(setting, kind, KIND, ID)                                                                                   \
    {                                                                                                                  \
        setting, #setting "_" #kind, F::ID_##ID##_##KIND, &F::setting##_##kind, #setting "_label", F::ID_##ID##_LABEL, \
            &F::setting##_label                                                                                        \
    }
// Searches the entries one by one and returns null for a setting that has none. The result points
// into a static table, so the caller may keep it and must not delete it.
const qlx_window* qlx_window_of(int setting)
{
    static const qlx_window windows[] = {
        QLX(he_th, slider, SLIDER, HE_TH),
        QLX(he_pga_down, spinbutton, SPINBUTTON, HE_PGA_DOWN),
        QLX(he_step_timeout, spinbutton, SPINBUTTON, HE_STEP_TIMEOUT),
        QLX(he_max_overs, spinbutton, SPINBUTTON, HE_MAX_OVERS),
        {roi_enable, "roi_enable_checkbox", F::ID_ROI_ENABLE_CHECKBOX, &F::roi_enable_checkbox, nullptr, 0, {}},
        QLX(roi_up_th, slider, SLIDER, ROI_UP_TH),
        QLX(roi_pga_down, spinbutton, SPINBUTTON, ROI_PGA_DOWN),
        QLX(roi_pga_down_hold, spinbutton, SPINBUTTON, ROI_PGA_DOWN_HOLD),
        QLX(roi_att, spinbutton, SPINBUTTON, ROI_ATT),
        QLX(roi_low_th, slider, SLIDER, ROI_LOW_TH),
        QLX(roi_pga_up, spinbutton, SPINBUTTON, ROI_PGA_UP),
        QLX(roi_pga_up_hold, spinbutton, SPINBUTTON, ROI_PGA_UP_HOLD),
        QLX(roi_rel, spinbutton, SPINBUTTON, ROI_REL),
        QLX(roi_no_th, slider, SLIDER, ROI_NO_TH),
        {li_enable, "li_enable_checkbox", F::ID_LI_ENABLE_CHECKBOX, &F::li_enable_checkbox, nullptr, 0, {}},
        QLX(li_th, slider, SLIDER, LI_TH),
        QLX(li_att, spinbutton, SPINBUTTON, LI_ATT),
        QLX(li_rel, spinbutton, SPINBUTTON, LI_REL),
        QLX(li_adv, spinbutton, SPINBUTTON, LI_ADV),
    };
    // The order of the entries does not matter for the page, because the place of a control comes
    // from ilm_row_table; it only decides which entry is found first.
    for (const qlx_window& w : windows)
        if (w.setting == setting) return &w;
    return nullptr;
}
#undef QLX

// One grid row of the level-rider page, from its row of ilm_row_table.
control_row qlx_row(const ilm_row_spec& spec)
{
    // The lines below read the entry directly, so a setting added to ilm_row_table needs its entry
    // in qlx_window_of at the same time. The assertion reports a forgotten one in debug builds.
    const qlx_window* w = qlx_window_of(spec.setting);
    wxASSERT(w != nullptr);
    control_row r;
    // Check boxes and sliders have their own cases; whatever else the specification names is built
    // as a spin button.
    switch (spec.control_kind) {
    case CONTROL_KIND_CHECKBOX:
        r = check(F::PAGE_QLX, 0, "", spec.caption, w->name, w->id, spec.setting, w->member);
        break;
    case CONTROL_KIND_SLIDER: r = slider(F::PAGE_QLX, spec.caption, w->name, w->id, spec.setting, w->member); break;
    default:
        // The start value is 0 unless the range begins above it: a minimum of 5 starts at 5, a
        // minimum of -20 starts at 0.
        r = spinbutton(F::PAGE_QLX, 0, spec.caption, w->name, w->id, spec.setting, spec.minimum, spec.maximum,
                       spec.minimum > 0 ? spec.minimum : 0, w->member);
        break;
    }
    // Check boxes have no field name and skip this. No start text is passed, so the field shows
    // its own name until a value is written to it.
    if (w->field_name) r.field(w->field_name, w->field_id, w->field_member);
    // Comes after the builder calls, since check() and spinbutton() were given group 0 and
    // slider() takes no group; the real row and column replace that here.
    r.at(spec.grid_row, spec.grid_column);
    // Only marks the row. BuildPages still creates its controls visible, and PatchControlsForMAC
    // hides them once the window has taken the size they need.
    if (spec.expert) r.with(F_HIDDEN);
    return r;
}

// Every control of the top area and of the pages, in page order and, within
// a page, in the order the user reads them.
const std::vector<control_row>& control_table()
{
    // Built at the first call and shared by all later ones. The order of the rows has effects: the
    // windows are created in it, which sets the order of the Tab key, a row with F_SAME_LINE joins
    // the row before it, and the running label names are counted along it.
    static std::vector<control_row> rows = {
        // Top area: group 0 the identification fields, group 1 the mode check boxes.
        text(PAGE_TOP, 0, "Microphone label:", "mic_label", F::ID_MIC_LABEL, mic_label, &F::mic_label),
        text(PAGE_TOP, 0, "Preset name:", "preset_name", F::ID_PRESET_NAME, preset_name, &F::preset_name),
        check(PAGE_TOP, 1, "", "Combine mic label with filename prefix", "combine_label_prefix",
              F::ID_COMBINE_LABEL_PREFIX, combine_label_prefix, &F::combine_label_prefix),
        check(PAGE_TOP, 1, "", "Enable presets", "presets_enabled", F::ID_PRESETS_ENABLED, presets_enabled,
              &F::presets_enabled),
        check(PAGE_TOP, 1, "", "Allow U-SW choosing preset", "allow_set_preset", F::ID_ALLOW_SET_PRESET,
              allow_set_preset, &F::allow_set_preset),

        // Page "User software": two columns of check boxes.
        check(F::PAGE_USER_SOFTWARE, 0, "", "Allow U-SW to enable QLX autoleveling", "allow_switch_ilm_roi",
              F::ID_ALLOW_SWITCH_ILM_ROI, allow_switch_ilm_roi, &F::allow_switch_ilm_roi),
        check(F::PAGE_USER_SOFTWARE, 0, "", "Allow U-SW to set device time", "allow_set_time", F::ID_ALLOW_SET_TIME,
              allow_set_time, &F::allow_set_time),
        check(F::PAGE_USER_SOFTWARE, 0, "", "Allow U-SW to enable messaging", "allow_set_messaging",
              F::ID_ALLOW_SET_MESSAGING, allow_set_messaging, &F::allow_set_messaging),
        check(F::PAGE_USER_SOFTWARE, 0, "", "Allow changing File Name Prefix in Pellitt", "allow_set_filename_prefix",
              F::ID_ALLOW_SET_FILENAME_PREFIX, allow_set_filename_prefix, &F::allow_set_filename_prefix),
        check(F::PAGE_USER_SOFTWARE, 0, "", "Allow U-SW to set record format", "allow_set_format",
              F::ID_ALLOW_SET_FORMAT, allow_set_format, &F::allow_set_format),
        check(F::PAGE_USER_SOFTWARE, 0, "", "Allow U-SW to set bitrate", "allow_set_bitrate", F::ID_ALLOW_SET_BITRATE,
              allow_set_bitrate, &F::allow_set_bitrate),
        check(F::PAGE_USER_SOFTWARE, 0, "", "Allow U-SW to set microphone gain", "allow_set_mic_gain",
              F::ID_ALLOW_SET_MIC_GAIN, allow_set_mic_gain, &F::allow_set_mic_gain),
        check(F::PAGE_USER_SOFTWARE, 0, "", "Allow U-SW to set headphone level", "allow_set_hp_level",
              F::ID_ALLOW_SET_HP_LEVEL, allow_set_hp_level, &F::allow_set_hp_level),
        check(F::PAGE_USER_SOFTWARE, 1, "", "Allow U-SW to set sample rate", "allow_set_sample_rate",
              F::ID_ALLOW_SET_SAMPLE_RATE, allow_set_sample_rate, &F::allow_set_sample_rate),
        check(F::PAGE_USER_SOFTWARE, 1, "", "Allow U-SW to set line-in gain", "allow_set_line_gain",
              F::ID_ALLOW_SET_LINE_GAIN, allow_set_line_gain, &F::allow_set_line_gain),
        check(F::PAGE_USER_SOFTWARE, 1, "", "Allow U-SW to set output selection", "allow_set_output_selection",
              F::ID_ALLOW_SET_OUTPUT_SELECTION, allow_set_output_selection, &F::allow_set_output_selection),
        check(F::PAGE_USER_SOFTWARE, 1, "", "Allow U-SW to set lineout level", "allow_set_lineout_level",
              F::ID_ALLOW_SET_LINEOUT_LEVEL, allow_set_lineout_level, &F::allow_set_lineout_level),
        check(F::PAGE_USER_SOFTWARE, 1, "", "Allow U-SW to enable QLX limiter", "allow_switch_ilm_li",
              F::ID_ALLOW_SWITCH_ILM_LI, allow_switch_ilm_li, &F::allow_switch_ilm_li),
        check(F::PAGE_USER_SOFTWARE, 1, "", "Allow U-SW to enable recording stereo", "allow_set_file_stereo",
              F::ID_ALLOW_SET_FILE_STEREO, allow_set_file_stereo, &F::allow_set_file_stereo),
        check(F::PAGE_USER_SOFTWARE, 1, "", "Allow U-SW to switch timestamp suffix", "allow_set_filename_date",
              F::ID_ALLOW_SET_FILENAME_DATE, allow_set_filename_date, &F::allow_set_filename_date),
        check(F::PAGE_USER_SOFTWARE, 1, "", "Allow U-SW to edit BWF meta data", "allow_edit_meta_data",
              F::ID_ALLOW_EDIT_META_DATA, allow_edit_meta_data, &F::allow_edit_meta_data),

        // Page "  Record  ": left column (monitoring, levels, voice-activated
        // recording), right column (REC button, preroll, filters, stop).
        check(F::PAGE_RECORD, 0, "Enable monitoring while recording", "", "rec_monitoring_while_record",
              F::ID_REC_MONITORING_WHILE_RECORD, rec_monitoring_while_record, &F::rec_monitoring_while_record),
        spinctrl(F::PAGE_RECORD, 0, "Manual microphone level adjustment (dB)", "rec_mic_level", F::ID_REC_MIC_LEVEL,
                 rec_mic_level, 0, 60, 18, &F::rec_mic_level),
        spinctrl(F::PAGE_RECORD, 0, "Manual line gain adjustment (dB)", "rec_line_level", F::ID_REC_LINE_LEVEL,
                 rec_line_level, -15, 30, 0, &F::rec_line_level),
        check(F::PAGE_RECORD, 0, "Voice activated record on when device active", "", "var_on_after_boot",
              F::ID_VAR_ON_AFTER_BOOT, rec_var_active_after_boot, &F::var_on_after_boot),
        warning(F::PAGE_RECORD, 0, "Exclamation1", "Auto Leveling may have effect on Voice Activated Record",
                &F::Exclamation1),
        spinctrl(F::PAGE_RECORD, 0, "Voice activated record start threshold (dBFS)", "rec_var_start_threshold",
                 F::ID_REC_VAR_START_THRESHOLD, rec_var_start_threshold, -50, 0, 0, &F::rec_var_start_threshold),
        check(F::PAGE_RECORD, 0, "Voice activated record automatic stop", "", "var_auto_stop", F::ID_VAR_AUTO_STOP,
              rec_var_autostop_enabled, &F::var_auto_stop),
        spinctrl(F::PAGE_RECORD, 0, "Voice activated record stop threshold (dBFS)", "rec_var_stop_threshold",
                 F::ID_REC_VAR_STOP_THRESHOLD, rec_var_stop_threshold, -50, 0, 0, &F::rec_var_stop_threshold),
        spinctrl(F::PAGE_RECORD, 0, "Voice activated record hold time (s)", "rec_var_hold_time",
                 F::ID_REC_VAR_HOLD_TIME, rec_var_hold_time, 1, 300, 1, &F::rec_var_hold_time),
        choice(F::PAGE_RECORD, 1, "REC button action while recording", "rec_break_mode", F::ID_REC_BREAK_MODE,
               rec_break_mode, "marker|split|pause", "split", &F::rec_break_mode),
        check(F::PAGE_RECORD, 1, "Preroll when device active", "", "rec_buffer_on", F::ID_REC_BUFFER_ON,
              rec_buffer_mode_after_boot, &F::rec_buffer_on),
        spinctrl(F::PAGE_RECORD, 1, "Buffer length (s)", "rec_buffer_length", F::ID_REC_BUFFER_LENGTH,
                 rec_buffer_length, 1, 30, 1, &F::rec_buffer_length),
        check(F::PAGE_RECORD, 1, "Presence filter on", "", "pres_filter_on", F::ID_PRES_FILTER_ON,
              rec_presence_filter_on, &F::pres_filter_on),
        spinctrl(F::PAGE_RECORD, 1, "Presence filter intensity", "rec_presence_filter_gain",
                 F::ID_REC_PRESENCE_FILTER_GAIN, rec_presence_filter_gain, 1, 6, 1, &F::rec_presence_filter_gain),
        check(F::PAGE_RECORD, 1, "High pass filter on", "", "hpf_on", F::ID_HPF_ON, rec_highpass_on, &F::hpf_on),
        choice(F::PAGE_RECORD, 1, "High pass filter frequency (Hz)", "hpf_freq", F::ID_HPF_FREQ, rec_highpass_freq,
               "80|100|120|150|180|200", "120", &F::hpf_freq),
        check(F::PAGE_RECORD, 1, "Stop recordings via double click", "", "rec_stop_double", F::ID_REC_STOP_DOUBLE,
              rec_stop_double, &F::rec_stop_double),

        // Page "Encoding".
        button(F::PAGE_ENCODING, 0, "BWF Metadata", "MetaDataBtn", F::ID_META_DATA_BTN, &F::MetaDataBtn),
        choice(F::PAGE_ENCODING, 0, "Record format", "rec_format", F::ID_REC_FORMAT, rec_file_format, "WAV|BWF|MP2",
               "WAV", &F::rec_format),
        choice(F::PAGE_ENCODING, 0, "Sample rate (Hz)", "rec_sample_rate", F::ID_REC_SAMPLE_RATE, rec_sample_rate,
               "48000|44100|32000", "48000", &F::rec_sample_rate),
        warning(F::PAGE_ENCODING, 0, "Exclamation2", "Switch to other SR may have effect on limiter settings",
                &F::Exclamation2),
        choice(F::PAGE_ENCODING, 0,
               "Data compression rate (kbit/s)\nPlease note that these values\nrefer to a mono file!", "rec_compr_rate",
               F::ID_REC_COMPR_RATE, rec_bitrate, "---", "", &F::rec_compr_rate),
        check(F::PAGE_ENCODING, 0, "Record as stereo file", "", "rec_file_stereo", F::ID_REC_FILE_STEREO,
              rec_file_stereo, &F::rec_file_stereo),
        text(F::PAGE_ENCODING, 0, "Filename prefix", "rec_filename_prefix", F::ID_REC_FILENAME_PREFIX,
             rec_filename_prefix, &F::rec_filename_prefix),
        choice(F::PAGE_ENCODING, 0, "Timestamp suffix", "rec_filename_date", F::ID_REC_FILENAME_DATE,
               combine_date_prefix, "none|date only|time only|date and time", "", &F::rec_filename_date),

        // Page "Playback": each level is a spin button with its value field in front.
        choice(F::PAGE_PLAYBACK, 0, "Playback mode", "play_continuous_playback", F::ID_PLAY_CONTINUOUS_PLAYBACK,
               play_continuous_playback, "continuous|single file", "", &F::play_continuous_playback),
        choice(F::PAGE_PLAYBACK, 0, "Locator position after record ", "play_start_at", F::ID_PLAY_START_AT,
               play_playback_start_position, "start of recorded file|resume previous position",
               "start of recorded file", &F::play_start_at),
        choice(F::PAGE_PLAYBACK, 0, "Output selection", "play_output_selection", F::ID_PLAY_OUTPUT_SELECTION,
               play_output_selection, "Headphone|Lineout|Lineout (balanced)", "Headphone", &F::play_output_selection),
        spinbutton(F::PAGE_PLAYBACK, 0, "Headphone amp level", "play_headset_level_spin", F::ID_PLAY_HEADSET_LEVEL_SPIN,
                   play_headset_level, -68, 0, 0, &F::play_headset_level_spin)
            .field("play_headset_level_text", F::ID_PLAY_HEADSET_LEVEL_TEXT, &F::play_headset_level_text, "0dB"),
        spinbutton(F::PAGE_PLAYBACK, 0, "Lineout level", "play_lineout_level_spin", F::ID_PLAY_LINEOUT_LEVEL_SPIN,
                   play_lineout_level, -68, 0, 0, &F::play_lineout_level_spin)
            .field("play_lineout_level_text", F::ID_PLAY_LINEOUT_LEVEL_TEXT, &F::play_lineout_level_text, "0dB"),

        // Page "Messaging" (on its inner panel).
        check(F::PAGE_MESSAGING, 0, "", "Enable messaging", "messaging_enabled", F::ID_MESSAGING_ENABLED, mess_enabled,
              &F::messaging_enabled)
            .with(F_MID_RIGHT),
        check(F::PAGE_MESSAGING, 0, "Message on low power", "", "mess_empty_battery", F::ID_MESS_EMPTY_BATTERY,
              mess2_empty_battery, &F::mess_empty_battery),
        check(F::PAGE_MESSAGING, 0, "Message on full memory", "", "mess_full_memory", F::ID_MESS_FULL_MEMORY,
              mess2_full_memory, &F::mess_full_memory),
        check(F::PAGE_MESSAGING, 0, "Message file number via stop in on-mode", "", "mess_file_nr_on_mode",
              F::ID_MESS_FILE_NR_ON_MODE, mess2_file_nr_on_mode, &F::mess_file_nr_on_mode),
        check(F::PAGE_MESSAGING, 0, "Message file number in playback mode", "", "mess_file_nr_play_mode",
              F::ID_MESS_FILE_NR_PLAY_MODE, mess2_file_nr_play_mode, &F::mess_file_nr_play_mode),
        spinbutton(F::PAGE_MESSAGING, 0, "Level for Messaging", "mess_level_group2_spin", F::ID_MESS_LEVEL_GROUP2_SPIN,
                   mess2_level, -68, 0, 0, &F::mess_level_group2_spin)
            .field("mess_level_group2_text", F::ID_MESS_LEVEL_GROUP2_TEXT, &F::mess_level_group2_text, "0dB"),

        // Page "Power".
        choice(F::PAGE_POWER, 0, "Preferred power source", "pm_prefered_power_source", F::ID_PM_PREFERED_POWER_SOURCE,
               pm_prefered_power_source, "battery|internal", "", &F::pm_prefered_power_source),
        check(F::PAGE_POWER, 0, "Enable auto shutdown", "", "pm_shutdown_enable_checkbox",
              F::ID_PM_SHUTDOWN_ENABLE_CHECKBOX, pm_shutdown_enable, &F::pm_shutdown_enable_checkbox),
        spinbutton(F::PAGE_POWER, 0, "Auto shutdown device after inactivity of (HH:MM)", "pm_shutdown_time_spin",
                   F::ID_PM_SHUTDOWN_TIME_SPIN, pm_shutdown_time, 10, 179, 10, &F::pm_shutdown_time_spin)
            .field("pm_shutdown_time_edit", F::ID_PM_SHUTDOWN_TIME_EDIT, &F::pm_shutdown_time_edit, ""),
        check(F::PAGE_POWER, 0, "Ignore VAR mode at auto shutdown", "", "pm_shutdown_onvar_checkbox",
              F::ID_PM_SHUTDOWN_ONVAR_CHECKBOX, pm_shutdown_onvar, &F::pm_shutdown_onvar_checkbox),
        warning(F::PAGE_POWER, 0, "Exclamation3", "Normally in VAR mode auto shutdown will not occur",
                &F::Exclamation3),

        // Page "Clock".
        [] {
            // No builder function exists for this kind, so the row is filled by hand. The text is
            // the label's own caption, and with beside empty the label spans both columns.
            control_row r;
            r.page = F::PAGE_CLOCK;
            r.kind = ROW_LABEL;
            r.caption = "Device Time";
            r.name = "DeviceTimeString";
            r.id = F::ID_DEVICE_TIME_STRING;
            r.member = &F::DeviceTimeString;
            return r;
        }(),
        check(F::PAGE_CLOCK, 0, "Autom. sync with PC clock when SW connected to mic", "", "rtc_autosync_enable",
              F::ID_RTC_AUTOSYNC_ENABLE, rtc_autosync, &F::rtc_autosync_enable),
        [] {
            // Starts the line that the next three rows join with F_SAME_LINE: hour, minute and the
            // "Sync now" button end up in the date picker's cell. A row put between them would
            // break up that line or draw the later ones to itself.
            control_row r;
            r.page = F::PAGE_CLOCK;
            r.kind = ROW_DATE;
            r.name = "DatePicker";
            r.id = F::ID_DATE_PICKER;
            r.member = &F::DatePicker;
            return r;
        }(),
        spinctrl(F::PAGE_CLOCK, 0, "", "rtc_hour", F::ID_RTC_HOUR, -1, 0, 23, 0, &F::rtc_hour)
            .with(F_SAME_LINE | F_WRAP),
        spinctrl(F::PAGE_CLOCK, 0, "", "rtc_minute", F::ID_RTC_MINUTE, -1, 0, 59, 0, &F::rtc_minute).with(F_SAME_LINE),
        button(F::PAGE_CLOCK, 0, "Sync now", "rtc_sync_now", F::ID_RTC_SYNC_NOW, &F::rtc_sync_now).with(F_SAME_LINE),
        check(F::PAGE_CLOCK, 0, "", "Use host time", "rtc_use_realtime", F::ID_RTC_USE_REALTIME, -1,
              &F::rtc_use_realtime)
            .with(F_CHECKED),
    };
    // A static initialiser runs once, so the level-rider rows are appended at the first call and
    // not again. It stands after rows because it needs the vector to exist, and the lambda can use
    // rows without a capture because that is static too.
    static const bool qlx_added = [] {
        for (int i = 0; i < ilm_row_count; ++i) rows.push_back(qlx_row(ilm_row_table[i]));
        return true;
    }();
    (void)qlx_added;
    // The vector does not change after this point, so references to its rows stay valid in the
    // loops that walk it.
    return rows;
}

// The bound controls by kind, in the order their generic handlers are bound.
wxSpinCtrl* VarnockFrm::*const spin_ctrl_order[] = {
    &F::rec_mic_level,  &F::rec_var_start_threshold, &F::rec_presence_filter_gain, &F::rec_buffer_length,
    &F::rec_line_level, &F::rec_var_stop_threshold,  &F::rec_var_hold_time,
};
// These are pointers to members, not controls, so the lists can be constants. BindControls
// resolves them with this->*m, which requires that the pages have been built by then.
wxSpinButton* VarnockFrm::*const spin_button_order[] = {
    &F::play_headset_level_spin, &F::play_lineout_level_spin, &F::mess_level_group2_spin,
    &F::pm_shutdown_time_spin,   &F::he_pga_down_spinbutton,  &F::he_step_timeout_spinbutton,
    &F::he_max_overs_spinbutton, &F::roi_pga_down_spinbutton, &F::roi_pga_down_hold_spinbutton,
    &F::roi_att_spinbutton,      &F::roi_pga_up_spinbutton,   &F::roi_pga_up_hold_spinbutton,
    &F::roi_rel_spinbutton,      &F::li_att_spinbutton,       &F::li_rel_spinbutton,
    &F::li_adv_spinbutton,
};
// Holds the check boxes that stand for a setting. rtc_use_realtime is left out because its row has
// setting -1 and BindControls would find no descriptor on it. A new check box with a setting must
// be added both here and in control_table.
wxCheckBox* VarnockFrm::*const check_box_order[] = {
    &F::combine_label_prefix,
    &F::presets_enabled,
    &F::allow_switch_ilm_roi,
    &F::allow_switch_ilm_li,
    &F::allow_set_time,
    &F::allow_set_preset,
    &F::allow_set_messaging,
    &F::allow_set_filename_prefix,
    &F::allow_set_format,
    &F::allow_set_bitrate,
    &F::allow_set_sample_rate,
    &F::allow_set_mic_gain,
    &F::allow_set_line_gain,
    &F::allow_set_output_selection,
    &F::allow_set_lineout_level,
    &F::allow_set_hp_level,
    &F::allow_set_file_stereo,
    &F::allow_set_filename_date,
    &F::allow_edit_meta_data,
    &F::rec_monitoring_while_record,
    &F::var_on_after_boot,
    &F::var_auto_stop,
    &F::rec_buffer_on,
    &F::pres_filter_on,
    &F::hpf_on,
    &F::rec_stop_double,
    &F::rec_file_stereo,
    &F::messaging_enabled,
    &F::mess_empty_battery,
    &F::mess_full_memory,
    &F::mess_file_nr_on_mode,
    &F::mess_file_nr_play_mode,
    &F::pm_shutdown_enable_checkbox,
    &F::pm_shutdown_onvar_checkbox,
    &F::rtc_autosync_enable,
    &F::roi_enable_checkbox,
    &F::li_enable_checkbox,
};
// ActivePresetChooser and PortChoice are choices too, but BuildTopArea makes them without a
// descriptor, so they do not belong here.
wxChoice* VarnockFrm::*const choice_order[] = {
    &F::rec_break_mode,           &F::hpf_freq,      &F::rec_sample_rate,
    &F::rec_compr_rate,           &F::rec_format,    &F::rec_filename_date,
    &F::play_continuous_playback, &F::play_start_at, &F::play_output_selection,
    &F::pm_prefered_power_source,
};
// The read-only value fields beside spin buttons and sliders are missing on purpose: they display
// a value, and the control next to them is the one that carries the setting.
wxTextCtrl* VarnockFrm::*const text_ctrl_order[] = {
    &F::mic_label,
    &F::preset_name,
    &F::rec_filename_prefix,
};
// The sliders of the level-rider page, whose members get their values through the QLX entries
// above.
wxSlider* VarnockFrm::*const slider_order[] = {
    &F::he_th_slider, &F::roi_up_th_slider, &F::roi_low_th_slider, &F::roi_no_th_slider, &F::li_th_slider,
};

// ---- Menus ----------------------------------------------------------------

struct menu_item_row {
    // Used directly as an index into the menus array in BuildMenus.
    int menu;   // MENU_POS_*
    // The bare text. MenuItemLabel adds the reason for a locked item and the shortcut, so neither
    // is written here.
    const char* label;
    int id;
    bool check;
    const char* shortcut;     // "" for none
    // Puts a line above the item in its own menu, which starts a new section there.
    bool separator_before;
};

// The shortcuts are the usual ones where there is one (open, save, quit,
// help); loading from and sending to the device read and upload.
const menu_item_row menu_items[] = {
    {F::MENU_POS_FILE, "Offline mode", F::ID_MNU_OFFLINE_MODE, true, "", false},
    {F::MENU_POS_FILE, "Load settings from device", F::ID_MNU_LOAD_FROM_DEVICE, false, "Ctrl+R", false},
    {F::MENU_POS_FILE, "Send settings to device", F::ID_MNU_SEND_TO_DEVICE, false, "Ctrl+U", false},
    {F::MENU_POS_FILE, "Load settings from computer", F::ID_MNU_LOAD_FROM_PC, false, "Ctrl+O", false},
    {F::MENU_POS_FILE, "Save settings to computer", F::ID_MNU_SAVE_TO_PC, false, "Ctrl+S", false},
    {F::MENU_POS_FILE, "Compare with settings file...", F::ID_MNU_COMPARE_FILE, false, "", true},
    {F::MENU_POS_FILE, "Compare with device...", F::ID_MNU_COMPARE_DEVICE, false, "", false},
    {F::MENU_POS_FILE, "Compare two settings files...", F::ID_MNU_COMPARE_FILES, false, "", false},
    {F::MENU_POS_FILE, "Restore backup...", F::ID_MNU_RESTORE_BACKUP, false, "", true},
    {F::MENU_POS_FILE, "Open backups folder", F::ID_MNU_OPEN_BACKUPS, false, "", false},
    {F::MENU_POS_FILE, "Quit", F::ID_MNU_QUIT, false, "Ctrl+Q", true},
    {F::MENU_POS_PRESET, "Enable/disable presets", F::ID_MNU_ENABLE_PRESETS, true, "", false},
    {F::MENU_POS_PRESET, "Send single preset to device", F::ID_MNU_SEND_SINGLE_PRESET, false, "", false},
    {F::MENU_POS_PRESET, "Read single preset from device", F::ID_MNU_READ_SINGLE_PRESET, false, "", false},
    {F::MENU_POS_PRESET, "Verify after send", F::ID_MNU_VERIFY_AFTER_SEND, true, "", false},
    {F::MENU_POS_DEVICE, "Display device information", F::ID_MNU_DEVICE_INFO, false, "", false},
    {F::MENU_POS_DEVICE, "Update firmware", F::ID_MNU_UPDATE_FIRMWARE, false, "", false},
    {F::MENU_POS_DEVICE, "Add Feature", F::ID_MNU_ADD_FEATURE, false, "", false},
    {F::MENU_POS_ADMINISTRATION, "Edit users", F::ID_MNU_EDIT_USERS, false, "", false},
    // The "Microphone settings" submenu goes here (Service menu, first item).
    {F::MENU_POS_SERVICE, "Read and write serial number", F::ID_MNU_SERIAL_NUMBER, false, "", false},
    {F::MENU_POS_SERVICE, "Read production test results", F::ID_MNU_TEST_RESULTS, false, "", false},
    {F::MENU_POS_SERVICE, "Store and read service notes", F::ID_MNU_SERVICE_NOTES, false, "", false},
    {F::MENU_POS_HELP, "oVq administration help", F::ID_MNU_HELP, false, "F1", false},
    {F::MENU_POS_HELP, "About", F::ID_MNU_ABOUT, false, "", false},
};

// Must stand in the order of the MENU_POS_* numbers, since BuildMenus pairs menus[m] with the
// title at the same index. A new menu also needs a larger array and loop limit there.
const char* const menu_titles[] = {"File", "Preset", "Device", "Administration", "Service", "Help"};

// Room between rows and around groups.
enum { GAP = 6, BORDER = 10 };

// The height of single-line text fields. A GTK entry asks for more height the
// more it has been given (its best size follows its allocation), so every
// single-line field gets the height of a choice, which is stable and matches
// the other one-line controls.
int single_line_height(wxChoice* reference)
{
    // Asks the control for the size it wants, not the size it has, so the answer does not depend
    // on whether a layout has already run.
    return reference->GetBestSize().GetHeight();
}

wxString items_to_text(const char* text)
{
    return wxString::FromUTF8(text);
}

}   // namespace

// ---- Construction ---------------------------------------------------------------

void VarnockFrm::CreateGUIControls()
{
    // 1. Panels, top area, preset strip, notebook and pages with their controls.
    // Panels and controls keep the default control font (the small font).
    BackgroundPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("WxPanel1"));
    // Each panel lies inside the one before it, frame, BackgroundPanel, MainPanel, and each has a
    // sizer with one growing item, so a change of the frame's size reaches the notebook.
    MainPanel =
        new wxPanel(BackgroundPanel, ID_MAIN_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("WxPanel2"));
    auto* main_sizer = new wxBoxSizer(wxVERTICAL);
    // Must run before BuildPages, which takes the height of its text fields from PortChoice, a
    // control made in here.
    BuildTopArea(MainPanel, main_sizer);
    // The pages become children of the notebook, so it has to exist before BuildPages is called.
    WxNotebook1 =
        new wxNotebook(MainPanel, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, wxNB_DEFAULT, wxT("WxNotebook1"));
    // The proportion of 1 gives the notebook all the spare height. The top area is added with 0
    // and keeps its own height.
    main_sizer->Add(WxNotebook1, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, BORDER);
    BuildPages();
    MainPanel->SetSizer(main_sizer);
    auto* background_sizer = new wxBoxSizer(wxVERTICAL);
    background_sizer->Add(MainPanel, 1, wxEXPAND);
    BackgroundPanel->SetSizer(background_sizer);
    // The frame's own sizer is the one that PatchControlsForMAC fetches with GetSizer() to work
    // out the window's size, so it must be set before the layout pass in step 7.
    auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
    frame_sizer->Add(BackgroundPanel, 1, wxEXPAND);
    SetSizer(frame_sizer);

    // 2. Timers, owned by the frame.
    RealtimeTimer = new wxTimer(this, ID_REALTIME_TIMER);
    // Runs from here on, every two seconds. PollTimer is only created below and not started in
    // this method, while MacDevTimer starts in step 5. The frame is the owner of all three, so
    // their events arrive at the frame and are told apart by id.
    RealtimeTimer->Start(2000, wxTIMER_CONTINUOUS);
    PollTimer = new wxTimer(this, ID_POLL_TIMER);
    MacDevTimer = new wxTimer(this, ID_MAC_DEV_TIMER);

    // 3. Menu bar; both check items start unchecked.
    BuildMenus();

    // The status bar, which says what became of the automatic backups.
    BackupStatus = CreateStatusBar(NUM_STATUS_FIELDS, wxSTB_DEFAULT_STYLE, wxID_ANY, wxT("BackupStatus"));
    // Negative widths are shares of the bar: -1 and -1 give both fields half of it at any window
    // size. There is one entry for each field, so a further field needs its share here.
    const int status_widths[NUM_STATUS_FIELDS] = {-1, -1};
    BackupStatus->SetStatusWidths(NUM_STATUS_FIELDS, status_widths);
    // Menu help shows where the command feedback goes, not over the backup's field.
    SetStatusBarPane(FEEDBACK_STATUS_FIELD);

    // 4. Title, size and place.
    SetTitle(wxString::Format(wxT("oVq Administration Software v%s"), wxT(OVQ_PROGRAM_VERSION)));
    // A first place only; the layout pass in step 7 centres the window once its size is known.
    SetPosition(wxPoint(8, 8));

    // 5. Port detection.
    MacDevTimer->Start(1000, wxTIMER_CONTINUOUS);

    // 6. The administration dialogs, each hidden at once.
    CreateDialogs();

    // 7. Layout pass.
    PatchControlsForMAC(nullptr);

    // 8. Initial selections of the choices.
    hpf_freq->SetStringSelection(wxT("120"));
    // A text that is not among the items leaves the selection as it was, so these strings must
    // match the rows in control_table letter for letter. The selections are made before
    // BindControls, when the generic handlers are not yet connected.
    rec_sample_rate->SetStringSelection(wxT("48000"));
    rec_format->SetStringSelection(wxT("WAV"));
    play_start_at->SetStringSelection(wxT("start of recorded file"));
    play_output_selection->SetStringSelection(wxT("Headphone"));

    // 9.-11. Control lists, settings table and the generic binding.
    BindControls();

    // 12. Port chooser with the last used port.
    session.reset(new device_session(PortChoice, ConnectButton));
    // Calls through session, which gets its object on the line above, so the two cannot change
    // places. The session in turn needs PortChoice and ConnectButton, which BuildTopArea has made.
    RefreshPortChoice(true);

    // 13. F1 runs the help command.
    wxAcceleratorEntry help_key(wxACCEL_NORMAL, WXK_F1, ID_MNU_HELP);
    // The table copies the entry, so the local variable may go out of scope afterwards. The 1 is
    // the number of entries. The key sends the same command id as the Help menu's item, so one
    // handler serves both.
    wxAcceleratorTable accelerators(1, &help_key);
    SetAcceleratorTable(accelerators);
}

// Builds the preset strip first, then the text fields and check boxes from the PAGE_TOP rows of
// control_table, then the active preset and port choosers by hand. The fields are created in the
// loop but placed afterwards by add_field, because the active preset chooser, which has no row in
// the table, stands between them.
void VarnockFrm::BuildTopArea(wxWindow* parent, wxBoxSizer* sizer)
{
    TopPanel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("WxPanel3"));
    auto* top = new wxBoxSizer(wxVERTICAL);

    // Row 1: "Edit Preset:" and the preset strip.
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    EditPresetText = new label_text(TopPanel, ID_EDIT_PRESET_TEXT, wxT("Edit Preset:"), wxDefaultPosition,
                                    wxDefaultSize, 0, wxT("WxStaticText1"));
    row1->Add(EditPresetText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, GAP);
    PresetStripPanel =
        new wxPanel(TopPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("WxPanel4"));
    auto* strip = new wxBoxSizer(wxHORIZONTAL);
    // Maps a preset number to the frame's member for its button. The order must be that of the
    // numbers, since the loop below uses the index also for the id, the label and the window name.
    wxToggleButton* VarnockFrm::*const buttons[NUM_PRESETS] = {
        &VarnockFrm::BTN_PRESET0, &VarnockFrm::BTN_PRESET1, &VarnockFrm::BTN_PRESET2, &VarnockFrm::BTN_PRESET3,
        &VarnockFrm::BTN_PRESET4, &VarnockFrm::BTN_PRESET5, &VarnockFrm::BTN_PRESET6, &VarnockFrm::BTN_PRESET7,
        &VarnockFrm::BTN_PRESET8, &VarnockFrm::BTN_PRESET9,
    };
    for (int p = 0; p < NUM_PRESETS; ++p) {
        // Preset 0 has an id of its own. The others are counted from ID_BTN_PRESET1, so preset 3
        // gets ID_BTN_PRESET1 + 2; those ids must therefore be consecutive.
        const int id = p == 0 ? ID_BTN_PRESET0 : ID_BTN_PRESET1 + p - 1;
        const wxString label = p == 0 ? wxString(wxT("DEFAULT")) : wxString::Format(wxT("%d"), p);
        auto* b = new wxToggleButton(PresetStripPanel, id, label, wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, wxString::Format(wxT("BTN_PRESET%d"), p));
        // Keeps the buttons at 58 by 25 pixels or more, and larger where the font needs it: a best
        // width of 40 becomes 58, a best width of 72 stays 72.
        b->SetMinSize(wxSize(std::max(58, b->GetBestSize().GetWidth()), std::max(25, b->GetBestSize().GetHeight())));
        this->*buttons[p] = b;
        strip->Add(b, 0);
    }
    PresetStripPanel->SetSizer(strip);
    row1->Add(PresetStripPanel, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row1, 0, wxBOTTOM, GAP);

    // Row 2: identification fields | mode check boxes | port chooser and connect button.
    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    // Two columns, captions and controls, with 3 pixels between rows (GAP / 2) and 6 between
    // columns.
    auto* fields = new wxFlexGridSizer(2, GAP / 2, GAP);
    fields->AddGrowableCol(1);
    // Creates the caption, stores it in the frame's member passed by reference and gives the
    // control the same text as its accessible name. The sizer fills its cells from left to right,
    // so the label has to be added before the control.
    auto add_field = [&](wxStaticText*& label_member, int label_id, const char* caption, const char* label_name,
                         wxWindow* control) {
        label_member = new label_text(TopPanel, label_id, wxString::FromUTF8(caption), wxDefaultPosition, wxDefaultSize,
                                      0, wxString::FromUTF8(label_name));
        set_accessible_name(control, label_member->GetLabel());
        fields->Add(label_member, 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(control, 1, wxEXPAND);
    };
    auto* checks = new wxBoxSizer(wxVERTICAL);
    // Takes the PAGE_TOP rows only. Whatever is not a text field is built as a check box, so a top
    // row of another kind would need a branch of its own.
    for (const control_row& r : control_table()) {
        if (r.page != PAGE_TOP) continue;
        if (r.kind == ROW_TEXTCTRL) {
            auto* t = new wxTextCtrl(TopPanel, r.id, wxEmptyString, wxDefaultPosition, wxSize(180, -1), 0,
                                     wxDefaultValidator, wxString::FromUTF8(r.name));
            t->SetMinSize(wxSize(180, -1));
            r.member.assign(*this, t);
            // The control carries the address of its descriptor, by which setting_of finds it
            // later. The address is taken before init_settings_mapping runs in BindControls, so
            // the table's elements must stay where they are. No test for -1 is made: all rows of
            // the top area are bound to a setting.
            t->SetClientData(&settings_mapping[r.setting]);
        } else {
            auto* c = new wxCheckBox(TopPanel, r.id, wxString::FromUTF8(r.caption), wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, wxString::FromUTF8(r.name));
            r.member.assign(*this, c);
            c->SetClientData(&settings_mapping[r.setting]);
            // Check boxes go straight into their column in table order; the text fields wait for
            // add_field, which puts a caption in front of them.
            checks->Add(c, 0, wxBOTTOM, GAP / 2);
        }
    }
    ActivePresetChooser = new wxChoice(TopPanel, ID_ACTIVE_PRESET_CHOOSER, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                       0, wxDefaultValidator, wxT("ActivePresetChooser"));
    // The chooser starts empty and locked; FillPresetChooser supplies its items.
    ActivePresetChooser->Disable();
    // The order of these calls is the order on the screen. The loop above must have run, as it
    // sets mic_label and preset_name. The captions also stand in control_table, where
    // SettingCaption reads them, so a changed text has to be changed in both places.
    add_field(mic_label_text, ID_MIC_LABEL_TEXT, "Microphone label:", "mic_label_text", mic_label);
    add_field(active_preset_text, ID_ACTIVE_PRESET_TEXT, "Active Preset:", "active_preset_text", ActivePresetChooser);
    add_field(preset_name_text, ID_PRESET_NAME_TEXT, "Preset name:", "preset_name_text", preset_name);
    row2->Add(fields, 0, wxRIGHT, 2 * BORDER);
    row2->Add(checks, 0, wxRIGHT, 2 * BORDER);

    auto* port = new wxBoxSizer(wxVERTICAL);
    // The list shown until the session, created at the end of CreateGUIControls, refreshes the
    // ports. The count of 4 in the call below must match the number of entries.
    const wxString initial_ports[] = {wxT("COM1"), wxT("COM2"), wxT("COM3"), wxT("COM4")};
    PortChoice = new wxChoice(TopPanel, ID_PORT_CHOICE, wxDefaultPosition, wxDefaultSize, 4, initial_ports, 0,
                              wxDefaultValidator, wxT("PortChoice"));
    PortChoice->SetSelection(0);
    // Wide enough for "no device found" as well as for the port names.
    {
        // Text is measured with the font of the device context, so that is first set to the
        // control's font. The extra 60 pixels leave room for what the choice draws besides its
        // text.
        wxClientDC dc(PortChoice);
        dc.SetFont(PortChoice->GetFont());
        const int text = dc.GetTextExtent(wxT("no device found")).GetWidth();
        PortChoice->SetMinSize(wxSize(text + 60, -1));
    }
    ConnectButton = new wxToggleButton(TopPanel, ID_CONNECT_BUTTON, wxT("Connect"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, wxT("ConnectButton"));
    {
        // Room for the longest of its labels, so that none is cut.
        wxClientDC dc(ConnectButton);
        // The button's label changes while the program runs. A fixed minimum width, the widest
        // label plus 40 pixels, keeps the layout from depending on the current one. A further
        // label for the button has to be added to the list below.
        dc.SetFont(ConnectButton->GetFont());
        int widest = 0;
        for (const wxChar* label : {wxT("Connect"), wxT("Waiting for device"), wxT("Disconnect"), wxT("Reconnect"),
                                    wxT("Offline mode"), wxT("Busy")})
            widest = std::max(widest, dc.GetTextExtent(label).GetWidth());
        ConnectButton->SetMinSize(wxSize(widest + 40, -1));
    }
    // Only now does PortChoice exist, so the text fields, created earlier with a width of 180 and
    // an open height, get their final height here.
    const int line_height = single_line_height(PortChoice);
    for (wxTextCtrl* field : {mic_label, preset_name}) field->SetMinSize(wxSize(180, line_height));
    port->Add(PortChoice, 0, wxEXPAND | wxBOTTOM, GAP);
    port->Add(ConnectButton, 0, wxEXPAND);
    row2->Add(port, 0);
    top->Add(row2, 0);

    TopPanel->SetSizer(top);
    // Proportion 0: extra height goes to the notebook below, not to the top area.
    sizer->Add(TopPanel, 0, wxALL, BORDER);
}

namespace {

// Indexed by page number, so the order must be that of the PAGE_* constants. The blanks around
// "Record" widen its tab; SettingCaption strips them before it uses the name in a text.
const char* const page_captions[VarnockFrm::NUM_PAGES] = {"User software", "  Record  ", "Encoding", "Playback",
                                                          "Messaging",     "Power",      "Clock",    "QLX"};

}   // namespace

// Finds the first row bound to the setting and makes a readable name from its caption.
// rec_compr_rate gives "Encoding: Data compression rate (kbit/s)", as the two lines of advice
// after it are cut off; mic_label gives "Microphone label" without a page. A setting without a row
// gives an empty string.
wxString VarnockFrm::SettingCaption(int setting)
{
    for (const control_row& r : control_table()) {
        // The test for a negative number matters because unbound rows all hold -1: without it,
        // asking for -1 would return the text of the first of them, a warning on the Record page.
        if (r.setting != setting || setting < 0) continue;
        // The label beside (or above) the control, else its own caption; its
        // first line only, without the closing colon.
        wxString label = wxString::FromUTF8(*r.beside ? r.beside : r.caption).BeforeFirst('\n').Strip(wxString::both);
        if (label.EndsWith(wxT(":"))) label.RemoveLast();
        // Must come before the next line, since PAGE_TOP is -1 and has no entry in page_captions.
        if (r.page == PAGE_TOP) return label;
        return wxString::FromUTF8(page_captions[r.page]).Strip(wxString::both) + wxT(": ") + label;
    }
    return wxString();
}

// Works in three steps. It creates the pages with two empty grids each, then walks control_table
// once and puts each control into its grid, and finally sets the grids on their pages and drops
// the unused ones. It also fills ilm_rows, which PatchControlsForMAC needs. WxNotebook1 and
// PortChoice must exist beforehand.
void VarnockFrm::BuildPages()
{
    const char* const* captions = page_captions;
    // Groups of a page: at most two columns (QLX: one grid).
    wxGridBagSizer* groups[NUM_PAGES][2] = {};
    // The window whose children the controls become. It is the page itself, except for Messaging,
    // where the inner panel takes its place below.
    wxWindow* parents[NUM_PAGES] = {};
    for (int p = 0; p < NUM_PAGES; ++p) {
        Pages[p] = new wxPanel(WxNotebook1, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                               wxString::Format(wxT("WxNoteBookPage%d"), p + 1));
        WxNotebook1->AddPage(Pages[p], wxString::FromUTF8(captions[p]));
        parents[p] = Pages[p];
        // Both grids are made for each page, since the table has not yet been read and it is
        // unknown which pages use the second. The gaps are 6 pixels between rows and 12 between
        // columns.
        groups[p][0] = new wxGridBagSizer(GAP, 2 * GAP);
        groups[p][1] = new wxGridBagSizer(GAP, 2 * GAP);
    }
    // The level rider's grid has rows that are hidden as a whole for most
    // accounts. A grid keeps its row gap and a default height for an empty
    // row, so the room between rows is the bottom border of each cell
    // instead: a hidden row takes its spacing with it.
    groups[PAGE_QLX][0]->SetVGap(0);
    groups[PAGE_QLX][0]->SetEmptyCellSize(wxSize(0, 0));
    int qlx_last_row = 0;
    std::vector<bool> qlx_check_row;   // rows holding a check box
    // A pass of its own ahead of the main one: the room below a row depends on the row after it,
    // so the last row and the rows with check boxes must be known before the first cell is placed.
    for (const control_row& r : control_table()) {
        if (r.page != PAGE_QLX) continue;
        qlx_last_row = std::max(qlx_last_row, r.group);
        // Several controls can share a grid row, and rows need not come in order, so the vector
        // grows only when a row lies beyond its end. New places start as false.
        if (qlx_check_row.size() <= static_cast<size_t>(r.group)) qlx_check_row.resize(r.group + 1, false);
        if (r.kind == ROW_CHECKBOX) qlx_check_row[r.group] = true;
    }
    // Room below a row: a row gap, twice that above a check box, none at the end.
    auto qlx_room_below = [&](int grid_row) {
        // Also keeps the index on the next line inside the vector. If the last row is 5 and only
        // row 3 holds a check box, row 2 gets 12 pixels below it, row 3 gets 6 and row 5 gets 0.
        if (grid_row >= qlx_last_row) return 0;
        return qlx_check_row[grid_row + 1] ? 2 * GAP : GAP;
    };
    const int line_height = single_line_height(PortChoice);
    MessagingPanel = new wxPanel(Pages[PAGE_MESSAGING], wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                 wxT("WxPanel5"));
    parents[PAGE_MESSAGING] = MessagingPanel;

    // The next free grid row of each group. A second group that still stands at 0 after the loop
    // has received nothing and is deleted at the end.
    int next_row[NUM_PAGES][2] = {};
    // Starts at 2 because "WxStaticText1" is the name of the "Edit Preset:" label in the top area.
    // The names follow the table's order, so a new row with a caption shifts the names of the
    // labels after it.
    int label_counter = 2;
    auto new_label = [&](wxWindow* parent, const char* caption) {
        return new label_text(parent, wxID_ANY, wxString::FromUTF8(caption), wxDefaultPosition, wxDefaultSize, 0,
                              wxString::Format(wxT("WxStaticText%d"), label_counter++));
    };
    // Set only by ordinary rows; warnings and level-rider cells leave it alone. A row with
    // F_SAME_LINE must therefore come after an ordinary row of the same page, and cannot be the
    // first in the table.
    wxSizer* last_cell = nullptr;   // control cell of the row before (for F_SAME_LINE)
    wxString last_caption;          // the caption beside it

    for (const control_row& r : control_table()) {
        if (r.page == PAGE_TOP) continue;
        wxWindow* parent = parents[r.page];
        const bool qlx = r.page == PAGE_QLX;
        // On the level-rider page the group is a grid row, not a column of the page, so it must
        // not be used as an index here; that page has the one grid at 0.
        wxGridBagSizer* grid = groups[r.page][qlx ? 0 : r.group];
        // A reference, so that row++ further down advances the counter of this group for the rows
        // to come.
        int& row = next_row[r.page][qlx ? 0 : r.group];
        const wxString name = wxString::FromUTF8(r.name);
        wxWindow* control = nullptr;
        wxTextCtrl* field = nullptr;
        wxStaticText* caption_label = nullptr;
        // Controls without a label of their own (all but check boxes and
        // buttons) and the value field are announced by the caption the
        // window shows beside them.
        const bool own_label = r.kind == ROW_CHECKBOX || r.kind == ROW_BUTTON || r.kind == ROW_LABEL;
        // Sees control and field by reference, so it must be called after both have been created.
        // An empty caption changes nothing.
        auto name_by_caption = [&](const wxString& caption) {
            if (caption.empty()) return;
            if (!own_label) set_accessible_name(control, caption);
            if (field) set_accessible_name(field, caption);
        };

        // Each case creates one window and leaves it in control for the common part after the
        // switch. ROW_WARNING is the exception: it places its two labels itself and goes on to the
        // next row.
        switch (r.kind) {
        case ROW_CHECKBOX: {
            long style = (r.flags & F_MID_RIGHT) ? wxALIGN_RIGHT : 0;
            auto* c = new wxCheckBox(parent, r.id, wxString::FromUTF8(r.caption), wxDefaultPosition, wxDefaultSize,
                                     style, wxDefaultValidator, name);
            if (r.flags & F_MID_RIGHT) c->SetFont(mid_font());
            if (r.flags & F_CHECKED) c->SetValue(true);
            control = c;
            break;
        }
        case ROW_SPINCTRL: {
            // With wrapping, one step up from the hour 23 leads to 0. The minutes have no such
            // flag and stop at 59.
            long style = wxSP_ARROW_KEYS | ((r.flags & F_WRAP) ? wxSP_WRAP : 0);
            // The start value is passed as text and as number, both from r.initial, so the two
            // cannot disagree.
            auto* s = new wxSpinCtrl(parent, r.id, wxString::Format(wxT("%d"), r.initial), wxDefaultPosition,
                                     wxDefaultSize, style, r.minimum, r.maximum, r.initial, name);
            control = s;
            break;
        }
        case ROW_CHOICE: {
            // wxTOKEN_RET_EMPTY_ALL keeps empty items, so positions in the list stay as written:
            // "a||b" would give three items. Without a separator the whole string is one item, as
            // for "---".
            wxArrayString items = wxStringTokenize(items_to_text(r.choices), wxT("|"), wxTOKEN_RET_EMPTY_ALL);
            auto* c = new wxChoice(parent, r.id, wxDefaultPosition, wxDefaultSize, items, 0, wxDefaultValidator, name);
            if (*r.selected) c->SetStringSelection(wxString::FromUTF8(r.selected));
            // Room for every item the choice may be refilled with.
            if (r.setting >= 0) {
                // The widest text is sought among the setting's own choices, where empty places
                // are null and skipped, and among the items from the row. With a widest text of
                // 120 pixels and a best width of 150, the minimum becomes 170, so a later change
                // of the items does not change the layout.
                wxClientDC dc(c);
                dc.SetFont(c->GetFont());
                int widest = 0;
                for (const char* item : setting_rows[r.setting].choices)
                    if (item) widest = std::max(widest, dc.GetTextExtent(wxString::FromUTF8(item)).GetWidth());
                for (const wxString& item : items) widest = std::max(widest, dc.GetTextExtent(item).GetWidth());
                c->SetMinSize(wxSize(std::max(c->GetBestSize().GetWidth(), widest + 50), -1));
            }
            control = c;
            break;
        }
        case ROW_TEXTCTRL:
            control = new wxTextCtrl(parent, r.id, wxEmptyString, wxDefaultPosition, wxSize(200, -1), 0,
                                     wxDefaultValidator, name);
            // The height is fixed to that of a choice, as explained at single_line_height; only
            // the width is specific to this field.
            control->SetMinSize(wxSize(200, line_height));
            break;
        case ROW_SPINBUTTON: {
            auto* s =
                new wxSpinButton(parent, r.id, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS, name);
            // The range is set before the value, so that a start value is judged by the row's own
            // limits and not by the control's default ones. Several ranges here run from -68 to 0.
            s->SetRange(r.minimum, r.maximum);
            s->SetValue(r.initial);
            control = s;
            break;
        }
        case ROW_SLIDER: {
            auto* s = new wxSlider(parent, r.id, r.initial, r.minimum, r.maximum, wxDefaultPosition, wxSize(220, -1),
                                   wxSL_HORIZONTAL, wxDefaultValidator, name);
            control = s;
            break;
        }
        case ROW_WARNING: {
            auto* mark = new label_text(parent, wxID_ANY, wxT("!"), wxDefaultPosition, wxDefaultSize, 0, name);
            mark->SetFont(big_font());
            mark->SetForegroundColour(wxColour(255, 0, 0));
            // The member receives the mark and not the message. It is assigned here because the
            // continue below skips the common assignment after the switch.
            r.member.assign(*this, mark);
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            line->Add(mark, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, GAP);
            line->Add(new_label(parent, r.caption), 0, wxALIGN_CENTER_VERTICAL);
            // Uses the current grid row and then moves on to the next. The line spans both
            // columns, so a long message does not widen the caption column alone.
            grid->Add(line, wxGBPosition(row++, 0), wxGBSpan(1, 2), wxALIGN_CENTER_VERTICAL);
            continue;
        }
        case ROW_BUTTON:
            control = new wxButton(parent, r.id, wxString::FromUTF8(r.caption), wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, name);
            break;
        case ROW_LABEL:
            control =
                new label_text(parent, r.id, wxString::FromUTF8(r.caption), wxDefaultPosition, wxDefaultSize, 0, name);
            break;
        case ROW_DATE:
            // Starts with today's date from the PC's clock.
            control = new wxDatePickerCtrl(parent, r.id, wxDateTime::Now(), wxDefaultPosition, wxDefaultSize,
                                           wxDP_DROPDOWN | wxDP_SHOWCENTURY, wxDefaultValidator, name);
            break;
        }

        // From here on the frame's member points to the control; BindControls and the selections
        // in CreateGUIControls rely on this.
        r.member.assign(*this, control);
        // Unlike in the top area, rows without a setting occur here, and -1 must not be used as an
        // index. Their client data stays unset.
        if (r.setting >= 0) control->SetClientData(&settings_mapping[r.setting]);
        if (r.field_name) {
            // The field is created after its control, so it follows it in the Tab order, though on
            // the ordinary pages it is placed in front of it.
            field = new wxTextCtrl(parent, r.field_id, wxString::FromUTF8(r.field_text), wxDefaultPosition,
                                   wxDefaultSize, wxTE_READONLY, wxDefaultValidator, wxString::FromUTF8(r.field_name));
            // Wide enough for the longest value it shows ("112.96 s", "-Inf dBu"),
            // as high as the other single-line fields.
            wxClientDC dc(field);
            dc.SetFont(field->GetFont());
            field->SetMinSize(wxSize(dc.GetTextExtent(wxT("-100.00 ms")).GetWidth() + 16, line_height));
            r.field_member.assign(*this, field);
        }

        if (qlx) {
            // A cell of the grid: caption above; control and value field beside each other.
            auto* cell = new wxBoxSizer(wxVERTICAL);
            // Check boxes on this page have no text beside them, so caption_label stays null for
            // them. That null goes into ilm_rows, and the code that shows or hides rows tests for
            // it.
            if (*r.beside) {
                caption_label = new_label(parent, r.beside);
                cell->Add(caption_label, 0, wxBOTTOM, GAP / 2);
            }
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            line->Add(control, 0, wxALIGN_CENTER_VERTICAL);
            if (field) line->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, GAP / 2);
            cell->Add(line, 0);
            // A check box has a long text of its own and takes all four columns of the grid; the
            // other controls take one.
            const bool full_width = r.kind == ROW_CHECKBOX;
            const int below = qlx_room_below(r.group);
            // Cells are aligned at the bottom, so the controls of one grid row stand on one line
            // even if a caption above one of them is taller. The border is a number of pixels from
            // qlx_room_below and is left out when that is 0.
            grid->Add(cell, wxGBPosition(r.group, r.column), wxGBSpan(1, full_width ? 4 : 1),
                      wxALIGN_BOTTOM | (below ? wxBOTTOM : 0), below);
            // Rows marked hidden are hidden by the layout pass, after the page
            // has taken the room they need.
            ilm_rows.push_back(T_ILM_ROW{r.setting, caption_label, control, field});
            // The name is taken over from the label, so the spoken caption is the same text as the
            // visible one.
            if (caption_label) name_by_caption(caption_label->GetLabel());
            continue;
        }

        if (r.flags & F_SAME_LINE) {
            // Part of the row before: its caption names this control too.
            last_cell->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, GAP);
            name_by_caption(last_caption);
            continue;
        }
        auto* cell = new wxBoxSizer(wxHORIZONTAL);
        // On the ordinary pages the value field stands to the left of its spin button, while the
        // level-rider cells have it on the right.
        if (field) cell->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, GAP / 2);
        cell->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        last_cell = cell;
        // Cleared first, so that a joined control does not take over the caption of some earlier
        // row when the row it joins has none.
        last_caption.clear();
        if (*r.beside) {
            caption_label = new_label(parent, r.beside);
            last_caption = caption_label->GetLabel();
            name_by_caption(last_caption);
            // The one caption of the pages that the frame keeps in a member of its own; the others
            // are reached through their parent only.
            if (r.id == ID_PM_PREFERED_POWER_SOURCE) pm_prefered_power_source_text = caption_label;
            // Both cells use the same row, and only the second call moves the counter on, so the
            // caption has to be added first.
            grid->Add(caption_label, wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
            grid->Add(cell, wxGBPosition(row++, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        } else {
            // Without a caption the control starts in the first column and spans both, which keeps
            // a wide check box from stretching the control column.
            grid->Add(cell, wxGBPosition(row++, 0), wxGBSpan(1, 2), wxALIGN_CENTER_VERTICAL);
        }
    }

    // Put the groups on their pages.
    for (int p = 0; p < NUM_PAGES; ++p) {
        auto* page_sizer = new wxBoxSizer(wxHORIZONTAL);
        page_sizer->Add(groups[p][0], 0, wxALL, BORDER);
        // Of the pages, User software and Record have rows in group 1. The line between the two
        // columns is drawn on Record only.
        if (next_row[p][1] > 0) {
            if (p == PAGE_RECORD) {
                RecordDivider = new wxStaticLine(Pages[p], wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL,
                                                 wxT("WxStaticLine1"));
                page_sizer->Add(RecordDivider, 0, wxEXPAND | wxTOP | wxBOTTOM, BORDER);
            }
            page_sizer->Add(groups[p][1], 0, wxALL, BORDER);
        } else {
            // A sizer that was not added to another one or set on a window has no owner, so it is
            // deleted here.
            delete groups[p][1];
        }
        // A sizer has to be set on the window that is the parent of its controls, which is the
        // inner panel here. The page then gets a sizer of its own that holds only that panel.
        if (p == PAGE_MESSAGING) {
            MessagingPanel->SetSizer(page_sizer);
            auto* outer = new wxBoxSizer(wxVERTICAL);
            outer->Add(MessagingPanel, 0, wxTOP, BORDER);
            Pages[p]->SetSizer(outer);
        } else {
            Pages[p]->SetSizer(page_sizer);
        }
    }
}

void VarnockFrm::BuildMenus()
{
    WxMenuBar1 = new wxMenuBar();
    // The menus are reached by MENU_POS_* number, in the filling loop as well as in the members
    // set below.
    wxMenu* menus[6];
    for (wxMenu*& m : menus) m = new wxMenu();
    FileMenu = menus[MENU_POS_FILE];
    PresetMenu = menus[MENU_POS_PRESET];
    DeviceMenu = menus[MENU_POS_DEVICE];
    AdministrationMenu = menus[MENU_POS_ADMINISTRATION];
    ServiceMenu = menus[MENU_POS_SERVICE];
    HelpMenu = menus[MENU_POS_HELP];

    // The submenu is filled and attached to the Service menu ahead of the loop over menu_items;
    // items appended later come below it.
    MicSettingsMenu = new wxMenu();
    for (const T_MIC_TYPE& type : mic_type_table)
        MicSettingsMenu->Append(type.menu_id, wxString::FromUTF8(type.menu_label));
    // The submenu item carries the id 1030.
    ServiceMenu->Append(wxMenuItem::New(ServiceMenu, ID_MNU_MIC_SETTINGS, wxT("Microphone settings"), wxEmptyString,
                                        wxITEM_NORMAL, MicSettingsMenu));

    for (const menu_item_row& item : menu_items) {
        // The separator is appended just before its item, so the order of menu_items within one
        // menu is the order on the screen.
        if (item.separator_before) menus[item.menu]->AppendSeparator();
        // Uses the same function that builds the label with a reason for a locked item, so the two
        // forms of a label cannot drift apart.
        menus[item.menu]->Append(item.id, MenuItemLabel(item.id, permission_verdict{}), wxEmptyString,
                                 item.check ? wxITEM_CHECK : wxITEM_NORMAL);
    }
    // An item can be checked only after it has been appended as a check item, so this follows the
    // loop.
    FileMenu->Check(ID_MNU_OFFLINE_MODE, false);
    PresetMenu->Check(ID_MNU_ENABLE_PRESETS, false);
    PresetMenu->Check(ID_MNU_VERIFY_AFTER_SEND, get_verify_after_send());

    // Menus and titles are paired by index. The menu bar owns the menus once they are appended,
    // and the frame owns the bar, so nothing is deleted here.
    for (int m = 0; m < 6; ++m) WxMenuBar1->Append(menus[m], wxString::FromUTF8(menu_titles[m]));
    SetMenuBar(WxMenuBar1);
}

// Puts a label together from its parts. If the item "Load settings from device" is not allowed for
// the reason "No device", the result is "Load settings from device  (no device)" followed by a tab
// and "Ctrl+R"; if it is allowed, the part in brackets is missing. An id that is not in menu_items
// gives an empty string.
wxString VarnockFrm::MenuItemLabel(int id, const permission_verdict& verdict)
{
    for (const menu_item_row& item : menu_items) {
        if (item.id != id) continue;
        wxString label = wxString::FromUTF8(item.label);
        // An item that is not allowed must come with a reason pointer that is not null, as its
        // first character is read. The test for an empty text also protects the access to
        // reason[0] below.
        if (!verdict.allowed && *verdict.reason) {
            wxString reason = wxString::FromUTF8(verdict.reason);
            // Only the first letter changes, so names and abbreviations later in the reason keep
            // their capitals.
            reason[0] = wxTolower(reason[0]);
            label += wxT("  (") + reason + wxT(")");
        }
        // Comes last because wxWidgets takes what follows the tab as the shortcut; a reason added
        // behind it would spoil the key.
        if (*item.shortcut) label += wxT("\t") + wxString::FromUTF8(item.shortcut);
        return label;
    }
    return wxString();
}

// The frame is passed twice, the first time as the parent window. As children of the frame the
// dialogs turn up in its list of children, which is why PatchControlsForMAC leaves out top-level
// windows.
void VarnockFrm::CreateDialogs()
{
    // Each dialog sets its own caption and style; all are kept hidden until needed.
    MicSettingsDlg = new MicSettings(this, this);
    MicSettingsDlg->Hide();
    AuthDlg = new AuthDialog(this, this);
    AuthDlg->Hide();
    FirmwareUpdate = new FirmwareUpdateDlg(this, this);
    FirmwareUpdate->Hide();
    SerialNo = new SerialNoDlg(this, this);
    SerialNo->Hide();
    Testresults = new TestresultsDlg(this, this);
    Testresults->Hide();
    ServiceNotes = new ServiceNotesDlg(this, this);
    ServiceNotes->Hide();
    CreateUser = new CreateUserDlg(this, this);
    CreateUser->Hide();
    DevInfo = new DevInfoDialog(this, this);
    DevInfo->Hide();
}

// Needs the frame's sizer and the filled ilm_rows, so it comes after BuildPages. The pass with a
// window notes which level-rider rows are visible, shows them all, measures and lays out, and then
// puts the visibility back as it was.
void VarnockFrm::PatchControlsForMAC(wxWindow* parent)
{
    // The sizers adapt every control to the desktop's metrics; what is left
    // is to give the window the size its content needs and to centre it.
    // GTK gives a control its own font only once the control is realised, so
    // the pass runs twice: without a window at the end of building the
    // controls (every control gets a size and a place before the window is
    // shown), and with the frame once it is shown, for the final sizes.
    if (!parent) {
        // Done while all rows are still visible, so the window's minimum size includes the expert
        // rows; hiding them first would make it too small for them.
        GetSizer()->SetSizeHints(this);   // also fits the frame to its content
        Centre(wxBOTH);
        // The expert rows of the level rider start hidden.
        for (const control_row& r : control_table()) {
            if (!(r.flags & F_HIDDEN)) continue;
            // Table rows and created controls are matched by the setting's number. A null caption
            // or value field means that the row has none, as with the check boxes.
            for (const T_ILM_ROW& row : ilm_rows) {
                if (row.setting != r.setting) continue;
                if (row.caption) row.caption->Hide();
                row.control->Hide();
                if (row.value_field) row.value_field->Hide();
            }
        }
        return;
    }

    // Every row of the level rider takes part, so that the page keeps the
    // room the expert rows need when a privileged account shows them.
    std::vector<bool> was_shown;
    for (const T_ILM_ROW& row : ilm_rows) {
        // The control stands for its whole row: caption and value field are shown and hidden
        // together with it. Entry i belongs to ilm_rows[i], so that list must not change before
        // the states are restored below.
        was_shown.push_back(row.control->IsShown());
        if (row.caption) row.caption->Show();
        row.control->Show();
        if (row.value_field) row.value_field->Show();
    }
    // Measured again: the containers, whose sizes follow from their content,
    // the controls with a font of their own and the date picker, whose inner
    // field is an entry like the others. Every other control reported its
    // final size when it was made (single-line fields have a fixed height);
    // asking GTK again for all of them would only cost time.
    const int entry_height = single_line_height(PortChoice);
    // Kept in a std::function because it calls itself for the children; a plain lambda could not
    // name itself.
    std::function<void(wxWindow*)> remeasure_all = [&](wxWindow* w) {
        w->InvalidateBestSize();
        if (auto* text = dynamic_cast<wxTextCtrl*>(w)) {
            if (!text->IsMultiLine()) {
                // A width that was set on purpose is kept, otherwise the best width is taken: a
                // minimum of 180 stays 180, while an unset one of -1 with a best width of 95 gives
                // 95. Only the height is forced to that of the other entries.
                const int width =
                    text->GetMinSize().GetWidth() > 0 ? text->GetMinSize().GetWidth() : text->GetBestSize().GetWidth();
                text->SetMinSize(wxSize(width, entry_height));
            }
        }
        for (wxWindow* child : w->GetChildren())
            if (!child->IsTopLevel()) remeasure_all(child);
    };
    // Must name every control that gets a font of its own in BuildPages: the three marks in the
    // big font and the messaging check box in the mid font. Others would keep their old
    // measurements.
    const wxWindow* const own_font[] = {Exclamation1, Exclamation2, Exclamation3, messaging_enabled};
    std::function<void(wxWindow*)> invalidate = [&](wxWindow* w) {
        // Tested first, because the picker's inner windows need measuring as well and the general
        // branch would not descend into it.
        if (dynamic_cast<wxDatePickerCtrl*>(w)) {
            remeasure_all(w);
            return;
        }
        // A notebook manages its pages without a sizer, so it is recognised by type; the frame is
        // named to make sure that the walk gets past the first step.
        const bool container = w->GetSizer() || dynamic_cast<wxNotebook*>(w) || w == this;
        if (container || std::find(std::begin(own_font), std::end(own_font), w) != std::end(own_font))
            w->InvalidateBestSize();
        // Other controls end the walk here, which is what keeps the pass short.
        if (!container) return;
        for (wxWindow* child : w->GetChildren())
            if (!child->IsTopLevel()) invalidate(child);
    };
    invalidate(parent);
    // Only a pass over the whole frame may change the window's size and place. For any other
    // parent the content is arranged anew within the room it has.
    if (parent == this) {
        GetSizer()->SetSizeHints(this);   // also fits the frame to its content
        Centre(wxBOTH);
        // Pages whose size did not change get no size event: lay them out here.
        TopPanel->Layout();
        PresetStripPanel->Layout();
        MessagingPanel->Layout();
        for (wxPanel* page : Pages) page->Layout();
    } else {
        parent->Layout();
    }
    // Walks the list in the order in which the states were saved, so each row gets back its own.
    for (size_t i = 0; i < ilm_rows.size(); ++i) {
        const T_ILM_ROW& row = ilm_rows[i];
        if (row.caption) row.caption->Show(was_shown[i]);
        row.control->Show(was_shown[i]);
        if (row.value_field) row.value_field->Show(was_shown[i]);
    }
    // Needed after the visibility is restored: without it the remaining rows would keep the places
    // they had while all rows were shown.
    Pages[PAGE_QLX]->Layout();
}

// Connects the finished controls with the settings. It resolves the *_order lists into lists of
// controls, sets up the descriptors, and then binds one handler per control and registers the
// control with its setting. It expects all controls to exist and should run once, as the typed
// lists are only appended to.
void VarnockFrm::BindControls()
{
    // The six typed lists and the preset buttons.
    wxToggleButton* const buttons[NUM_PRESETS] = {BTN_PRESET0, BTN_PRESET1, BTN_PRESET2, BTN_PRESET3, BTN_PRESET4,
                                                  BTN_PRESET5, BTN_PRESET6, BTN_PRESET7, BTN_PRESET8, BTN_PRESET9};
    preset_button_list.clear();
    // unique_ptr owns the small record, not the button in it, which belongs to its parent window.
    // The position in the list equals the preset number.
    for (int p = 0; p < NUM_PRESETS; ++p)
        preset_button_list.push_back(std::unique_ptr<T_PRESET_BTN>(new T_PRESET_BTN{p, buttons[p]}));
    for (auto m : spin_ctrl_order) spin_ctrl_list.push_back(this->*m);
    for (auto m : spin_button_order) spin_button_list.push_back(this->*m);
    for (auto m : check_box_order) check_box_list.push_back(this->*m);
    for (auto m : choice_order) choice_list.push_back(this->*m);
    for (auto m : text_ctrl_order) text_ctrl_list.push_back(this->*m);
    for (auto m : slider_order) slider_list.push_back(this->*m);

    // The settings table; then each descriptor learns its control.
    init_settings_mapping();
    // Each control was given its descriptor when it was built.
    auto tie = [](wxWindow* control, int kind) {
        // The descriptor comes from the client data set in BuildTopArea or BuildPages. Its index
        // is read here, so the ties have to follow init_settings_mapping.
        T_SETTING_TYPES* d = setting_of(control);
        wxASSERT(d != nullptr);
        bind_setting_control(control, d->index, kind);
    };
    // These events travel up from the control to the frame, so the frame can bind them. The id
    // limits each binding to one control; the hour and minute fields, which are not in the list,
    // do not reach MapSpinEvent this way.
    for (wxSpinCtrl* c : spin_ctrl_list) {
        Bind(wxEVT_SPINCTRL, &VarnockFrm::MapSpinEvent, this, c->GetId());
        tie(c, CONTROL_KIND_SPINCTRL);
    }
    // Spin buttons send another event type than spin controls, but both lead to the same handler.
    for (wxSpinButton* c : spin_button_list) {
        Bind(wxEVT_SPIN, &VarnockFrm::MapSpinEvent, this, c->GetId());
        tie(c, CONTROL_KIND_SPINBUTTON);
    }
    // wxEVT_SLIDER arrives with each change of the position, also while the user is still
    // dragging, so the handler runs many times for one movement.
    for (wxSlider* c : slider_list) {
        Bind(wxEVT_SLIDER, &VarnockFrm::MapCommandEvent, this, c->GetId());
        tie(c, CONTROL_KIND_SLIDER);
    }
    for (wxCheckBox* c : check_box_list) {
        Bind(wxEVT_CHECKBOX, &VarnockFrm::MapCommandEvent, this, c->GetId());
        tie(c, CONTROL_KIND_CHECKBOX);
    }
    for (wxChoice* c : choice_list) {
        Bind(wxEVT_CHOICE, &VarnockFrm::MapCommandEvent, this, c->GetId());
        tie(c, CONTROL_KIND_CHOICE);
    }
    // wxEVT_TEXT is sent for each keystroke and also when the program calls SetValue on the field.
    // Code that must fill a field without calling the handler can use ChangeValue, which sends no
    // event.
    for (wxTextCtrl* c : text_ctrl_list) {
        Bind(wxEVT_TEXT, &VarnockFrm::MapCommandEvent, this, c->GetId());
        tie(c, CONTROL_KIND_TEXTCTRL);
    }
}

T_SETTING_TYPES* VarnockFrm::setting_of(const wxWindow* control)
{
    // The leading :: selects the free function of the same name; without it the method would call
    // itself without end.
    return ::setting_of(control);
}

// Rebuilds the list either in full or with the first two entries only, and keeps the selection as
// far as the new list allows. The position in the list is the preset number, with DEFAULT at 0.
void VarnockFrm::FillPresetChooser(bool all)
{
    // Read before Clear(), which also drops the selection.
    const int selected = ActivePresetChooser->GetSelection();
    wxArrayString items;
    items.Add(wxT("DEFAULT"));
    items.Add(wxT("PRESET 1"));
    if (all)
        for (int p = 2; p < NUM_PRESETS; ++p) items.Add(wxString::Format(wxT("PRESET %d"), p));
    ActivePresetChooser->Clear();
    ActivePresetChooser->Append(items);
    // With the short list only 0 and 1 exist: a former selection of 4 becomes 1, while 0 stays 0.
    // If nothing was selected, the value is -1, which is below 2 and leaves the chooser without a
    // selection again.
    if (all || selected < 2)
        ActivePresetChooser->SetSelection(selected);
    else
        ActivePresetChooser->SetSelection(1);
}

void VarnockFrm::RefreshPortChoice(bool force)
{
    // The session holds the port chooser it was given in CreateGUIControls, so it does the work.
    // The method may be called only after the session has been created.
    session->refresh_ports(force);
}

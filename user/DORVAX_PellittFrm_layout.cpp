// Construction of the main window's controls: the status group (top left),
// the preset profile below it, the connection (top right) and the level
// settings below that, with the level meter and its scale. The controls come
// from one table that also places them in their panel's grid; the toolkit's
// sizers give every control the room it needs at the desktop's font.
#include "DORVAX_PellittFrm.h"

#include <wx/accel.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <functional>

#include "LevelMeterPanel.h"
#include "PowerMeter.h"
#include "common/FontProvider.h"
#include "common/accessible_name.h"
#include "common/device_session.h"
#include "common/dialog_layout.h"
#include "common/label_text.h"
#include "common/program_version.h"
#include "common/read_only_field.h"
#include "common/setting_binder.h"
#include "common/window_member_slot.h"
#include "settings/settings_rules.h"

#include "pictures/Battery0.xpm"
#include "pictures/Kugel.xpm"
#include "pictures/Memory.xpm"
#include "pictures/MuteHead.xpm"
#include "pictures/Niere.xpm"
#include "pictures/NoBattery.xpm"
#include "pictures/Superniere.xpm"

namespace {

using F = DORVAX_PellittFrm;

// ---- The control table -----------------------------------------------------------

// Where a member pointer of the window receives the control it names.
using member_slot = window_member_slot<F>;

enum row_kind {
    ROW_CHECKBOX = CONTROL_KIND_CHECKBOX,
    ROW_CHOICE = CONTROL_KIND_CHOICE,
    ROW_TEXTCTRL = CONTROL_KIND_TEXTCTRL,
    ROW_SLIDER = CONTROL_KIND_SLIDER,
    ROW_LABEL = 100,
    ROW_BUTTON,
    ROW_BITMAP,
};

enum row_flags {
    F_BIG = 1,        // big font
    F_MID = 2,        // mid font
    F_READONLY = 4,   // read-only text field
    F_RIGHT = 8,      // placed at the right of its cell
    F_LEFT = 16,      // placed at the left of its cell (default: centred)
    F_BOTTOM = 32,    // placed at the bottom of its cell
    F_NEVER_ENABLED = 64,
    F_LOOSE = 128,         // not in the grid: laid over another control (PlaceOverlays)
    F_FIRST_ITEM = 256,    // choice: the first item selected
    F_EXPAND = 512,        // fills its cell
    F_KEEP_SPACE = 1024,   // the grid keeps its room while it is hidden
};

enum panel_index { PANEL_STATUS, PANEL_PRESET, PANEL_LEVEL, PANEL_CONNECTION };

// Design width of the choices and text fields.
enum { FIELD_WIDTH = 145 };

struct control_row {
    int panel = PANEL_STATUS;
    int kind = ROW_LABEL;
    int id = wxID_ANY;
    const char* name = "";
    const char* text = "";   // label, or '|'-separated items of a choice
    int setting = -1;        // bound setting
    int row = 0, col = 0, rowspan = 1, colspan = 1;
    unsigned flags = 0;
    const char* widest = nullptr;   // the widest text a changing label shows (its room is kept)
    int minimum = 0, maximum = 0, initial = 0;
    const char* const* picture = nullptr;
    wxSize size = wxDefaultSize;   // fixed size of a picture
    member_slot member;

    control_row& span(int rows, int cols)
    {
        rowspan = rows;
        colspan = cols;
        return *this;
    }
    control_row& with(unsigned f)
    {
        flags |= f;
        return *this;
    }
    control_row& room(const char* text_)
    {
        widest = text_;
        return *this;
    }
};

control_row make(int panel, int kind, int id, const char* name, const char* text, int row, int col, member_slot member)
{
    control_row r;
    r.panel = panel;
    r.kind = kind;
    r.id = id;
    r.name = name;
    r.text = text;
    r.row = row;
    r.col = col;
    r.member = std::move(member);
    return r;
}

control_row label(int panel, int id, const char* name, const char* text, int row, int col, member_slot member = {})
{
    return make(panel, ROW_LABEL, id, name, text, row, col, std::move(member));
}

// The caption over a field of the preset profile.
control_row caption(int id, const char* name, const char* text, int row, int col)
{
    return label(PANEL_PRESET, id, name, text, row, col).with(F_LEFT | F_BOTTOM);
}

control_row bound(int panel, int kind, int id, const char* name, const char* text, int setting, int row, int col,
                  member_slot member)
{
    control_row r = make(panel, kind, id, name, text, row, col, std::move(member));
    r.setting = setting;
    return r;
}

control_row slider(int id, const char* name, int setting, int minimum, int maximum, int initial, int col,
                   member_slot member)
{
    control_row r = bound(PANEL_LEVEL, ROW_SLIDER, id, name, "", setting, 3, col, std::move(member));
    r.minimum = minimum;
    r.maximum = maximum;
    r.initial = initial;
    return r.with(F_EXPAND);
}

control_row picture(int id, const char* const* xpm, wxSize size, int row, int col, member_slot member)
{
    control_row r = make(PANEL_STATUS, ROW_BITMAP, id, "staticBitmap", "", row, col, std::move(member));
    r.picture = xpm;
    r.size = size;
    return r.with(F_KEEP_SPACE);
}

// Every control but the preset buttons, the overlay pictures and the level
// scale, panel by panel in the order the user reads them. Rows and columns
// are cells of the panel's grid.
const std::vector<control_row>& control_table()
{
    static const std::vector<control_row> rows = {
        // "Device Status": percentages over the pictures over the captions;
        // the fourth column holds the recording time and the head.
        label(PANEL_STATUS, F::ID_RECORD_TIME_LABEL, "RecordTimeLabel", "Recording time left:", 0, 3,
              &F::RecordTimeLabel)
            .span(1, 2),
        label(PANEL_STATUS, F::ID_ACCU_POWER_LABEL, "AccuPowerLabel", "0 %", 1, 0, &F::AccuPowerLabel)
            .with(F_BIG | F_BOTTOM)
            .room("100 %"),
        label(PANEL_STATUS, F::ID_BATTERY_POWER_LABEL, "BatteryPowerLabel", "0 %", 1, 1, &F::BatteryPowerLabel)
            .with(F_BIG | F_BOTTOM)
            .room("100 %"),
        label(PANEL_STATUS, F::ID_MEMORY_METER_LABEL, "MemoryMeterLabel", "0 %", 1, 2, &F::MemoryMeterLabel)
            .with(F_BIG | F_BOTTOM)
            .room("100 %"),
        label(PANEL_STATUS, F::ID_RECORD_TIME_LEFT, "RecordTimeLeft", "00h00m", 1, 3, &F::RecordTimeLeft)
            .span(1, 2)
            .with(F_BIG)
            .room("000h00m"),
        label(PANEL_STATUS, F::ID_MEMORY_FREE_TEXT, "MemoryFreeText", "free memory", 2, 3, &F::MemoryFreeText)
            .span(1, 2)
            .room("000000 of 000000 MB free"),
        picture(F::ID_ACCU_BITMAP, Battery0_xpm, wxSize(62, 99), 3, 0, &F::AccuBitmap),
        picture(F::ID_BATTERY_BITMAP, Battery0_xpm, wxSize(62, 99), 3, 1, &F::BatteryBitmap),
        picture(F::ID_MEMORY_BITMAP, Memory_xpm, wxSize(74, 99), 3, 2, &F::MemoryBitmap),
        picture(F::ID_HEAD_BITMAP, nullptr, wxSize(100, 100), 3, 3, &F::HeadBitmap).span(1, 2),
        label(PANEL_STATUS, F::ID_TOTAL_POWER_LABEL, "TotalPowerLabel", "INTERNAL", 4, 0, &F::TotalPowerLabel),
        label(PANEL_STATUS, F::ID_BATTERY_CAPTION, "WxStaticText1", "BATTERY", 4, 1, &F::BatteryCaption),
        label(PANEL_STATUS, F::ID_MEMORY_LABEL, "MemoryLabel", "MEMORY FREE", 4, 2, &F::MemoryLabel),
        label(PANEL_STATUS, F::ID_HEAD_CAPTION, "WxStaticText9", "HEAD:", 4, 3, &F::HeadCaption).with(F_RIGHT),
        label(PANEL_STATUS, F::ID_MIC_TYPE_LABEL, "MicTypeLabel", "none", 4, 4, &F::MicTypeLabel)
            .with(F_LEFT)
            .room("PREMIUM"),
        label(PANEL_STATUS, F::ID_NO_MIC_TEXT, "NoMicText", "No Mic Head", 3, 3, &F::NoMicText).with(F_MID | F_LOOSE),

        // "Preset Profile": three columns of captioned fields, the check
        // boxes and the metadata button, the preset buttons below.
        caption(F::ID_POWER_SOURCE_TEXT, "WxStaticText4", "Preferred power source", 0, 0),
        caption(F::ID_SAMPLE_RATE_TEXT, "WxStaticText6", "Sample rate", 0, 1),
        caption(F::ID_MIC_LABEL_TEXT, "WxStaticText5", "Microphone label", 0, 2),
        bound(PANEL_PRESET, ROW_CHOICE, F::ID_POWER_SOURCE, "pm_prefered_power_source", "battery|internal",
              pm_prefered_power_source, 1, 0, &F::pm_prefered_power_source),
        make(PANEL_PRESET, ROW_CHOICE, F::ID_POWER_SOURCE_SECOND, "pm_prefered_power_source", "battery|internal", 1, 0,
             &F::pm_prefered_power_source_second)
            .with(F_NEVER_ENABLED | F_FIRST_ITEM),
        bound(PANEL_PRESET, ROW_CHOICE, F::ID_REC_SAMPLE_RATE, "rec_sample_rate", "48000", rec_sample_rate, 1, 1,
              &F::rec_sample_rate),
        bound(PANEL_PRESET, ROW_TEXTCTRL, F::ID_MIC_LABEL, "mic_label", "", mic_label, 1, 2, &F::mic_label)
            .with(F_READONLY),
        caption(F::ID_OUTPUT_TEXT, "WxStaticText8", "Output", 2, 0),
        caption(F::ID_RECORD_FORMAT_TEXT, "WxStaticText7", "Record format", 2, 1),
        caption(F::ID_PRESET_NAME_TEXT, "WxStaticText12", "Preset Name", 2, 2),
        bound(PANEL_PRESET, ROW_CHOICE, F::ID_OUTPUT_CHOOSER, "output_chooser", "Headphone|Lineout|Lineout (balanced)",
              play_output_selection, 3, 0, &F::output_chooser),
        bound(PANEL_PRESET, ROW_CHOICE, F::ID_REC_FORMAT_CHOOSER, "rec_format_chooser", "WAV|BWF|MP2", rec_file_format,
              3, 1, &F::rec_format_chooser),
        bound(PANEL_PRESET, ROW_TEXTCTRL, F::ID_PRESET_NAME, "preset_name", "", preset_name, 3, 2, &F::preset_name)
            .with(F_READONLY),
        bound(PANEL_PRESET, ROW_CHECKBOX, F::ID_MESSAGING_CHOOSER, "messaging_chooser", "Enable messaging",
              mess_enabled, 4, 0, &F::messaging_chooser)
            .with(F_LEFT | F_BOTTOM),
        caption(F::ID_BITRATE_TEXT, "WxStaticText11", "Compression bitrate (mono)", 4, 1),
        caption(F::ID_PREFIX_TEXT, "WxStaticText10", "Filename prefix", 4, 2),
        label(PANEL_PRESET, F::ID_LINEOUT_NOTE_TEXT, "WxStaticText13", "(always disabled for Lineout)", 5, 0)
            .with(F_LEFT),
        bound(PANEL_PRESET, ROW_CHOICE, F::ID_BITRATE_CHOOSER, "bitrate_chooser", "192|160|128", rec_bitrate, 5, 1,
              &F::bitrate_chooser),
        bound(PANEL_PRESET, ROW_TEXTCTRL, F::ID_PREFIX_NAME, "prefix_name", "", rec_filename_prefix, 5, 2,
              &F::prefix_name),
        caption(F::ID_TIMESTAMP_TEXT, "WxStaticText14", "Timestamp suffix", 6, 2),
        bound(PANEL_PRESET, ROW_CHECKBOX, F::ID_ILM_LI_ENABLE, "ilm_li_enable", "Enable QLX limiter", li_enable, 7, 0,
              &F::ilm_li_enable)
            .with(F_LEFT),
        make(PANEL_PRESET, ROW_BUTTON, F::ID_META_DATA_BTN, "MetaDataBtn", "BWF Metadata", 7, 1, &F::MetaDataBtn)
            .with(F_EXPAND),
        bound(PANEL_PRESET, ROW_CHOICE, F::ID_REC_DATE_NAME, "RecDateName", "none|date only|time only|date and time",
              combine_date_prefix, 7, 2, &F::RecDateName),
        bound(PANEL_PRESET, ROW_CHECKBOX, F::ID_ILM_ROI_ENABLE, "ilm_roi_enable", "Enable QLX autoleveling", roi_enable,
              8, 0, &F::ilm_roi_enable)
            .with(F_LEFT),
        bound(PANEL_PRESET, ROW_CHECKBOX, F::ID_REC_STEREO_FILE, "RecStereoFile", "Write stereo file", rec_file_stereo,
              8, 1, &F::RecStereoFile)
            .with(F_LEFT),

        // "Level Settings": the device clock, then the meter and the four
        // sliders with their values above and captions below.
        label(PANEL_LEVEL, F::ID_DEVICE_TIME_CAPTION, "WxStaticText17", "Device time:", 0, 1).span(1, 2).with(F_RIGHT),
        label(PANEL_LEVEL, F::ID_TIME_TEXT, "TimeText", "12:00:00", 0, 3, &F::TimeText)
            .span(1, 2)
            .with(F_BIG | F_LEFT)
            .room("00:00:00"),
        make(PANEL_LEVEL, ROW_BUTTON, F::ID_SET_DATE_TIME_BUTTON, "SetDateTimeButton", "Set to host time", 1, 1,
             &F::SetDateTimeButton)
            .span(1, 2)
            .with(F_RIGHT),
        label(PANEL_LEVEL, F::ID_DATE_TEXT, "DateText", "2010/04/01", 1, 3, &F::DateText)
            .span(1, 2)
            .with(F_MID | F_LEFT)
            .room("0000/00/00"),
        label(PANEL_LEVEL, F::ID_MIC_GAIN_TEXT, "MicGainText", "0dB", 2, 1, &F::MicGainText).room("-00dB"),
        label(PANEL_LEVEL, F::ID_LINE_LEVEL_TEXT, "LineLevelText", "0dB", 2, 2, &F::LineLevelText).room("-00dB"),
        label(PANEL_LEVEL, F::ID_HP_LEVEL_TEXT, "HPLevelText", "0dB", 2, 3, &F::HPLevelText).room("-Inf dB"),
        label(PANEL_LEVEL, F::ID_LINEOUT_LEVEL_TEXT, "LineOutLevelText", "0dBu", 2, 4, &F::LineOutLevelText)
            .room("-Inf dBu"),
        slider(F::ID_MIC_LEVEL, "MicLevel", rec_mic_level, 0, 60, 18, 1, &F::MicLevel),
        slider(F::ID_LINE_LEVEL, "LineLevel", rec_line_level, -15, 30, 0, 2, &F::LineLevel),
        slider(F::ID_HP_LEVEL, "HPLevel", play_headset_level, -68, 0, 0, 3, &F::HPLevel),
        slider(F::ID_LINEOUT_LEVEL, "LineOutLevel", play_lineout_level, -68, 0, 0, 4, &F::LineOutLevel),
        label(PANEL_LEVEL, F::ID_MIC_LINE_LABEL, "MicLineLabel", "  Mic\nLevel", 4, 0, &F::MicLineLabel),
        label(PANEL_LEVEL, F::ID_GAIN_TEXT, "GainText", " Mic\nGain", 4, 1),
        label(PANEL_LEVEL, F::ID_LINE_GAIN_CAPTION, "WxStaticText3", "Line\nGain", 4, 2),
        label(PANEL_LEVEL, F::ID_HEADPHONE_LEVEL_LABEL, "HeadphoneLevelLabel", "  HP\nLevel", 4, 3),
        label(PANEL_LEVEL, F::ID_LINEOUT_CAPTION, "WxStaticText18", "Lineout\n  Level", 4, 4),
    };
    return rows;
}

// The level scale: each label stands with its vertical centre at the mark
// of its level. "OVER" sits a label height above "0dBFS" and is never shown.
struct scale_row {
    const char* text;
    const char* name;
    int id;
    float level;
    bool over;
};
const scale_row scale_table[] = {
    {"OVER", "OverText", F::ID_OVER_TEXT, 0.0f, true},
    {"0dBFS", "ZeroDBText", F::ID_ZERO_DB_TEXT, 0.0f, false},
    {"-3dB", "M3DBText", wxID_ANY, -3.0f, false},
    {"-6dB", "M6DBText", wxID_ANY, -6.0f, false},
    {"-9dB", "M9DBText", wxID_ANY, -9.0f, false},
    {"-12dB", "M12DBText", wxID_ANY, -12.0f, false},
    {"-15dB", "M15DBText", wxID_ANY, -15.0f, false},
    {"-20dB", "WxStaticText19", F::ID_M20DB_TEXT, -20.0f, false},
    {"-30dB", "WxStaticText20", F::ID_M30DB_TEXT, -30.0f, false},
    {"-40dB", "WxStaticText21", F::ID_M40DB_TEXT, -40.0f, false},
    {"-60dB", "WxStaticText2", F::ID_M60DB_TEXT, -60.0f, false},
};

// The pictures laid over a placeholder of the status group.
struct overlay_row {
    const char* const* picture;
    wxStaticBitmap* F::*over;
    OverlayBitmap* F::*member;
};
const overlay_row overlay_table[] = {
    {NoBattery_xpm, &F::AccuBitmap, &F::NoBatteryBitmap}, {MuteHead_xpm, &F::HeadBitmap, &F::MuteHeadBitmap},
    {Niere_xpm, &F::HeadBitmap, &F::NiereBitmap},         {Superniere_xpm, &F::HeadBitmap, &F::SuperniereBitmap},
    {Kugel_xpm, &F::HeadBitmap, &F::KugelBitmap},
};

// Room between cells and around groups.
enum { GAP = 6, BORDER = 10, METER_GAP = 4 };

// Labels that change their text keep the room of their widest text, so
// that a new figure never moves its neighbours.
void keep_room(wxStaticText* text, const char* widest)
{
    // Measured as the toolkit measures the label, with the widest text in it.
    const wxString shown = text->GetLabel();
    text->SetMinSize(wxDefaultSize);
    text->SetLabel(wxString::FromUTF8(widest));
    text->InvalidateBestSize();
    wxSize room = text->GetBestSize();
    text->SetLabel(shown);
    text->InvalidateBestSize();
    room.IncTo(text->GetBestSize());
    text->SetMinSize(room);
}

int sizer_flags(int kind, unsigned flags)
{
    int f = 0;
    // Fields fill their column; the rest keep their natural size.
    if ((flags & F_EXPAND) || kind == ROW_CHOICE || kind == ROW_TEXTCTRL) return wxEXPAND;
    if (flags & F_RIGHT)
        f |= wxALIGN_RIGHT;
    else if (!(flags & F_LEFT))
        f |= wxALIGN_CENTER_HORIZONTAL;
    f |= (flags & F_BOTTOM) ? wxALIGN_BOTTOM : wxALIGN_CENTER_VERTICAL;
    if (flags & F_KEEP_SPACE) f |= wxRESERVE_SPACE_EVEN_IF_HIDDEN;
    return f;
}

wxArrayString items_of(const char* text)
{
    wxArrayString items;
    wxStringTokenizer tokens(wxString::FromUTF8(text), wxT("|"));
    while (tokens.HasMoreTokens()) items.Add(tokens.GetNextToken());
    return items;
}

}   // namespace

// ---- Construction ------------------------------------------------------------------

void DORVAX_PellittFrm::CreateGUIControls()
{
    // 1. The four panels and their controls. Every control keeps the default
    // control font (the small font) unless the table gives it another.
    MainPanel = new wxPanel(this, ID_MAIN_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("WxPanel1"));
    // Each panel's group box is made by its Build...Panel, after its controls.
    auto make_panel = [&](wxPanel*& panel, int id, const wxChar* name) {
        panel = new wxPanel(MainPanel, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, name);
    };
    make_panel(StatusPanel, ID_STATUS_PANEL, wxT("WxPanel2"));
    make_panel(PresetPanel, ID_PRESET_PANEL, wxT("WxPanel3"));
    make_panel(LevelPanel, ID_LEVEL_PANEL, wxT("WxPanel4"));
    make_panel(ConnectionPanel, ID_CONNECTION_PANEL, wxT("WxPanel5"));

    BuildStatusPanel();
    BuildPresetPanel();
    BuildLevelPanel();
    BuildConnectionPanel();

    // Status group top left with the preset profile below it; connection top
    // right with the level settings below it.
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(StatusPanel, 0, wxEXPAND | wxBOTTOM, BORDER);
    left->Add(PresetPanel, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(ConnectionPanel, 0, wxEXPAND | wxBOTTOM, BORDER);
    right->Add(LevelPanel, 1, wxEXPAND);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxEXPAND | wxALL, BORDER);
    columns->Add(right, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, BORDER);
    MainPanel->SetSizer(columns);
    auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
    frame_sizer->Add(MainPanel, 1, wxEXPAND);
    SetSizer(frame_sizer);

    // 2. Timers; the device timer runs from the start.
    LevelTimer = new wxTimer(this, ID_LEVEL_TIMER);
    MacDevTimer = new wxTimer(this, ID_MAC_DEV_TIMER);
    PollTimer = new wxTimer(this, ID_POLL_TIMER);
    MacDevTimer->Start(MAC_DEV_TIMER_MS, wxTIMER_CONTINUOUS);

    // 3. Title and menu bar, then the layout pass, then the pictures over the
    // placeholders. The menu bar takes room from the client area: attached
    // once the window is shown, it would push every control down by its height.
    SetTitle(wxString::Format(wxT("oVq User Software v%s"), wxT(OVQ_PROGRAM_VERSION)));
    BuildHelpMenu();
    PatchControlsForMAC();
    CreateOverlays();

    // 4. The preset buttons' records, the bindings, the sets of settings.
    preset_button_list.clear();
    for (int p = 0; p < NUM_PRESETS; ++p) preset_button_list.push_back(T_PRESET_BTN{p, BTN_PRESET[p]});
    BindControls();
    NameControls();
    active_preset = 1;
    user_settings = ::user_settings();
    shown_settings = ::shown_settings();

    // 5. The port list with the remembered port, the level timer, F1 for help.
    session.reset(new device_session(PortChoice, ConnectButton));
    session->refresh_ports(true);
    LevelTimer->Start(LEVEL_TIMER_MS, wxTIMER_CONTINUOUS);
    wxAcceleratorEntry help_key(wxACCEL_NORMAL, WXK_F1, ID_MNU_HELP);
    wxAcceleratorTable accelerators(1, &help_key);
    SetAcceleratorTable(accelerators);
}

namespace {

// Creates the controls of one panel from the table and places them in its grid.
void build_rows(F& frame, int panel_index, wxWindow* panel, wxGridBagSizer* grid, int line_height)
{
    for (const control_row& r : control_table()) {
        if (r.panel != panel_index) continue;
        const wxString name = wxString::FromUTF8(r.name);
        const wxString text = wxString::FromUTF8(r.text);
        wxWindow* w = nullptr;
        switch (r.kind) {
        case ROW_LABEL: {
            long style = wxALIGN_CENTRE_HORIZONTAL;
            if (r.flags & F_LEFT) style = wxALIGN_LEFT;
            if (r.flags & F_RIGHT) style = wxALIGN_RIGHT;
            if (r.widest) style |= wxST_NO_AUTORESIZE;
            w = new label_text(panel, r.id, text, wxDefaultPosition, wxDefaultSize, style, name);
            break;
        }
        case ROW_CHOICE: {
            auto* c = new wxChoice(panel, r.id, wxDefaultPosition, wxDefaultSize, items_of(r.text), 0,
                                   wxDefaultValidator, name);
            if (r.flags & F_FIRST_ITEM) c->SetSelection(0);
            keep_design_width(c, FIELD_WIDTH);
            w = c;
            break;
        }
        case ROW_TEXTCTRL: {
            long style = wxTE_CENTRE;
            if (r.flags & F_READONLY) style |= wxTE_READONLY;
            auto* t = new wxTextCtrl(panel, r.id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style,
                                     wxDefaultValidator, name);
            // (A GTK entry's best height follows what it was given: one line's height, as the choices.)
            // At least as wide as the design, and wide enough for the factory
            // value with a character to spare (the prefix's "_oVq_serial_number_").
            const wxString factory = wxString::FromUTF8(setting_rows[r.setting].default_value) + wxT("M");
            const int width = std::max<int>(FIELD_WIDTH, t->GetSizeFromTextSize(t->GetTextExtent(factory).x).x);
            t->SetMinSize(wxSize(width, line_height));
            if (r.flags & F_READONLY) show_read_only(t);
            w = t;
            break;
        }
        case ROW_CHECKBOX:
            w = new wxCheckBox(panel, r.id, text, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
            break;
        case ROW_SLIDER:
            // Vertical, the maximum at the top.
            w = new wxSlider(panel, r.id, r.initial, r.minimum, r.maximum, wxDefaultPosition, wxDefaultSize,
                             wxSL_VERTICAL | wxSL_INVERSE, wxDefaultValidator, name);
            break;
        case ROW_BUTTON:
            w = new wxButton(panel, r.id, text, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
            break;
        case ROW_BITMAP:
            w = new wxStaticBitmap(panel, r.id, r.picture ? wxBitmap(r.picture) : wxNullBitmap, wxDefaultPosition,
                                   r.size, 0, name);
            w->SetMinSize(r.size);
            break;
        }
        if (r.flags & F_BIG) w->SetFont(*FontProvider::bigFont());
        if (r.flags & F_MID) w->SetFont(*FontProvider::midFont());
        if (r.widest) keep_room(static_cast<wxStaticText*>(w), r.widest);
        if (r.member.assign) r.member.assign(frame, w);
        if (r.kind != ROW_LABEL && r.kind != ROW_BITMAP) w->Disable();   // the permissions enable them
        if (r.flags & F_LOOSE) continue;
        // Several controls in one cell share it (one of them shown at a time).
        if (wxGBSizerItem* item = grid->FindItemAtPosition(wxGBPosition(r.row, r.col))) {
            if (wxSizer* shared = item->GetSizer()) {
                // Above the centring space below a choice.
                const size_t n = shared->GetItemCount();
                if (n && shared->GetItem(n - 1)->IsSpacer())
                    shared->Insert(n - 1, w, 0, wxEXPAND);
                else
                    shared->Add(w, 0, wxEXPAND);
            } else {
                wxWindow* first = item->GetWindow();
                const int flags = item->GetFlag();
                grid->Detach(first);
                auto* box = new wxBoxSizer(wxVERTICAL);
                box->Add(first, 0, wxEXPAND);
                box->Add(w, 0, wxEXPAND);
                grid->Add(box, wxGBPosition(r.row, r.col), wxGBSpan(r.rowspan, r.colspan), flags);
            }
            continue;
        }
        if (r.kind == ROW_CHOICE) {
            // A choice fills its column but keeps its own height in a taller
            // row, centred: stretched, Windows draws it taller than the fields.
            auto* centre = new wxBoxSizer(wxVERTICAL);
            centre->AddStretchSpacer();
            centre->Add(w, 0, wxEXPAND);
            centre->AddStretchSpacer();
            grid->Add(centre, wxGBPosition(r.row, r.col), wxGBSpan(r.rowspan, r.colspan), wxEXPAND);
            continue;
        }
        grid->Add(w, wxGBPosition(r.row, r.col), wxGBSpan(r.rowspan, r.colspan), sizer_flags(r.kind, r.flags));
    }
}

// A panel's group box ("<panel name>Box"). Made after the panel's controls:
// to show a tooltip, GTK looks for the widget under the pointer among a
// panel's children in the order they were made, and a box made first would
// be found in place of any disabled control inside it, so that the
// control's tooltip (why it is disabled) never showed.
wxStaticBox* group_box(wxWindow* panel, int id, const wxChar* caption)
{
    return new wxStaticBox(panel, id, caption, wxDefaultPosition, wxDefaultSize, 0, panel->GetName() + wxT("Box"));
}

// The panel's group box around its grid.
void frame_group(wxWindow* panel, wxStaticBox* box, wxSizer* content)
{
    auto* group = new wxStaticBoxSizer(box, wxVERTICAL);
    group->Add(content, 1, wxEXPAND | wxALL, GAP);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(group, 1, wxEXPAND);
    panel->SetSizer(outer);
}

}   // namespace

void DORVAX_PellittFrm::BuildStatusPanel()
{
    auto* grid = new wxGridBagSizer(GAP / 2, 2 * GAP);
    build_rows(*this, PANEL_STATUS, StatusPanel, grid, -1);
    StatusBox = group_box(StatusPanel, ID_STATUS_BOX, wxT("Device Status"));
    frame_group(StatusPanel, StatusBox, grid);
}

void DORVAX_PellittFrm::BuildPresetPanel()
{
    // The choices' height is the height of every one-line field.
    const int line_height = wxChoice(PresetPanel, wxID_ANY).GetBestSize().GetHeight();
    auto* grid = new wxGridBagSizer(GAP / 2, 2 * GAP);
    build_rows(*this, PANEL_PRESET, PresetPanel, grid, line_height);

    // The preset buttons, "DEFAULT" and "1" to "9", in one row below.
    auto* strip = new wxBoxSizer(wxHORIZONTAL);
    for (int p = 0; p < NUM_PRESETS; ++p) {
        const int id = p == 0 ? ID_BTN_PRESET0 : ID_BTN_PRESET1 + p - 1;
        const wxString caption = p == 0 ? wxString(wxT("DEFAULT")) : wxString::Format(wxT("%d"), p);
        auto* b = new wxToggleButton(PresetPanel, id, caption, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                                     wxDefaultValidator, wxString::Format(wxT("BTN_PRESET%d"), p));
        const wxSize best = b->GetBestSize();
        b->SetMinSize(wxSize(std::max(p == 0 ? 60 : 44, best.GetWidth()), std::max(25, best.GetHeight())));
        b->Disable();
        BTN_PRESET[p] = b;
        strip->Add(b, 0);
    }
    grid->Add(strip, wxGBPosition(9, 0), wxGBSpan(1, 3), wxALIGN_LEFT | wxTOP, GAP);
    // Room the panel has beyond its rows goes above the captions.
    for (int row : {0, 2, 4, 6}) grid->AddGrowableRow(row);
    PresetBox = group_box(PresetPanel, ID_PRESET_BOX, wxT("Preset Profile"));
    frame_group(PresetPanel, PresetBox, grid);
}

void DORVAX_PellittFrm::BuildLevelPanel()
{
    auto* grid = new wxGridBagSizer(GAP / 2, GAP);
    build_rows(*this, PANEL_LEVEL, LevelPanel, grid, -1);
    BuildMeterScale();
    grid->Add(MeterScalePanel, wxGBPosition(3, 0), wxGBSpan(1, 1), wxALIGN_CENTER_HORIZONTAL);
    // The sliders run the height of the meter's scale.
    const int height = MeterScalePanel->GetMinSize().GetHeight();
    for (wxSlider* s : {MicLevel, LineLevel, HPLevel, LineOutLevel})
        s->SetMinSize(wxSize(s->GetBestSize().GetWidth(), height));
    grid->AddGrowableRow(3);
    LevelBox = group_box(LevelPanel, ID_LEVEL_BOX, wxT("Level Settings"));
    frame_group(LevelPanel, LevelBox, grid);
}

void DORVAX_PellittFrm::BuildMeterScale()
{
    // One panel holds the meter's (hidden) placeholder, the meter inside its
    // border and the scale labels to its left, so that they always move together.
    MeterScalePanel =
        new wxPanel(LevelPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER, wxT("MeterScalePanel"));
    scale_labels.clear();
    int label_width = 0;
    int label_height = 0;
    for (const scale_row& s : scale_table) {
        auto* t = new wxStaticText(MeterScalePanel, s.id, wxString::FromUTF8(s.text), wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_RIGHT, wxString::FromUTF8(s.name));
        const wxSize size = t->GetBestSize();
        t->SetSize(size);
        label_width = std::max(label_width, size.GetWidth());
        label_height = std::max(label_height, size.GetHeight());
        if (s.over) t->Hide();
        scale_labels.push_back(t);
    }
    // The placeholder's border is 3 pixels; the top label's upper half must fit above the meter.
    const wxSize placeholder_size(28, 337);
    const wxPoint placeholder_at(label_width + METER_GAP, std::max(0, label_height / 2 - 3) + 1);
    MeterPlaceholder = new wxPanel(MeterScalePanel, ID_METER_PLACEHOLDER, placeholder_at, placeholder_size,
                                   wxBORDER_SUNKEN, wxT("WxPanel6"));
    MeterPlaceholder->Hide();
    LevelMeter = new LevelMeterPanel(MeterPlaceholder);
    const int meter_top = LevelMeter->GetPosition().y;
    for (size_t i = 0; i < scale_labels.size(); ++i) {
        wxStaticText* t = scale_labels[i];
        const scale_row& s = scale_table[i];
        const wxSize size = t->GetSize();
        int y = meter_top + LevelMeter->getScaleOffset(s.level) - size.GetHeight() / 2;
        if (s.over) y = std::max(0, y - size.GetHeight());
        t->Move(label_width - size.GetWidth(), y);
    }
    const int bottom = std::max(placeholder_at.y + placeholder_size.GetHeight(),
                                meter_top + LevelMeter->getScaleOffset(-60.0f) + (label_height + 1) / 2);
    MeterScalePanel->SetMinSize(wxSize(placeholder_at.x + placeholder_size.GetWidth(), bottom + 1));
}

void DORVAX_PellittFrm::BuildConnectionPanel()
{
    PortChoice = new wxChoice(ConnectionPanel, ID_PORT_CHOICE, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                              wxDefaultValidator, wxT("PortChoice"));
    for (int i = 1; i <= 16; ++i) PortChoice->Append(wxString::Format(wxT("COM%d"), i));
    PortChoice->SetSelection(0);
    ConnectButton = new wxToggleButton(ConnectionPanel, ID_CONNECT_BUTTON, wxT("Connect to device"), wxDefaultPosition,
                                       wxDefaultSize, 0, wxDefaultValidator, wxT("ConnectButton"));
    HelpButton = new wxButton(ConnectionPanel, ID_HELP_BUTTON, wxT("Help"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxT("HelpButton"));
    // Room for the longest of the connect button's labels and for "no device found".
    int widest = PortChoice->GetTextExtent(NO_DEVICE_FOUND).GetWidth() + 60;
    for (const wxChar* caption : {wxT("Connect to device"), wxT("Waiting for device"), wxT("Fetching settings..."),
                                  wxT("Disconnect"), wxT("Reconnect"), wxT("Connect")})
        widest = std::max(widest, ConnectButton->GetTextExtent(caption).GetWidth() + 40);
    widest = std::max(widest, 164);
    PortChoice->SetMinSize(wxSize(widest, -1));
    ConnectButton->SetMinSize(wxSize(widest, std::max(25, ConnectButton->GetBestSize().GetHeight())));

    ConnectionBox = group_box(ConnectionPanel, ID_CONNECTION_BOX, wxT("Connection"));
    auto* group = new wxStaticBoxSizer(ConnectionBox, wxVERTICAL);
    group->Add(PortChoice, 0, wxEXPAND | wxALL, GAP);
    group->Add(ConnectButton, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, GAP);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(group, 1, wxEXPAND);
    row->Add(HelpButton, 0, wxALIGN_TOP | wxLEFT | wxTOP, BORDER);
    ConnectionPanel->SetSizer(row);
}

void DORVAX_PellittFrm::CreateOverlays()
{
    // Each lies exactly over its placeholder, takes no input (yet is drawn in
    // full colour) and starts hidden.
    for (const overlay_row& o : overlay_table) {
        wxStaticBitmap* under = this->*o.over;
        auto* picture = new OverlayBitmap(under->GetParent(), wxID_ANY, wxBitmap(o.picture), under->GetPosition(),
                                          under->GetSize(), 0, wxT("staticBitmap"));
        picture->Disable();
        picture->Hide();
        this->*o.member = picture;
    }
    AccuPower = new PowerMeter(AccuBitmap);
    BatteryPower = new PowerMeter(BatteryBitmap);
    PlaceOverlays();
}

void DORVAX_PellittFrm::PlaceOverlays()
{
    for (const overlay_row& o : overlay_table) {
        OverlayBitmap* picture = this->*o.member;
        if (picture) picture->SetSize((this->*o.over)->GetRect());
    }
    if (AccuPower) AccuPower->follow_placeholder();
    if (BatteryPower) BatteryPower->follow_placeholder();
    // The notice stands in the middle of the head's picture.
    // (Measured with its own font: GTK reports a hidden label's size with
    // its new font only once it has been drawn.)
    const wxRect head = HeadBitmap->GetRect();
    const wxSize notice =
        NoMicText->GetTextExtent(NoMicText->GetLabel()) + wxSize(2 + label_room_beyond_text(*NoMicText), 2);
    NoMicText->SetSize(wxRect(head.x + (head.width - notice.GetWidth()) / 2,
                              head.y + (head.height - notice.GetHeight()) / 2, notice.GetWidth(), notice.GetHeight()));
    NoMicText->Raise();
}

void DORVAX_PellittFrm::PatchControlsForMAC(wxWindow* window)
{
    // The sizers adapt every control to the desktop's metrics. GTK measures a
    // control with a font of its own once it is realised, so the pass runs
    // again with the shown window: the labels of the big and mid fonts are
    // measured afresh, the window takes the size its content needs, and the
    // overlays follow their placeholders.
    if (window) {
        for (const control_row& r : control_table()) {
            if (!(r.flags & (F_BIG | F_MID)) || !r.widest) continue;
            if (auto* t = dynamic_cast<wxStaticText*>(FindWindow(r.id))) keep_room(t, r.widest);
        }
        NoMicText->InvalidateBestSize();
    }
    MainPanel->Layout();
    GetSizer()->SetSizeHints(this);
    Layout();
    if (!window) Centre(wxBOTH);
    if (NoBatteryBitmap) PlaceOverlays();
}

void DORVAX_PellittFrm::BuildHelpMenu()
{
    // GTK has no special help menu: "Help" is the last (and only) menu.
    auto* help = new wxMenu();
    help->Append(ID_MNU_HELP, wxT("oVq user help"), wxEmptyString);
    help->Append(ID_MNU_ABOUT, wxT("About"), wxEmptyString);
    auto* bar = new wxMenuBar();
    bar->Append(help, wxT("Help"));
    SetMenuBar(bar);
}

void DORVAX_PellittFrm::SetText(wxStaticText* label, const wxString& text)
{
    if (label->GetLabel() != text) label->SetLabel(text);
}

void DORVAX_PellittFrm::NameControls()
{
    // Controls without a label of their own, with the caption beside them.
    const struct {
        int control;
        int caption;
    } named[] = {
        {ID_POWER_SOURCE, ID_POWER_SOURCE_TEXT},        {ID_POWER_SOURCE_SECOND, ID_POWER_SOURCE_TEXT},
        {ID_OUTPUT_CHOOSER, ID_OUTPUT_TEXT},            {ID_REC_SAMPLE_RATE, ID_SAMPLE_RATE_TEXT},
        {ID_REC_FORMAT_CHOOSER, ID_RECORD_FORMAT_TEXT}, {ID_BITRATE_CHOOSER, ID_BITRATE_TEXT},
        {ID_MIC_LABEL, ID_MIC_LABEL_TEXT},              {ID_PRESET_NAME, ID_PRESET_NAME_TEXT},
        {ID_PREFIX_NAME, ID_PREFIX_TEXT},               {ID_REC_DATE_NAME, ID_TIMESTAMP_TEXT},
        {ID_MIC_LEVEL, ID_GAIN_TEXT},                   {ID_LINE_LEVEL, ID_LINE_GAIN_CAPTION},
        {ID_HP_LEVEL, ID_HEADPHONE_LEVEL_LABEL},        {ID_LINEOUT_LEVEL, ID_LINEOUT_CAPTION},
        {ID_PORT_CHOICE, ID_CONNECTION_BOX},
    };
    for (const auto& n : named) {
        wxWindow* control = FindWindow(n.control);
        wxWindow* caption = FindWindow(n.caption);
        if (control && caption) set_accessible_name(control, caption->GetLabel());
    }
    // The meter is named by its caption, which names the input in use.
    set_accessible_name(LevelMeter, MicLineLabel->GetLabel());
}

// Each control's handler is bound on the control itself: the frame keeps no
// list of bound handlers, which every event reaching the frame (the 10 ms
// level timer's among them) would be compared with first.
void DORVAX_PellittFrm::BindControls()
{
    check_box_list.clear();
    choice_list.clear();
    slider_list.clear();
    text_ctrl_list.clear();
    for (const control_row& r : control_table()) {
        if (r.setting < 0) continue;
        wxWindow* control = FindWindow(r.id);
        bind_setting_control(control, r.setting, r.kind);
        switch (r.kind) {
        case ROW_CHECKBOX:
            check_box_list.push_back(static_cast<wxCheckBox*>(control));
            control->Bind(wxEVT_CHECKBOX, &DORVAX_PellittFrm::MapCommandEvent, this);
            break;
        case ROW_CHOICE:
            choice_list.push_back(static_cast<wxChoice*>(control));
            control->Bind(wxEVT_CHOICE, &DORVAX_PellittFrm::MapCommandEvent, this);
            break;
        case ROW_SLIDER:
            // Dragging writes every value passed.
            slider_list.push_back(static_cast<wxSlider*>(control));
            control->Bind(wxEVT_SCROLL_CHANGED, &DORVAX_PellittFrm::MapCommandEvent, this);
            control->Bind(wxEVT_SCROLL_THUMBTRACK, &DORVAX_PellittFrm::MapCommandEvent, this);
            break;
        case ROW_TEXTCTRL:
            text_ctrl_list.push_back(static_cast<wxTextCtrl*>(control));
            control->Bind(wxEVT_TEXT, &DORVAX_PellittFrm::MapCommandEvent, this);
            break;
        }
    }
}

// The microphone settings dialog: thirteen tuning values of one capsule type.
#include "micsettings.h"

#include <stdlib.h>
#include <string.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <climits>
#include <cmath>
#include <string>

#include "admin_window.h"
#include "common/FontProvider.h"
#include "common/dialog_layout.h"
#include "common/transfer_texts.h"
#include "common/ui_prompts.h"
#include "serial-link/comport.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/transactions.h"
#include "serial-link/whole_number.h"

// Index into mic_types of the type to be edited. GetMicSettings reads the values of this type, and
// WxButton1Click refuses to write once it differs from the type that was read.
int current_mic_type = 0;

namespace {

// Positions of the values: 0 sensitivity, 1 to 3 frequencies, 4 to 6 gains, 7 to 9 Q, 10 to 12
// switches. Index 5, for example, lies between MIC_FIRST_GAIN and MIC_FIRST_Q and is the gain of
// the second filter. The name table, the control table, entries_ and values_ follow this order, so
// a change here must be made in all of them.
enum {
    MIC_SENSITIVITY = 0,
    MIC_FIRST_FREQ = 1,
    MIC_FIRST_GAIN = 4,
    MIC_FIRST_Q = 7,
    MIC_FIRST_ENABLE = 10,
    MIC_LAST_INDEX = 12,
};

// Names from which mic_value_path builds the path of each value on the device. They are matched to
// the controls by position alone.
const char* const kValueNames[NUM_MIC_VALUES] = {
    "mic_sensitivity",    "mic_filter1_freq",   "mic_filter2_freq",   "mic_filter3_freq", "mic_filter1_gain",
    "mic_filter2_gain",   "mic_filter3_gain",   "mic_filter1_q",      "mic_filter2_q",    "mic_filter3_q",
    "mic_filter1_enable", "mic_filter2_enable", "mic_filter3_enable",
};

// Accepted range of the three kinds of number field, the value that stands
// in for an unreadable entry, and the decimals shown.
struct T_FIELD_RULE {
    double low;         // values below it are corrected
    double low_value;   // ... to this
    double high;        // values above it are corrected to it
    double unreadable;
    int decimals;
};
// An entry of 20000 becomes 16000, one of 5 becomes 20, and so does one that is no number.
const T_FIELD_RULE kFreqRule = {20.0, 20.0, 16000.0, 20.0, 0};
// An unreadable gain becomes 0.0, the middle of the range, and not its lower end.
const T_FIELD_RULE kGainRule = {-6.0, -6.0, 6.0, 0.0, 1};
// The lower bound lies just under 0.2, so that an entered 0.2 passes despite rounding in binary.
// An entry of 0.1 becomes 0.20999, is shown with one decimal as 0.2 and passes the next check.
const T_FIELD_RULE kQRule = {0.19999, 0.20999, 3.0, 0.7, 1};

// Meant for the number fields, indexes 1 to 9. It does not reject others: the sensitivity would
// get the frequency rule and a switch the Q rule, so Control_to_Settings sorts those out
// beforehand.
const T_FIELD_RULE& rule_of(int index)
{
    if (index < MIC_FIRST_GAIN) return kFreqRule;
    if (index < MIC_FIRST_Q) return kGainRule;
    return kQRule;
}

const wxColour kFieldOk(255, 255, 255);
const wxColour kFieldRejected(255, 200, 200);

// The new background appears when the control is redrawn, hence the refresh.
void paint(wxWindow* field, const wxColour& colour)
{
    field->SetBackgroundColour(colour);
    field->Refresh();
}

// Host text of a field as a number; "," counts as the decimal point.
bool parse_number(wxString text, double* value)
{
    // The text is a copy, so trimming and the replaced comma do not show in the field.
    text.Trim(true).Trim(false);
    // Only the first comma is replaced: "1,5" reads as 1.5 and "1,000" as 1.0, while "1,000,5" is
    // refused because a comma remains.
    size_t comma = text.find(wxT(','));
    if (comma != wxString::npos) text[comma] = wxT('.');
    double v;
    // Infinity and NaN are refused here because NaN compares false with both range limits and
    // would pass as acceptable in Control_to_Settings.
    if (text.empty() || !text.ToCDouble(&v) || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// The limits passed on are those of long, so the cast below loses nothing. The target is written
// only on success.
bool parse_long(const char* text, long* value)
{
    long long v = 0;
    if (!parse_whole_number(text, WHOLE_NUMBER_FIELD, LONG_MIN, LONG_MAX, &v)) return false;
    *value = static_cast<long>(v);
    return true;
}

// For text from the device, where only a point is a decimal sign: "0,7" is refused here, though
// the same text typed into a field is accepted by parse_number.
bool parse_double(const char* text, double* value)
{
    if (!*text) return false;
    wxString s = wxString::FromAscii(text);
    double v;
    if (!s.ToCDouble(&v) || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

}   // namespace

// Number fields are checked when Enter is pressed, not while the user types. WxButton1Click reads
// each control once more, so an entry left without Enter is still checked and stored.
wxBEGIN_EVENT_TABLE(MicSettings, wxDialog) EVT_TEXT_ENTER(MicSettings::ID_MIC_F1FREQ, MicSettings::FreqEdit)
    EVT_TEXT_ENTER(MicSettings::ID_MIC_F2FREQ, MicSettings::FreqEdit)
        EVT_TEXT_ENTER(MicSettings::ID_MIC_F3FREQ, MicSettings::FreqEdit)
            EVT_TEXT_ENTER(MicSettings::ID_MIC_F1LEV, MicSettings::GainEdit)
                EVT_TEXT_ENTER(MicSettings::ID_MIC_F2LEV, MicSettings::GainEdit)
                    EVT_TEXT_ENTER(MicSettings::ID_MIC_F3LEV, MicSettings::GainEdit)
                        EVT_TEXT_ENTER(MicSettings::ID_MIC_F1Q, MicSettings::QEdit)
                            EVT_TEXT_ENTER(MicSettings::ID_MIC_F2Q, MicSettings::QEdit)
                                EVT_TEXT_ENTER(MicSettings::ID_MIC_F3Q, MicSettings::QEdit)
                                    EVT_CHECKBOX(MicSettings::ID_MIC_F1ACT, MicSettings::ActiveEdit)
                                        EVT_BUTTON(MicSettings::ID_CONFIRM_BUTTON, MicSettings::WxButton1Click)
                                            EVT_BUTTON(MicSettings::ID_CANCELBUTTON, MicSettings::CancelButtonClick)
                                                wxEND_EVENT_TABLE()

                                                    MicSettings::MicSettings(wxWindow* parent, admin_window* owner)
    : wxDialog(parent, wxID_ANY, wxT("Microphone settings"), wxDefaultPosition, wxSize(475, 240),
               wxCAPTION | wxSTAY_ON_TOP),
      owner_(owner)
{
    // Clears the control pointers, which set_loaded_type and the destructor test for null. Zeroing
    // like this is valid only while the entries hold plain data.
    memset(entries_, 0, sizeof entries_);
    memset(values_, 0, sizeof values_);
    CreateGUIControls();
    centre_when_shown(this, wxBOTH | wxCENTRE_ON_SCREEN);
    // The initial values of the controls fill the value slots.
    for (T_MIC_ENTRY& e : entries_) Control_to_Settings(e.control);
    // Nothing has been read yet, so the values and "Confirm" start disabled; GetMicSettings
    // enables them.
    set_loaded_type(-1);
}

bool MicSettings::may_run() const
{
    return may_run_now(owner_, ADMIN_ACTION_MIC_SETTINGS);
}

// Keeps the type and the state of the controls in step: -1 means that no values are loaded, and
// then neither the values nor "Confirm" can be used. "Cancel" is left enabled.
void MicSettings::set_loaded_type(int type)
{
    loaded_type_ = type;
    for (T_MIC_ENTRY& e : entries_)
        if (e.control) e.control->Enable(type >= 0);
    Confirm_Button->Enable(type >= 0);
}

// Besides hiding, forgets the loaded type, so that values read in this session cannot be confirmed
// in a later one. GetMicSettings has to run again first.
void MicSettings::Withdraw()
{
    Hide();
    set_loaded_type(-1);
}

// The controls are child windows and are destroyed by the base class, after entries_ is gone.
// Their pointers into it are therefore removed first.
MicSettings::~MicSettings()
{
    for (T_MIC_ENTRY& e : entries_) {
        if (e.control) e.control->SetClientData(nullptr);
        e.control = nullptr;
    }
}

void MicSettings::CreateGUIControls()
{
    SetTitle(wxT("Microphone settings"));
    SetIcon(wxNullIcon);
    // Every control takes the shared small font from the dialog.
    SetFont(*FontProvider::smallFont());

    WxPanel1 = new wxPanel(this, ID_WXPANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("WxPanel1"));
    auto label = [this](const wxString& text, const char* name) {
        return new wxStaticText(WxPanel1, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0,
                                wxString::FromAscii(name));
    };
    // wxTE_PROCESS_ENTER is needed for the Enter events in the event table; without it a field
    // would not send them.
    auto number_field = [this](int id, int width, const char* name) {
        wxTextCtrl* field =
            new wxTextCtrl(WxPanel1, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1),
                           wxTE_RIGHT | wxTE_PROCESS_ENTER, wxDefaultValidator, wxString::FromAscii(name));
        text_ctrl_list.push_back(field);
        return field;
    };
    auto band_switch = [this](int id, const char* name) {
        wxCheckBox* box = new wxCheckBox(WxPanel1, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                         wxDefaultValidator, wxString::FromAscii(name));
        check_box_list.push_back(box);
        return box;
    };

    wxStaticText* sensitivity_label = label(wxT("Mic sensitivity"), "WxStaticText1");
    wxSpinCtrl1 = new wxSpinCtrl(WxPanel1, ID_WXSPINCTRL, wxT("0"), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                 -60, 0, 0, wxT("wxSpinCtrl"));
    // Wide enough for "-60" next to the spin buttons at the current font.
    wxSpinCtrl1->SetMinSize(wxSpinCtrl1->GetSizeFromTextSize(wxSpinCtrl1->GetTextExtent(wxT("-6000")).x));
    spin_ctrl_list.push_back(wxSpinCtrl1);
    wxStaticText* db_label = label(wxT("dB"), "WxStaticText5");

    const char* const column_names[4] = {"WxStaticText6", "WxStaticText7", "WxStaticText8", "WxStaticText9"};
    const wchar_t* const column_texts[4] = {L"Frequency (Hz)", L"Level (dB)", L"Bandwidth (Q)", L"active"};
    const char* const row_names[3] = {"WxStaticText2", "WxStaticText3", "WxStaticText4"};
    const wchar_t* const row_texts[3] = {L"Parametric Filter 1", L"Parametric Filter 2", L"Parametric Filter 3"};

    mic_f1freq = number_field(ID_MIC_F1FREQ, 80, "mic_f1freq");
    mic_f2freq = number_field(ID_MIC_F2FREQ, 80, "mic_f2freq");
    mic_f3freq = number_field(ID_MIC_F3FREQ, 80, "mic_f3freq");
    mic_f1lev = number_field(ID_MIC_F1LEV, 60, "mic_f1lev");
    mic_f2lev = number_field(ID_MIC_F2LEV, 60, "mic_f2lev");
    mic_f3lev = number_field(ID_MIC_F3LEV, 60, "mic_f3lev");
    mic_f1q = number_field(ID_MIC_F1Q, 60, "mic_f1q");
    mic_f2q = number_field(ID_MIC_F2Q, 60, "mic_f2q");
    mic_f3q = number_field(ID_MIC_F3Q, 60, "mic_f3q");
    mic_f1act = band_switch(ID_MIC_F1ACT, "mic_f1act");
    mic_f2act = band_switch(ID_MIC_F2ACT, "mic_f2act");
    mic_f3act = band_switch(ID_MIC_F3ACT, "mic_f3act");
    // Start values, shown until a device has been read. The constructor passes them through
    // Control_to_Settings, which stores the first one as "250" and a line end in slot 1.
    mic_f1freq->ChangeValue(wxT("250"));
    mic_f2freq->ChangeValue(wxT("1000"));
    mic_f3freq->ChangeValue(wxT("6000"));
    for (wxTextCtrl* f : {mic_f1lev, mic_f2lev, mic_f3lev}) f->ChangeValue(wxT("0.0"));
    for (wxTextCtrl* f : {mic_f1q, mic_f2q, mic_f3q}) f->ChangeValue(wxT("0.7"));

    // The table of values: index, kind, file name, control. Each control
    // points back at its entry.
    wxWindow* const controls[NUM_MIC_VALUES] = {
        wxSpinCtrl1, mic_f1freq, mic_f2freq, mic_f3freq, mic_f1lev, mic_f2lev, mic_f3lev,
        mic_f1q,     mic_f2q,    mic_f3q,    mic_f1act,  mic_f2act, mic_f3act,
    };
    for (int i = 0; i < NUM_MIC_VALUES; ++i) {
        T_MIC_ENTRY& e = entries_[i];
        e.index = i;
        // Index 0 is the spin control, 10 to 12 are check boxes and 1 to 9 text fields. The casts
        // elsewhere rely on this split.
        e.kind = i == MIC_SENSITIVITY ? MIC_CTRL_SPIN : i >= MIC_FIRST_ENABLE ? MIC_CTRL_CHECKBOX : MIC_CTRL_TEXT;
        snprintf(e.name, sizeof e.name, "%s", kValueNames[i]);
        e.control = controls[i];
        // entries_ is an array inside the dialog, so the address stays valid as long as the dialog
        // lives.
        e.control->SetClientData(&e);
    }

    WxPanel2 = new wxPanel(WxPanel1, ID_WXPANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("WxPanel2"));
    Confirm_Button = new wxButton(WxPanel2, ID_CONFIRM_BUTTON, wxT("Confirm"), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, wxT("Confirm_Button"));
    CancelButton = new wxButton(WxPanel2, ID_CANCELBUTTON, wxT("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxT("CancelButton"));

    // Sensitivity row.
    wxBoxSizer* sensitivity = new wxBoxSizer(wxHORIZONTAL);
    sensitivity->Add(sensitivity_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    sensitivity->Add(wxSpinCtrl1, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    sensitivity->Add(db_label, 0, wxALIGN_CENTER_VERTICAL);

    // The three bands: column captions, then one row per band.
    wxFlexGridSizer* grid = new wxFlexGridSizer(4, 5, 6, 12);
    // Fills the corner above the row labels. The grid is filled row by row, so without this cell
    // the captions would stand one column too far left.
    grid->Add(0, 0);
    for (int c = 0; c < 4; ++c) grid->Add(label(column_texts[c], column_names[c]), 0, wxALIGN_CENTER_HORIZONTAL);
    wxTextCtrl* const freq[3] = {mic_f1freq, mic_f2freq, mic_f3freq};
    wxTextCtrl* const lev[3] = {mic_f1lev, mic_f2lev, mic_f3lev};
    wxTextCtrl* const q[3] = {mic_f1q, mic_f2q, mic_f3q};
    wxCheckBox* const act[3] = {mic_f1act, mic_f2act, mic_f3act};
    // Five cells for each filter, in the order of the captions; a missing cell would shift the
    // rows that follow.
    for (int r = 0; r < 3; ++r) {
        grid->Add(label(row_texts[r], row_names[r]), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(freq[r], 0, wxALIGN_CENTER);
        grid->Add(lev[r], 0, wxALIGN_CENTER);
        grid->Add(q[r], 0, wxALIGN_CENTER);
        grid->Add(act[r], 0, wxALIGN_CENTER);
    }

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(Confirm_Button, 0, wxRIGHT, 40);
    buttons->Add(CancelButton, 0);
    buttons->AddStretchSpacer();
    WxPanel2->SetSizer(buttons);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(sensitivity, 0, wxBOTTOM, 10);
    column->Add(grid, 0, wxBOTTOM, 20);
    column->Add(WxPanel2, 0, wxEXPAND);
    frame_dialog_content(this, WxPanel1, column, 10, 5);

    PatchControlsForMAC();
}

// The design positions are replaced by sizers; the dialog takes the size its
// controls need at the current font.
void MicSettings::PatchControlsForMAC()
{
    fit_dialog(this);
}

// Gives null for a null control or one without an entry. The cast is unchecked, so other client
// data must not be attached to the dialog's controls.
T_MIC_ENTRY* MicSettings::entry_of(wxWindow* control)
{
    if (!control) return nullptr;
    return static_cast<T_MIC_ENTRY*>(control->GetClientData());
}

// The text may carry a line end: Control_to_Settings adds one, and a value read from the device is
// kept as it came. An index outside the table gives an empty text.
const char* MicSettings::value_text(int index) const
{
    if (index < 0 || index >= NUM_MIC_VALUES) return "";
    return values_[index];
}

// Stores what a control shows in its slot, with a line end. A number field that is unreadable or
// out of range is corrected, painted in the rejected colour and reported as false. Since the field
// then holds a valid number, a second call accepts it and restores the normal colour. That is how
// a second "Confirm" goes through after the first was refused.
bool MicSettings::Control_to_Settings(wxWindow* control)
{
    T_MIC_ENTRY* e = entry_of(control);
    // A control without an entry has nothing to store and must not block "Confirm", so it counts
    // as acceptable.
    if (!e || e->index < 0 || e->index > MIC_LAST_INDEX) return true;

    wxString text;
    bool acceptable = true;
    if (e->index == MIC_SENSITIVITY) {
        text = wxString::Format(wxT("%d\n"), static_cast<wxSpinCtrl*>(control)->GetValue());
    } else if (e->index >= MIC_FIRST_ENABLE) {
        text = static_cast<wxCheckBox*>(control)->GetValue() ? wxT("1\n") : wxT("0\n");
    } else {
        wxTextCtrl* field = static_cast<wxTextCtrl*>(control);
        const T_FIELD_RULE& rule = rule_of(e->index);
        double v;
        // A gain of "7,5" reads as 7.5, exceeds 6.0 and ends as "6.0" in the field and in the
        // slot, with false as the result.
        if (!parse_number(field->GetValue(), &v)) {
            v = rule.unreadable;
            acceptable = false;
        } else if (v < rule.low) {
            v = rule.low_value;
            acceptable = false;
        } else if (v > rule.high) {
            v = rule.high;
            acceptable = false;
        }
        // The slot takes the rounded text and not the number itself, so that the device receives
        // what the user sees: a frequency of 440.6 is shown and stored as 441.
        wxString shown = wxString::FromCDouble(v, rule.decimals);
        field->ChangeValue(shown);
        paint(field, acceptable ? kFieldOk : kFieldRejected);
        text = shown + wxT("\n");
    }

    wxCharBuffer bytes = text.mb_str(wxConvLibc);
    // A failed conversion leaves an empty slot; a text longer than the slot is cut and still ends
    // in a zero.
    snprintf(values_[e->index], MIC_VALUE_SIZE, "%s", bytes.data() ? bytes.data() : "");
    return acceptable;
}

// The entry behind the control selects the rule, so the edit handlers share one body. The result
// is not needed here: the colour of the field already shows a correction.
void MicSettings::FreqEdit(wxCommandEvent& event)
{
    Control_to_Settings(static_cast<wxWindow*>(event.GetEventObject()));
}

void MicSettings::GainEdit(wxCommandEvent& event)
{
    Control_to_Settings(static_cast<wxWindow*>(event.GetEventObject()));
}

void MicSettings::QEdit(wxCommandEvent& event)
{
    Control_to_Settings(static_cast<wxWindow*>(event.GetEventObject()));
}

void MicSettings::ActiveEdit(wxCommandEvent& event)
{
    Control_to_Settings(static_cast<wxWindow*>(event.GetEventObject()));
}

// Loads the values of current_mic_type, all or none: the controls are filled and enabled only when
// the last value has arrived. A value that arrives but cannot be read as a number does not stop
// the loading; StringSettingsToControls marks and reports it.
void MicSettings::GetMicSettings()
{
    bool valid_type = current_mic_type >= 0 && current_mic_type < NUM_MIC_TYPES;
    if (valid_type) {
        wxString letter = wxString::FromAscii(mic_types[current_mic_type]).Upper();
        SetTitle(wxT("Microphone settings for type '") + letter + wxT("'"));
    }
    // Nothing of an earlier type stays: its values are disabled until this
    // type has been read, its marks go.
    set_loaded_type(-1);
    for (wxTextCtrl* field : text_ctrl_list) paint(field, kFieldOk);
    for (bool& u : uninterpreted_) u = false;

    int arrived = 0;
    if (valid_type && may_run()) {
        // Held across the whole series of reads and released at the end of this block, before a
        // message box can open.
        comport_lock lock;
        // arrived is both the index and the count of values received. If the fifth read fails, it
        // stays at 4 and the comparison after the loop finds the set incomplete.
        for (; arrived < NUM_MIC_VALUES; ++arrived) {
            char path[RECORD_NAME_SIZE];
            T_COMMAND reply;
            if (!mic_value_path(current_mic_type, entries_[arrived].name, path, sizeof path)) break;
            if (!device_read_file(path, &reply, RECV_ATTEMPTS)) break;
            // A longer file is cut to the slot.
            const char* content = reply.is_text ? reply.payload : "";
            // The search for the end is bounded, so a payload without a terminating zero is not
            // read past its buffer. A reply that is not text leaves an empty slot but still counts
            // as arrived.
            size_t n = strnlen(content, RECORD_PAYLOAD_SIZE - 1);
            if (n > MIC_VALUE_SIZE - 1) n = MIC_VALUE_SIZE - 1;
            memcpy(values_[arrived], content, n);
            values_[arrived][n] = '\0';
        }
    }

    // After a failed read the slots may mix new values with older ones. They cannot be sent,
    // because no type is loaded and WxButton1Click returns at once.
    if (arrived == NUM_MIC_VALUES) {
        set_loaded_type(current_mic_type);
        StringSettingsToControls();
        return;
    }
    // A message appears only when the exchange failed while it was still permitted. With an
    // invalid type, or when the link or the permission is gone, the controls simply stay disabled.
    if (!valid_type || !may_run()) return;
    ovq_message_box(wxT("An error occured while reading settings from the device.\nPlease retry!"),
                    wxT("Communication error"), wxOK | wxICON_WARNING, this);
}

// Shows the slots in the controls without applying the range rules: a frequency of 20000 appears
// unchanged and is corrected only when Control_to_Settings next handles the field.
void MicSettings::StringSettingsToControls()
{
    for (int i = 0; i < NUM_MIC_VALUES; ++i) {
        const T_MIC_ENTRY& e = entries_[i];
        char text[MIC_VALUE_SIZE];
        // Trimming changes the text in place, so it works on a copy and the slot keeps what the
        // device sent.
        snprintf(text, sizeof text, "%s", values_[i]);
        trim_device_string(text);

        bool parsed = false;
        long number = 0;
        double real = 0.0;
        // The assignments inside the conditions are intended: parsed records the outcome, and the
        // control changes only when the text was readable.
        if (i == MIC_SENSITIVITY) {
            if ((parsed = parse_long(text, &number)))
                static_cast<wxSpinCtrl*>(e.control)->SetValue(static_cast<int>(number));
        } else if (i < MIC_FIRST_GAIN) {
            if ((parsed = parse_long(text, &number)))
                static_cast<wxTextCtrl*>(e.control)->ChangeValue(wxString::Format(wxT("%ld"), number));
        } else if (i < MIC_FIRST_ENABLE) {
            if ((parsed = parse_double(text, &real)))
                static_cast<wxTextCtrl*>(e.control)->ChangeValue(wxString::FromCDouble(real, 1));
        } else {
            // Only 1 sets the check mark; another number, such as 2, counts as readable and clears
            // it.
            if ((parsed = parse_long(text, &number))) static_cast<wxCheckBox*>(e.control)->SetValue(number == 1);
        }
        if (!parsed) {
            std::wstring shown;
            convert_device_to_host_string(text, shown);
            // The control shows what was read (a box cannot: it is cleared),
            // never a value of another type; the first "Confirm" is refused.
            uninterpreted_[i] = true;
            if (i == MIC_SENSITIVITY) {
                static_cast<wxSpinCtrl*>(e.control)->SetValue(wxString(shown));
            } else if (i < MIC_FIRST_ENABLE) {
                static_cast<wxTextCtrl*>(e.control)->ChangeValue(wxString(shown));
                paint(e.control, kFieldRejected);
            } else {
                static_cast<wxCheckBox*>(e.control)->SetValue(false);
            }
            // One message for each unreadable value. The underscores enclose the text, so that an
            // empty one can be recognised too.
            ovq_message_box(wxString::Format(wxT("Could not interpret: %s _"), wxString::FromAscii(e.name)) +
                                wxString(shown) + wxT("_"),
                            wxT("Communication error"), wxOK | wxICON_NONE, this);
        }
    }
}

// Checks the values, writes them one by one, reports the outcome and hides the window. A refused
// check returns early and leaves the window open with the corrected fields marked.
void MicSettings::WxButton1Click(wxCommandEvent& WXUNUSED(event))
{
    // Only the values of the type that was read go back to it.
    if (loaded_type_ < 0 || loaded_type_ != current_mic_type || !may_run()) return;
    bool all_acceptable = true;
    // Goes through all entries even after a refusal, so that the user sees every field in question
    // at once.
    for (T_MIC_ENTRY& e : entries_) {
        if (!Control_to_Settings(e.control)) all_acceptable = false;
        // A value that was unreadable on arrival is refused once even if its control now passes,
        // as the spin control and the check boxes do by themselves. The mark is cleared here, so
        // the next "Confirm" can succeed.
        if (uninterpreted_[e.index]) {
            all_acceptable = false;
            uninterpreted_[e.index] = false;
            // A field edited since the read may just have been painted as acceptable; it is marked
            // again because this attempt is refused.
            if (e.kind == MIC_CTRL_TEXT) paint(e.control, kFieldRejected);
        }
    }
    if (!all_acceptable) {
        ovq_message_box(wxT("Some entered values where out of range.\nPlease re-check!"), wxT("Configuration error"),
                        wxOK | wxICON_WARNING, this);
        return;
    }

    bool written = current_mic_type >= 0 && current_mic_type < NUM_MIC_TYPES;
    size_t acknowledged = 0;
    const char* failed = nullptr;
    if (written) {
        // Covers the whole series of writes and ends with this block, before the status text and
        // the message box.
        comport_lock lock;
        for (const T_MIC_ENTRY& e : entries_) {
            char path[RECORD_NAME_SIZE];
            // Stops at the first failure. The values before it are already on the device and are
            // not taken back. If the sixth write fails, acknowledged is 5 and failed names
            // "mic_filter2_gain", and the status text below tells the user so.
            if (!mic_value_path(current_mic_type, e.name, path, sizeof path) ||
                !device_write_file(path, values_[e.index])) {
                written = false;
                failed = e.name;
                break;
            }
            ++acknowledged;
        }
    }
    if (owner_ && current_mic_type >= 0 && current_mic_type < NUM_MIC_TYPES) {
        const wxString type = wxString::FromUTF8(mic_type_table[current_mic_type].menu_label);
        if (written)
            owner_->show_status(wxString::Format(wxT("Microphone settings of %s: all %zu values reached the device."),
                                                 type, acknowledged));
        else
            owner_->show_status(wxString::Format(wxT("Microphone settings of %s: %zu of %zu values reached the "
                                                     "device; %s and the values after it did not."),
                                                 type, acknowledged, sizeof entries_ / sizeof entries_[0],
                                                 wxString::FromAscii(failed ? failed : "a value")));
    }
    if (!written) {
        ovq_message_box(wxString::FromUTF8(TRANSFER_ERROR_MESSAGE), wxString::FromUTF8(TRANSFER_ERROR_CAPTION),
                        wxOK | wxICON_WARNING, this);
    }
    // Reached after a failed write as well, once the message has been closed.
    Hide();
}

void MicSettings::CancelButtonClick(wxCommandEvent& WXUNUSED(event))
{
    // Nothing is sent. Edits stay in the hidden controls until GetMicSettings reads a complete set
    // again.
    Hide();
}

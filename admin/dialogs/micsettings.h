// Editor for the tuning values of one microphone capsule type: sensitivity
// and three parametric equaliser bands, one device file per value under
// /dorvax/mics/<type letter>/.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class admin_window;
class wxButton;
class wxCheckBox;
class wxPanel;
class wxSpinCtrl;
class wxTextCtrl;
class wxWindow;

#include "capsule_types.h"

// The capsule type being edited, 0 ... 18.
extern int current_mic_type;

// Kind of the control of a value.
enum {
    MIC_CTRL_CHECKBOX = 0,
    MIC_CTRL_SPIN = 1,
    MIC_CTRL_TEXT = 3,
};

// One value of the table: index, control kind, file name and control.
struct T_MIC_ENTRY {
    int32_t index;
    int kind;
    char name[MIC_VALUE_NAME_SIZE];
    wxWindow* control;
};

class MicSettings : public wxDialog {
public:
    // owner: the main window, which decides whether the device may be reached.
    explicit MicSettings(wxWindow* parent, admin_window* owner = nullptr);
    ~MicSettings() override;

    // Reads the thirteen values of current_mic_type and shows them. Until a
    // read of the type succeeds, its values and "Confirm" are disabled: the
    // controls would show another type's values. A value that cannot be
    // interpreted is shown as read (a number field) and marked; the first
    // "Confirm" after it is refused.
    void GetMicSettings();
    // The type whose values the controls show, read from the device (-1: none).
    int loaded_type() const { return loaded_type_; }
    // The session that opened the window is over: hidden, no type read.
    void Withdraw();
    // Shows the value slots in the controls (no range check).
    void StringSettingsToControls();
    // Takes the value of one control into its slot; false when the entered
    // value had to be corrected.
    bool Control_to_Settings(wxWindow* control);

    // Value slot of one entry (what was read, or what the control last gave).
    const char* value_text(int index) const;
    const T_MIC_ENTRY& entry(int index) const { return entries_[index]; }

    // Handlers (static event table).
    void FreqEdit(wxCommandEvent& event);
    void GainEdit(wxCommandEvent& event);
    void QEdit(wxCommandEvent& event);
    void ActiveEdit(wxCommandEvent& event);
    void WxButton1Click(wxCommandEvent& event);
    void CancelButtonClick(wxCommandEvent& event);

    // Controls.
    wxPanel* WxPanel1 = nullptr;
    wxPanel* WxPanel2 = nullptr;   // button panel
    wxSpinCtrl* wxSpinCtrl1 = nullptr;
    wxTextCtrl* mic_f1freq = nullptr;
    wxTextCtrl* mic_f2freq = nullptr;
    wxTextCtrl* mic_f3freq = nullptr;
    wxTextCtrl* mic_f1lev = nullptr;
    wxTextCtrl* mic_f2lev = nullptr;
    wxTextCtrl* mic_f3lev = nullptr;
    wxTextCtrl* mic_f1q = nullptr;
    wxTextCtrl* mic_f2q = nullptr;
    wxTextCtrl* mic_f3q = nullptr;
    wxCheckBox* mic_f1act = nullptr;
    wxCheckBox* mic_f2act = nullptr;
    wxCheckBox* mic_f3act = nullptr;
    wxButton* Confirm_Button = nullptr;
    wxButton* CancelButton = nullptr;

    // The controls by kind (not owned).
    std::vector<wxCheckBox*> check_box_list;
    std::vector<wxSpinCtrl*> spin_ctrl_list;
    std::vector<wxTextCtrl*> text_ctrl_list;

    enum {
        ID_WXPANEL1 = 1001,
        ID_WXPANEL2,
        ID_WXSPINCTRL,
        ID_MIC_F1FREQ,
        ID_MIC_F2FREQ,
        ID_MIC_F3FREQ,
        ID_MIC_F1LEV,
        ID_MIC_F2LEV,
        ID_MIC_F3LEV,
        ID_MIC_F1Q,
        ID_MIC_F2Q,
        ID_MIC_F3Q,
        ID_MIC_F1ACT,
        ID_MIC_F2ACT,
        ID_MIC_F3ACT,
        ID_CONFIRM_BUTTON,
        ID_CANCELBUTTON,
    };

private:
    void CreateGUIControls();
    void PatchControlsForMAC();
    T_MIC_ENTRY* entry_of(wxWindow* control);
    bool may_run() const;
    // The values shown are those of loaded_type_ (or of none): value
    // controls and "Confirm" enabled exactly when a type was read.
    void set_loaded_type(int type);

    admin_window* owner_ = nullptr;
    int loaded_type_ = -1;
    // Values of the last read that could not be interpreted and that no
    // "Confirm" has refused yet.
    bool uninterpreted_[NUM_MIC_VALUES] = {};

    T_MIC_ENTRY entries_[NUM_MIC_VALUES];
    char values_[NUM_MIC_VALUES][MIC_VALUE_SIZE];

    wxDECLARE_EVENT_TABLE();
};

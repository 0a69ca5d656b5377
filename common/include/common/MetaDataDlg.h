// The Broadcast Wave metadata editor of both programs: a modal dialog fed
// through BWF_META_DATA, and the helpers that fill the record from a preset's
// settings and store it back.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxPanel;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

// Texts in the device character set, zero-terminated, the whole record
// zero-filled before use.
struct BWF_META_DATA {
    // On entry: 1 = the dialog may edit, 0 = show only.
    // On return: non-zero = the user confirmed, 0 = cancelled.
    unsigned char editable;
    char description[257];
    char originator[33];
    char country_code[3];
    char organisation_code[4];
    char serial_number[9];   // shown only, never changed by the dialog
};
static_assert(sizeof(BWF_META_DATA) == 307, "BWF_META_DATA is 307 bytes");

class MetaDataDlg : public wxDialog {
public:
    enum {
        ID_DESCLABEL = 1001,
        ID_DESCEDIT,
        ID_ORIGINLABEL,
        ID_ORIGINEDIT,
        ID_ORIGINREFLABEL,
        ID_ORIGINREFCCEDIT,
        ID_ORIGINREFOOOEDIT,
        ID_ORIGINREFSERIALEDIT,
        ID_ORIGINREFTIMEEDIT,
        ID_ORIGINREFRANDOMEDIT,
        ID_WXSTATICTEXT1,
        ID_WXSTATICTEXT2,
        ID_WXSTATICTEXT3,
        ID_CANCELBTN,
        ID_OKBTN,
    };

    // data: the caller's record (not owned), filled before the call.
    MetaDataDlg(wxWindow* parent, BWF_META_DATA* data, wxWindowID id = wxID_ANY,
                const wxString& title = wxT("BWF Metadata"), const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(420, 410), long style = wxCAPTION);

    wxStaticText* DescLabel = nullptr;
    wxTextCtrl* DescEdit = nullptr;
    wxStaticText* OriginLabel = nullptr;
    wxTextCtrl* OriginEdit = nullptr;
    wxStaticText* OriginRefLabel = nullptr;
    wxTextCtrl* OriginRefCCEdit = nullptr;
    wxTextCtrl* OriginRefOOOEdit = nullptr;
    wxTextCtrl* OriginRefSerialEdit = nullptr;
    wxTextCtrl* OriginRefTimeEdit = nullptr;
    wxTextCtrl* OriginRefRandomEdit = nullptr;
    wxStaticText* WxStaticText1 = nullptr;
    wxStaticText* WxStaticText2 = nullptr;
    wxStaticText* WxStaticText3 = nullptr;
    wxButton* CancelBtn = nullptr;
    wxButton* OkBtn = nullptr;

    // Keeps the description within the device character set and 256
    // characters; runs on every update event of the description field.
    void DescEditUpdated(wxUpdateUIEvent& event);

private:
    void CreateGUIControls();
    void PatchControlsForMAC();
    void OnClose(wxCloseEvent& event);
    void OkBtnClick(wxCommandEvent& event);
    void CancelBtnClick(wxCommandEvent& event);
    // Ends the modal loop with `code`, or hides a dialog shown modelessly.
    void Leave(int code);

    BWF_META_DATA* data_;
    wxDECLARE_CLASS(MetaDataDlg);
    wxPanel* WxPanel1 = nullptr;
    wxPanel* ButtonPanel = nullptr;
    char last_description_[512] = {};   // last accepted description, device form
    long last_insertion_ = 0;           // insertion point at the previous update

    wxDECLARE_EVENT_TABLE();
};

// The description pieces, originator, country and organisation code of a
// preset into the record (the other fields are left as they are).
void bwf_meta_from_settings(BWF_META_DATA& data, int preset);
// The record's texts back into the preset: the description in pieces of at
// most 59 characters over rec_meta_description0..4, then the other three.
void bwf_meta_to_settings(const BWF_META_DATA& data, int preset);
// The device's serial number (a single reply), or "noserial".
void bwf_meta_read_serial(BWF_META_DATA& data);

// The whole metadata command of a main window: reads the serial number,
// fills the record from the preset, runs the dialog and, when it was
// confirmed in edit mode, stores the texts back into the preset. Returns true
// when the preset's metadata settings were stored.
bool edit_bwf_metadata(wxWindow* parent, int preset, bool editable);

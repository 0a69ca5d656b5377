// The protocol guard report: after a load that replaced invalid or missing
// values, lists every replacement in a modal dialog.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxPanel;
class wxStaticText;
class wxTextCtrl;

class ProtocolGuardDlg : public wxDialog {
public:
    enum {
        ID_WXMEMO1 = 1001,         // the listing
        ID_WXSTATICTEXT1 = 1002,   // the explanation
        ID_WXBUTTON1 = 1003,       // "OK"
    };

    explicit ProtocolGuardDlg(wxWindow* parent, wxWindowID id = wxID_ANY,
                              const wxString& title = wxT("oVq protocol guard"), const wxPoint& pos = wxDefaultPosition,
                              const wxSize& size = wxSize(585, 325),
                              long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    // Fills in the name of the load and the report lines and shows the dialog
    // modally. The dialog destroys itself when it is left; returns the code
    // the modal loop ended with (0 for "OK").
    int Boom(const wxString& action, const wxString& log);

    // The text of the explanation for a load.
    static wxString ExplanationFor(const wxString& action);

    wxStaticText* WxStaticText1 = nullptr;
    wxTextCtrl* WxMemo1 = nullptr;
    wxButton* WxButton1 = nullptr;

private:
    void CreateGUIControls();
    void OnClose(wxCloseEvent& event);
    void WxButton1Click(wxCommandEvent& event);

    wxDECLARE_CLASS(ProtocolGuardDlg);
    wxPanel* WxPanel1 = nullptr;   // covers the client area
    wxPanel* WxPanel2 = nullptr;   // holds label, listing and button

    wxDECLARE_EVENT_TABLE();
};

// Makes the protocol guard dialog (parented to TheParent) the way the settings
// model reports repaired values, and a "DESIGN ERROR" message box the way it
// reports inconsistent defaults. Each main window calls this once at start.
void install_protocol_guard();

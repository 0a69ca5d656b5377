// The login window: sends user name and password to the device, which checks
// them and answers with the account's authorisation level.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "serial-link/device_accounts.h"   // wipe_secret for host strings

class admin_window;
class wxButton;
class wxPanel;
class wxTextCtrl;

class AuthDialog : public wxDialog {
public:
    // owner: the main window's side of a login (may be null in tests).
    explicit AuthDialog(wxWindow* parent, admin_window* owner = nullptr);

    // Handlers (static event table).
    void OnClose(wxCloseEvent& event);
    void OnShow(wxShowEvent& event);
    void username_activate(wxFocusEvent& event);
    void password_activate(wxFocusEvent& event);
    void auth_btnClick(wxCommandEvent& event);
    void cancel_btnClick(wxCommandEvent& event);

    // Puts the placeholder texts back into both fields.
    void ResetFields();

    wxPanel* WxPanel1 = nullptr;
    wxPanel* WxPanel2 = nullptr;   // button panel
    wxTextCtrl* username = nullptr;
    wxTextCtrl* password = nullptr;
    wxButton* auth_btn = nullptr;
    wxButton* cancel_btn = nullptr;

    enum {
        ID_WXPANEL1 = 1001,
        ID_WXPANEL2,
        ID_WXSTATICTEXT1,
        ID_WXSTATICTEXT2,
        ID_USERNAME,
        ID_PASSWORD,
        ID_AUTH_BTN,
        ID_CANCEL_BTN,
    };

private:
    void CreateGUIControls();
    void PatchControlsForMAC();
    // Default button, focus on the user name, its text selected.
    void PrepareInput();

    // The main window (null when the parent is some other window).
    admin_window* owner_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// Overwrite a string that held a secret before it is released.
void wipe_secret(wxString& text);

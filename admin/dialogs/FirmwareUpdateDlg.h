// "Firmware Update": a warning window that offers to save the device's
// settings to the computer first and then starts the firmware update.
#pragma once

#include <wx/dialog.h>

class admin_window;
class wxButton;
class wxPanel;
class wxTextCtrl;

class FirmwareUpdateDlg : public wxDialog {
public:
    explicit FirmwareUpdateDlg(wxWindow* parent, admin_window* owner = nullptr);

    enum {
        ID_WXPANEL1 = 1001,
        ID_FWWARNINGTEXT,
        ID_WXPANEL2,
        ID_FWUPDATEBTN,
        ID_FWSAVEBUTTON,
        ID_FWCANCELBTN,
    };

    // The warning shown in the window.
    static wxString WarningText();

    // The session that opened the window is over: hidden.
    void Withdraw();

    void FirmwareUpdateDlgActivate(wxActivateEvent& event);
    void FWSaveButtonClick(wxCommandEvent& event);
    void FWUpdateBtnClick(wxCommandEvent& event);
    void FWCancelBtnClick(wxCommandEvent& event);

    wxPanel* WxPanel1 = nullptr;   // inner panel
    wxPanel* WxPanel2 = nullptr;   // button panel
    wxTextCtrl* FWWarningText = nullptr;
    wxButton* FWUpdateBtn = nullptr;
    wxButton* FWSaveButton = nullptr;
    wxButton* FWCancelBtn = nullptr;

private:
    void CreateGUIControls();
    void PatchControlsForMAC();
    admin_window* owner_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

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
    // Shown again: no backup of this opening yet.
    bool Show(bool show = true) override;
    // Whether "Save settings from device" saved a complete backup since the
    // window was shown.
    bool BackupSaved() const { return backup_saved_; }

    // Texts of the backup's outcome and of the question before an update
    // without one.
    static const wxChar BACKUP_INCOMPLETE_TEXT[];
    static const wxChar NO_BACKUP_QUESTION[];
    static const wxChar NO_BACKUP_CAPTION[];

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
    bool backup_saved_ = false;

    wxDECLARE_EVENT_TABLE();
};

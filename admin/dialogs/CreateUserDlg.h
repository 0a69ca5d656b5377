// The account editor: lists the accounts held on the device, creates an
// account or changes its password and level, deletes accounts.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxChoice;
class wxListBox;
class wxPanel;
class wxTextCtrl;

class CreateUserDlg : public wxDialog {
public:
    explicit CreateUserDlg(wxWindow* parent);

    // Fills the account list from the device.
    void get_users();

    // Handlers (static event table).
    void ExistingUsersSelected(wxCommandEvent& event);
    void CreateButtonClick(wxCommandEvent& event);
    void DeleteButtonClick(wxCommandEvent& event);
    void CloseButtonClick1(wxCommandEvent& event);

    wxPanel* WxPanel1 = nullptr;
    wxPanel* WxPanel2 = nullptr;   // button panel
    wxListBox* listBox = nullptr;
    wxTextCtrl* UserName = nullptr;
    wxChoice* UserLevel = nullptr;
    wxTextCtrl* Pwd = nullptr;
    wxTextCtrl* RepeatPwd = nullptr;
    wxButton* DeleteButton = nullptr;
    wxButton* CloseButton = nullptr;
    wxButton* CreateButton = nullptr;

    enum {
        ID_WXPANEL1 = 1001,
        ID_WXPANEL2,
        ID_LISTBOX,
        ID_USERNAME,
        ID_USERLEVEL,
        ID_PWD,
        ID_REPEATPWD,
        ID_DELETEBUTTON,
        ID_CLOSEBUTTON,
        ID_CREATEBUTTON,
    };

private:
    void CreateGUIControls();
    void PatchControlsForMAC();

    wxDECLARE_EVENT_TABLE();
};

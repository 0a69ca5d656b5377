// The account editor: lists the accounts held on the device, creates an
// account or changes its password and level, deletes accounts.
#pragma once

#include <wx/dialog.h>

#include <map>
#include <string>

class admin_window;
class wxButton;
class wxChoice;
class wxListBox;
class wxPanel;
class wxStaticText;
class wxTextCtrl;

class CreateUserDlg : public wxDialog {
public:
    // owner: the main window, which decides whether the device may be reached.
    explicit CreateUserDlg(wxWindow* parent, admin_window* owner = nullptr);

    // Longest password the editor stores; the login takes longer ones, so a
    // longer entry is refused rather than cut.
    enum { MAX_PASSWORD_LENGTH = 20 };
    // The items of the level choice. "Keep its level" changes only the
    // password of an existing account.
    enum { LEVEL_ADMINISTRATOR = 0, LEVEL_SUPERADMINISTRATOR, LEVEL_KEEP };

    // An opening from the menu: no account chosen, every field empty, the
    // level choice back at "Administrator", no marks.
    void StartEditing();
    // Fills the account list from the device.
    void get_users();
    // The session that opened the window is over: hidden, the list and every
    // field emptied.
    void Withdraw();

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
    wxStaticText* PasswordLimit = nullptr;   // the password rule, next to the fields
    wxStaticText* CurrentLevel = nullptr;    // the chosen account's level, as far as it is known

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
    bool may_run() const;
    // Mouse and keys on the list: only they choose an account (the list
    // selects its first entry by itself when it gets the focus).
    void ListInput(wxEvent& event);
    void OnShow(wxShowEvent& event);

    // The level an account holds as far as this window knows it ("superadmin"
    // always 3, others once this window stored their level); -1 unknown. The
    // device does not tell an account's level.
    int KnownLevel(const wxString& name) const;
    void ShowCurrentLevel(const wxString& name);
    // The level choice as a level to store; -1 for "Keep its level".
    int ChosenLevel(const std::wstring& name) const;
    void Say(const wxString& status);

    admin_window* owner_ = nullptr;
    std::map<std::wstring, int> stored_levels_;
    bool choosing_ = false;         // a mouse button or key on the list is being handled
    bool focus_arriving_ = false;   // the list got the focus and the event is being handled

    wxDECLARE_EVENT_TABLE();
};

// The account editor.
#include "CreateUserDlg.h"

#include <string.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "AuthDialog.h"
#include "common/FontProvider.h"
#include "common/dialog_layout.h"
#include "common/ui_prompts.h"
#include "serial-link/comport.h"
#include "serial-link/device_accounts.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/transactions.h"
#include "service_text.h"

namespace {

const wxColour kFieldOk(255, 255, 255);
const wxColour kFieldRejected(255, 200, 200);

enum {
    FIELD_MAX_LENGTH = 20,
};

void paint(wxWindow* field, const wxColour& colour)
{
    field->SetBackgroundColour(colour);
    field->Refresh();
}

}   // namespace

wxBEGIN_EVENT_TABLE(CreateUserDlg, wxDialog)
    EVT_LISTBOX(CreateUserDlg::ID_LISTBOX, CreateUserDlg::ExistingUsersSelected)
        EVT_BUTTON(CreateUserDlg::ID_CREATEBUTTON, CreateUserDlg::CreateButtonClick)
            EVT_BUTTON(CreateUserDlg::ID_DELETEBUTTON, CreateUserDlg::DeleteButtonClick)
                EVT_BUTTON(CreateUserDlg::ID_CLOSEBUTTON, CreateUserDlg::CloseButtonClick1) wxEND_EVENT_TABLE()

                    CreateUserDlg::CreateUserDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxT("Edit users"), wxDefaultPosition, wxSize(388, 225), wxCAPTION | wxSTAY_ON_TOP)
{
    CreateGUIControls();
    centre_when_shown(this, wxBOTH | wxCENTRE_ON_SCREEN);
}

void CreateUserDlg::CreateGUIControls()
{
    SetTitle(wxT("Edit users"));
    SetIcon(wxNullIcon);
    // Every control takes the shared small font from the dialog.
    SetFont(*FontProvider::smallFont());

    WxPanel1 = new wxPanel(this, ID_WXPANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("WxPanel1"));
    wxStaticText* list_label = new wxStaticText(WxPanel1, wxID_ANY, wxT("Existing users:"), wxDefaultPosition,
                                                wxDefaultSize, 0, wxT("WxStaticText1"));
    listBox = new wxListBox(WxPanel1, ID_LISTBOX, wxDefaultPosition, wxSize(121, 96), 0, nullptr, wxLB_SINGLE,
                            wxDefaultValidator, wxT("listBox"));

    wxStaticText* name_label = new wxStaticText(WxPanel1, wxID_ANY, wxT("Username:"), wxDefaultPosition, wxDefaultSize,
                                                0, wxT("WxStaticText2"));
    UserName = new wxTextCtrl(WxPanel1, ID_USERNAME, wxEmptyString, wxDefaultPosition, wxSize(121, -1), 0,
                              wxDefaultValidator, wxT("UserName"));
    UserName->SetMaxLength(FIELD_MAX_LENGTH);

    wxStaticText* level_label = new wxStaticText(WxPanel1, wxID_ANY, wxT("User level:"), wxDefaultPosition,
                                                 wxDefaultSize, 0, wxT("WxStaticText3"));
    wxArrayString levels;
    levels.Add(wxT("Administrator"));
    levels.Add(wxT("Superadministrator"));
    UserLevel = new wxChoice(WxPanel1, ID_USERLEVEL, wxDefaultPosition, wxDefaultSize, levels, 0, wxDefaultValidator,
                             wxT("UserLevel"));
    UserLevel->SetSelection(0);

    wxStaticText* pwd_label = new wxStaticText(WxPanel1, wxID_ANY, wxT("Password:"), wxDefaultPosition, wxDefaultSize,
                                               0, wxT("WxStaticText4"));
    Pwd = new wxTextCtrl(WxPanel1, ID_PWD, wxEmptyString, wxDefaultPosition, wxSize(121, -1), wxTE_PASSWORD,
                         wxDefaultValidator, wxT("Pwd"));
    Pwd->SetMaxLength(FIELD_MAX_LENGTH);

    wxStaticText* repeat_label = new wxStaticText(WxPanel1, wxID_ANY, wxT("Repeat password:"), wxDefaultPosition,
                                                  wxDefaultSize, 0, wxT("WxStaticText5"));
    RepeatPwd = new wxTextCtrl(WxPanel1, ID_REPEATPWD, wxEmptyString, wxDefaultPosition, wxSize(121, -1), wxTE_PASSWORD,
                               wxDefaultValidator, wxT("RepeatPwd"));
    RepeatPwd->SetMaxLength(FIELD_MAX_LENGTH);

    WxPanel2 = new wxPanel(WxPanel1, ID_WXPANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("WxPanel2"));
    DeleteButton = new wxButton(WxPanel2, ID_DELETEBUTTON, wxT("Delete"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxT("DeleteButton"));
    CloseButton = new wxButton(WxPanel2, ID_CLOSEBUTTON, wxT("Close"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, wxT("CloseButton"));
    CreateButton = new wxButton(WxPanel2, ID_CREATEBUTTON, wxT("Create / change"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxT("CreateButton"));

    // Left column: the list; right column: the form, labels right-aligned.
    wxBoxSizer* list_column = new wxBoxSizer(wxVERTICAL);
    list_column->Add(list_label, 0, wxBOTTOM, 4);
    list_column->Add(listBox, 1, wxEXPAND);

    wxFlexGridSizer* form = new wxFlexGridSizer(4, 2, 6, 8);
    form->AddGrowableCol(1);
    form->Add(name_label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    form->Add(UserName, 1, wxEXPAND);
    form->Add(level_label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    form->Add(UserLevel, 1, wxEXPAND);
    form->Add(pwd_label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    form->Add(Pwd, 1, wxEXPAND);
    form->Add(repeat_label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    form->Add(RepeatPwd, 1, wxEXPAND);

    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(list_column, 0, wxEXPAND | wxRIGHT, 12);
    top->Add(form, 1, wxALIGN_TOP | wxTOP, 4);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(DeleteButton, 0, wxRIGHT, 8);
    buttons->AddStretchSpacer();
    buttons->Add(CloseButton, 0, wxRIGHT, 8);
    buttons->Add(CreateButton, 0);
    WxPanel2->SetSizer(buttons);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 1, wxEXPAND | wxBOTTOM, 10);
    column->Add(WxPanel2, 0, wxEXPAND);
    frame_dialog_content(this, WxPanel1, column, 10, 10);

    PatchControlsForMAC();
}

// The design positions are replaced by sizers; the window takes the size
// its controls need at the current font.
void CreateUserDlg::PatchControlsForMAC()
{
    fit_dialog(this);
}

void CreateUserDlg::get_users()
{
    // The reply to the listing is awaited but not judged: the read follows anyway.
    device_run_command(DEVICE_TAG_USER_LIST, DEVICE_USER_LIST_COMMAND, true);

    listBox->Clear();
    device_read_lines(DEVICE_USER_LIST_FILE, [this](const char* line) {
        std::wstring host;
        convert_device_to_host_string(line, host);
        const wxString name = trim_trailing_white(wxString(host));
        if (name.empty() || is_reserved_user_name(name.ToStdWstring())) return;
        listBox->Append(name);
    });
}

void CreateUserDlg::ExistingUsersSelected(wxCommandEvent& WXUNUSED(event))
{
    int selection = listBox->GetSelection();
    if (selection == wxNOT_FOUND) return;
    UserName->ChangeValue(listBox->GetString(selection));
    Pwd->ChangeValue(wxEmptyString);
    RepeatPwd->ChangeValue(wxEmptyString);
}

void CreateUserDlg::CreateButtonClick(wxCommandEvent& WXUNUSED(event))
{
    wxString name = UserName->GetValue();
    paint(UserName, kFieldOk);
    paint(Pwd, kFieldOk);
    paint(RepeatPwd, kFieldOk);

    // The name becomes a file name on the device: only account-name
    // characters; the field shows what is stored.
    const std::wstring host_name = clean_user_name(name.ToStdWstring());
    name = wxString(host_name);
    UserName->ChangeValue(name);

    if (name.empty() || is_reserved_user_name(host_name)) {
        paint(UserName, kFieldRejected);
        return;
    }

    wxString secret = Pwd->GetValue();
    wxString repeated = RepeatPwd->GetValue();
    bool matching = !secret.empty() && secret == repeated;
    wipe_secret(repeated);
    if (!matching) {
        wipe_secret(secret);
        paint(Pwd, kFieldRejected);
        paint(RepeatPwd, kFieldRejected);
        return;
    }

    if (listBox->FindString(name, true) == wxNOT_FOUND) listBox->Append(name);

    UserName->ChangeValue(wxEmptyString);
    Pwd->ChangeValue(wxEmptyString);
    RepeatPwd->ChangeValue(wxEmptyString);

    const int level = account_level_to_store(
        host_name, UserLevel->GetSelection() == 1 ? AUTH_LEVEL_SUPERADMINISTRATOR : AUTH_LEVEL_ADMINISTRATOR);

    char device_name[RECORD_NAME_SIZE];
    char path[RECORD_NAME_SIZE];
    char device_secret[RECORD_PAYLOAD_SIZE];
    convert_host_to_device_string(host_name, device_name, true, sizeof device_name);
    if (!account_path(device_name, path, sizeof path)) {
        wipe_secret(secret);
        return;
    }
    std::wstring host_secret(secret.wc_str());
    wipe_secret(secret);
    convert_host_to_device_string(host_secret, device_secret, true, sizeof device_secret);
    wipe_secret(host_secret);
    {
        // Password and level as one exchange; the device's answers are not
        // judged (their code is not fixed).
        comport_lock lock;
        device_create_account(path, device_secret);
        device_set_account_level(path, level);
    }
    explicit_bzero(device_secret, sizeof device_secret);
}

void CreateUserDlg::DeleteButtonClick(wxCommandEvent& WXUNUSED(event))
{
    int selection = listBox->GetSelection();
    if (selection == wxNOT_FOUND) return;
    wxString name = listBox->GetString(selection);

    if (name == SUPERADMIN_USER_NAME) {
        ovq_message_box(wxT("Deleting the user \"superadmin\" is not allowed!"), wxT("Deletion failed"),
                        wxOK | wxICON_WARNING, this);
        return;
    }
    if (ovq_message_box(wxT("This deletes the selected user.\nAre you sure?"), wxT("Confirm action"),
                        wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES) {
        return;
    }
    // The name goes into a shell line: anything but account-name characters
    // (a name the device listed, not one typed here) is not sent.
    if (!is_valid_user_name(name.ToStdWstring())) return;

    char device_name[RECORD_NAME_SIZE];
    char command[RECORD_PAYLOAD_SIZE];
    convert_host_to_device_string(std::wstring(name.wc_str()), device_name, true, sizeof device_name);
    int n = snprintf(command, sizeof command, DEVICE_USER_DELETE_FORMAT, device_name);
    if (n < 0 || n >= static_cast<int>(sizeof command)) return;
    device_run_command(DEVICE_TAG_USER_DELETE, command, true);

    // The list box may have changed while the confirmation was open.
    int now = listBox->FindString(name, true);
    if (now != wxNOT_FOUND) listBox->Delete(now);
}

void CreateUserDlg::CloseButtonClick1(wxCommandEvent& WXUNUSED(event))
{
    Hide();
}

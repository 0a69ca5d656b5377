// The login window.
#include "AuthDialog.h"

#include <string.h>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "FontProvider.h"
#include "admin_window.h"
#include "dialog_layout.h"
#include "protocol.h"
#include "string_conversion.h"
#include "transactions.h"
#include "ui_prompts.h"

namespace {

const char kUsersPrefix[] = "/dorvax/users/";
const wchar_t kUserPlaceholder[] = L"username";
const wchar_t kPasswordPlaceholder[] = L"password";

}  // namespace

bool is_user_name_char(wchar_t c)
{
    for (int i = 0; i < NUM_STRICT_CHARS; ++i) {
        if (HOST_valid_chars[i] == c) return true;
    }
    return false;
}

bool is_valid_user_name(const wxString& name)
{
    if (name.empty()) return false;
    for (wxString::const_iterator it = name.begin(); it != name.end(); ++it) {
        if (!is_user_name_char(static_cast<wchar_t>((*it).GetValue()))) return false;
    }
    return true;
}

bool account_path(const char* device_name, char* out, size_t out_size)
{
    const int length = snprintf(out, out_size, "%s%s", kUsersPrefix, device_name);
    return length >= 0 && static_cast<size_t>(length) < out_size;
}

void wipe_secret(wxString& text)
{
    for (wxString::iterator it = text.begin(); it != text.end(); ++it) *it = wxT(' ');
    text.clear();
}

void wipe_secret(std::wstring& text)
{
    std::fill(text.begin(), text.end(), L'\0');
    text.clear();
}

wxBEGIN_EVENT_TABLE(AuthDialog, wxDialog)
    EVT_CLOSE(AuthDialog::OnClose)
    EVT_SHOW(AuthDialog::OnShow)
    EVT_BUTTON(AuthDialog::ID_AUTH_BTN, AuthDialog::auth_btnClick)
    EVT_BUTTON(AuthDialog::ID_CANCEL_BTN, AuthDialog::cancel_btnClick)
wxEND_EVENT_TABLE()

AuthDialog::AuthDialog(wxWindow* parent, admin_window* owner)
    : wxDialog(parent, wxID_ANY, wxT("User Authentication"), wxDefaultPosition, wxSize(280, 180),
               wxCAPTION | wxSTAY_ON_TOP)
{
    owner_ = owner;
    CreateGUIControls();
}

void AuthDialog::CreateGUIControls()
{
    SetTitle(wxT("User Authentication"));
    SetIcon(wxNullIcon);
    // Every control takes the shared small font from the dialog.
    SetFont(*FontProvider::smallFont());

    WxPanel1 = new wxPanel(this, ID_WXPANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                           wxT("WxPanel1"));
    wxStaticText* label_user = new wxStaticText(WxPanel1, ID_WXSTATICTEXT1, wxT("Username:"),
                                                wxDefaultPosition, wxDefaultSize, 0,
                                                wxT("WxStaticText1"));
    wxStaticText* label_pwd = new wxStaticText(WxPanel1, ID_WXSTATICTEXT2, wxT("Password:"),
                                               wxDefaultPosition, wxDefaultSize, 0,
                                               wxT("WxStaticText2"));
    username = new wxTextCtrl(WxPanel1, ID_USERNAME, kUserPlaceholder, wxDefaultPosition,
                              wxSize(150, -1), 0, wxDefaultValidator, wxT("username"));
    password = new wxTextCtrl(WxPanel1, ID_PASSWORD, kPasswordPlaceholder, wxDefaultPosition,
                              wxSize(150, -1), wxTE_PASSWORD, wxDefaultValidator, wxT("password"));

    WxPanel2 = new wxPanel(WxPanel1, ID_WXPANEL2, wxDefaultPosition, wxDefaultSize,
                           wxTAB_TRAVERSAL, wxT("WxPanel2"));
    auth_btn = new wxButton(WxPanel2, ID_AUTH_BTN, wxT("OK"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, wxT("auth_btn"));
    cancel_btn = new wxButton(WxPanel2, ID_CANCEL_BTN, wxT("Cancel"), wxDefaultPosition,
                              wxDefaultSize, 0, wxDefaultValidator, wxT("cancel_btn"));

    // Focus events do not propagate, so they are bound on the fields themselves.
    username->Bind(wxEVT_SET_FOCUS, &AuthDialog::username_activate, this);
    password->Bind(wxEVT_SET_FOCUS, &AuthDialog::password_activate, this);

    wxFlexGridSizer* fields = new wxFlexGridSizer(2, 2, 8, 10);
    fields->AddGrowableCol(1);
    fields->Add(label_user, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(username, 1, wxEXPAND);
    fields->Add(label_pwd, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(password, 1, wxEXPAND);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(auth_btn, 0, wxRIGHT, 12);
    buttons->Add(cancel_btn, 0);
    buttons->AddStretchSpacer();
    WxPanel2->SetSizer(buttons);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(fields, 0, wxEXPAND | wxBOTTOM, 10);
    column->Add(WxPanel2, 0, wxEXPAND);
    frame_dialog_content(this, WxPanel1, column, 10, 10);

    PatchControlsForMAC();
}

// The design positions are replaced by sizers; this pass only lets the
// toolkit size the window to what its controls need at the current font.
void AuthDialog::PatchControlsForMAC()
{
    fit_dialog(this);
}

void AuthDialog::ResetFields()
{
    username->ChangeValue(kUserPlaceholder);
    password->ChangeValue(kPasswordPlaceholder);
}

void AuthDialog::PrepareInput()
{
    auth_btn->SetDefault();
    username->SetFocus();
    username->SelectAll();
}

void AuthDialog::OnClose(wxCloseEvent& WXUNUSED(event))
{
    Hide();
}

void AuthDialog::OnShow(wxShowEvent& event)
{
    if (event.IsShown()) {
        CentreOnScreen();
        PrepareInput();
    }
    event.Skip();
}

void AuthDialog::username_activate(wxFocusEvent& event)
{
    // GTK places the cursor after the focus event; select once it is done.
    CallAfter([this] { username->SelectAll(); });
    event.Skip();
}

void AuthDialog::password_activate(wxFocusEvent& event)
{
    CallAfter([this] { password->SelectAll(); });
    event.Skip();
}

void AuthDialog::auth_btnClick(wxCommandEvent& WXUNUSED(event))
{
    wxString name = username->GetValue();
    wxString secret = password->GetValue();
    // The fields get their placeholders back at once: the password does not
    // stay in the window, whatever the answer.
    ResetFields();

    bool ok = false;
    int level = 0;
    std::wstring host_name(name.wc_str());
    std::wstring host_secret(secret.wc_str());
    wipe_secret(secret);

    // Only names made of account-name characters are sent; they always fit the
    // record's name field together with the prefix.
    const size_t max_name = RECORD_NAME_SIZE - (sizeof kUsersPrefix - 1) - 1;
    if (is_valid_user_name(name) && host_name.size() <= max_name &&
        host_secret.size() < RECORD_PAYLOAD_SIZE) {
        char path[RECORD_NAME_SIZE];
        char device_name[RECORD_NAME_SIZE - (sizeof kUsersPrefix - 1)];
        char device_secret[RECORD_PAYLOAD_SIZE];
        convert_host_to_device_string(host_name, device_name, true, sizeof device_name);
        account_path(device_name, path, sizeof path);
        convert_host_to_device_string(host_secret, device_secret, true, sizeof device_secret);
        wipe_secret(host_secret);
        ok = device_login(path, device_secret, &level);
        explicit_bzero(device_secret, sizeof device_secret);
    }
    wipe_secret(host_secret);

    if (ok) {
        auth_level = level;
        Close();
        if (owner_) owner_->login_succeeded();
        return;
    }

    ovq_message_box(wxT("Wrong username or password!"), wxT("Authentication error"),
                    wxOK | wxICON_WARNING, this);
    if (IsShown()) PrepareInput();
}

void AuthDialog::cancel_btnClick(wxCommandEvent& WXUNUSED(event))
{
    ResetFields();
    if (owner_) owner_->drop_link();
    Hide();
}

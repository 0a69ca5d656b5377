// The login window.
#include "AuthDialog.h"

#include <string.h>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "admin_window.h"
#include "common/FontProvider.h"
#include "common/dialog_layout.h"
#include "common/ui_prompts.h"
#include "serial-link/device_accounts.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/transactions.h"

namespace {

// These are ordinary field text, not hints, so GetValue returns them when the user leaves a field
// alone. The fields are selected as a whole when they get the focus, so the first key typed
// replaces the placeholder.
const wchar_t kUserPlaceholder[] = L"username";
const wchar_t kPasswordPlaceholder[] = L"password";

}   // namespace

// Overwrites the characters in place first, because clear() alone may leave them in the string's
// buffer. Only this one string is covered: a copy made from it must be wiped by its own call, as
// auth_btnClick does for its two copies of the password.
void wipe_secret(wxString& text)
{
    for (wxString::iterator it = text.begin(); it != text.end(); ++it) *it = wxT(' ');
    text.clear();
}

wxBEGIN_EVENT_TABLE(AuthDialog, wxDialog) EVT_CLOSE(AuthDialog::OnClose) EVT_SHOW(AuthDialog::OnShow)
    EVT_BUTTON(AuthDialog::ID_AUTH_BTN, AuthDialog::auth_btnClick)
        EVT_BUTTON(AuthDialog::ID_CANCEL_BTN, AuthDialog::cancel_btnClick) wxEND_EVENT_TABLE()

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

    WxPanel1 = new wxPanel(this, ID_WXPANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("WxPanel1"));
    wxStaticText* label_user = new wxStaticText(WxPanel1, ID_WXSTATICTEXT1, wxT("Username:"), wxDefaultPosition,
                                                wxDefaultSize, 0, wxT("WxStaticText1"));
    wxStaticText* label_pwd = new wxStaticText(WxPanel1, ID_WXSTATICTEXT2, wxT("Password:"), wxDefaultPosition,
                                               wxDefaultSize, 0, wxT("WxStaticText2"));
    username = new wxTextCtrl(WxPanel1, ID_USERNAME, kUserPlaceholder, wxDefaultPosition, wxSize(150, -1), 0,
                              wxDefaultValidator, wxT("username"));
    password = new wxTextCtrl(WxPanel1, ID_PASSWORD, kPasswordPlaceholder, wxDefaultPosition, wxSize(150, -1),
                              wxTE_PASSWORD, wxDefaultValidator, wxT("password"));

    WxPanel2 = new wxPanel(WxPanel1, ID_WXPANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("WxPanel2"));
    // Clicks are command events, which climb through both panels to the dialog, so the static
    // event table catches them without a Bind.
    auth_btn = new wxButton(WxPanel2, ID_AUTH_BTN, wxT("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            wxT("auth_btn"));
    cancel_btn = new wxButton(WxPanel2, ID_CANCEL_BTN, wxT("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxT("cancel_btn"));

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
    // The stretch spacers before and after the buttons keep the pair centred at any window width.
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

// ChangeValue sets the text without sending a text event, unlike SetValue.
void AuthDialog::ResetFields()
{
    username->ChangeValue(kUserPlaceholder);
    password->ChangeValue(kPasswordPlaceholder);
}

// Runs each time the window is shown and again after a failed login. The direct SelectAll covers
// the case where the name field already has the focus and no focus event arrives to trigger
// username_activate.
void AuthDialog::PrepareInput()
{
    auth_btn->SetDefault();
    username->SetFocus();
    username->SelectAll();
}

// Hides rather than destroys, so the same dialog object serves the next login. The event is not
// skipped, which keeps the base class's close handling out. A successful login arrives here
// through Close().
void AuthDialog::OnClose(wxCloseEvent& WXUNUSED(event))
{
    Hide();
}

void AuthDialog::OnShow(wxShowEvent& event)
{
    // The same event also reports hiding, when centring and taking the focus would be wrong.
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
    // Deferred as in username_activate; selecting at once would be undone by the cursor placement
    // that follows.
    CallAfter([this] { password->SelectAll(); });
    event.Skip();
}

// One login attempt: take both values, empty the fields, ask the device, then either store the
// level and close or show a message and wait for another try. A failed attempt leaves auth_level
// as it was.
void AuthDialog::auth_btnClick(wxCommandEvent& WXUNUSED(event))
{
    wxString name = username->GetValue();
    wxString secret = password->GetValue();
    // The fields get their placeholders back at once: the password does not
    // stay in the window, whatever the answer.
    ResetFields();

    int level = 0;
    std::wstring host_name(name.wc_str());
    std::wstring host_secret(secret.wc_str());
    // The wide copy is all the login needs, so the first copy goes before the exchange, which may
    // take a while, and the second right after it. A password of exactly RECORD_PAYLOAD_SIZE
    // characters is already refused; one character less is sent.
    wipe_secret(secret);
    // A password too long for the record is refused, never cut: a cut one
    // would be another password.
    const login_result result = host_secret.size() < RECORD_PAYLOAD_SIZE
                                    ? account_login(host_name, host_secret, &level)
                                    : LOGIN_REFUSED;
    wipe_secret(host_secret);

    if (result == LOGIN_OK) {
        // The level is in place and the window hidden before the owner hears of the login, so
        // login_succeeded starts from the finished state.
        auth_level = level;
        Close();
        if (owner_) owner_->login_succeeded();
        return;
    }

    if (result == LOGIN_NO_ANSWER)
        ovq_message_box(wxT("The device did not answer the login. Check the connection and try again."),
                        wxT("Communication error"), wxOK | wxICON_ERROR, this);
    else
        ovq_message_box(wxT("Wrong username or password!"), wxT("Authentication error"), wxOK | wxICON_WARNING,
                        this);
    // The dialog may have been hidden while the message was open; it must not take the focus then.
    if (IsShown()) PrepareInput();
}

void AuthDialog::cancel_btnClick(wxCommandEvent& WXUNUSED(event))
{
    // Cancelling also gives up the link through the owner, whereas OnClose only hides the window.
    // The fields are reset so that a half-typed password does not wait in the hidden dialog.
    ResetFields();
    if (owner_) owner_->drop_link();
    Hide();
}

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
#include "admin_window.h"
#include "common/FontProvider.h"
#include "common/dialog_layout.h"
#include "common/ui_prompts.h"
#include "serial-link/comport.h"
#include "serial-link/device_accounts.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/system_shims.h"
#include "serial-link/transactions.h"
#include "service_text.h"

namespace {

// A rejected field keeps its tint until the next click on "Create / change" or a StartEditing
// paints it again.
const wxColour kFieldOk(255, 255, 255);
const wxColour kFieldRejected(255, 200, 200);

enum {
    NAME_MAX_LENGTH = 20,
};

void paint(wxWindow* field, const wxColour& colour)
{
    // Setting the colour alone need not redraw a field that is already visible, so a repaint is
    // requested.
    field->SetBackgroundColour(colour);
    field->Refresh();
}

// A level other than the two constants is shown by its number, for example "level 7", so an
// unexpected value stays visible in labels and questions.
wxString level_name(int level)
{
    if (level == AUTH_LEVEL_ADMINISTRATOR) return wxT("Administrator (4)");
    if (level == AUTH_LEVEL_SUPERADMINISTRATOR) return wxT("Superadministrator (3)");
    return wxString::Format(wxT("level %d"), level);
}

// The characters of the device's set after letters, umlauts, digits and "_",
// as a list for a message (the space named).
wxString other_password_chars()
{
    wxString text;
    // Starts behind the first NUM_STRICT_CHARS entries, since NAME_CHARACTERS already names those
    // in the same message. Entries of the table that is_password_char refuses are left out, so the
    // list offers nothing that would be rejected.
    for (int i = NUM_STRICT_CHARS; i < NUM_VALID_CHARS; ++i) {
        const wchar_t c = HOST_valid_chars[i];
        if (!is_password_char(c)) continue;
        text += c == L' ' ? wxString(wxT("space")) : wxString(c);
        text += wxT(" ");
    }
    // Each entry is followed by a blank, and Trim takes off the last one. The space character
    // itself survives because it was written as a word.
    return text.Trim();
}

// Wording for two messages, the invalid name and the invalid password. The checks themselves are
// done by clean_user_name and is_valid_password, so a change to the accepted characters has to be
// repeated in this text.
const wxChar NAME_CHARACTERS[] = wxT("the letters a-z and A-Z, \u00e4 \u00f6 \u00fc \u00c4 \u00d6 \u00dc, the digits 0-9 and \"_\"");

}   // namespace

wxBEGIN_EVENT_TABLE(CreateUserDlg, wxDialog) EVT_SHOW(CreateUserDlg::OnShow)
    EVT_LISTBOX(CreateUserDlg::ID_LISTBOX, CreateUserDlg::ExistingUsersSelected)
        EVT_BUTTON(CreateUserDlg::ID_CREATEBUTTON, CreateUserDlg::CreateButtonClick)
            EVT_BUTTON(CreateUserDlg::ID_DELETEBUTTON, CreateUserDlg::DeleteButtonClick)
                EVT_BUTTON(CreateUserDlg::ID_CLOSEBUTTON, CreateUserDlg::CloseButtonClick1) wxEND_EVENT_TABLE()

                    CreateUserDlg::CreateUserDlg(wxWindow* parent, admin_window* owner)
    : wxDialog(parent, wxID_ANY, wxT("Edit users"), wxDefaultPosition, wxSize(388, 225), wxCAPTION | wxSTAY_ON_TOP),
      owner_(owner)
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
    UserName->SetMaxLength(NAME_MAX_LENGTH);

    wxStaticText* level_label = new wxStaticText(WxPanel1, wxID_ANY, wxT("User level:"), wxDefaultPosition,
                                                 wxDefaultSize, 0, wxT("WxStaticText3"));
    // The order of the entries matters: the LEVEL_ constants are used as indexes into this list by
    // StartEditing, ShowCurrentLevel and ChosenLevel. A new entry in the middle would shift their
    // meaning.
    wxArrayString levels;
    levels.Add(wxT("Administrator"));
    levels.Add(wxT("Superadministrator"));
    levels.Add(wxT("Keep its level"));
    UserLevel = new wxChoice(WxPanel1, ID_USERLEVEL, wxDefaultPosition, wxDefaultSize, levels, 0, wxDefaultValidator,
                             wxT("UserLevel"));
    UserLevel->SetSelection(0);

    wxStaticText* pwd_label = new wxStaticText(WxPanel1, wxID_ANY, wxT("Password:"), wxDefaultPosition, wxDefaultSize,
                                               0, wxT("WxStaticText4"));
    // The password fields take any length: a longer password is refused with
    // a message, never cut unseen.
    Pwd = new wxTextCtrl(WxPanel1, ID_PWD, wxEmptyString, wxDefaultPosition, wxSize(121, -1), wxTE_PASSWORD,
                         wxDefaultValidator, wxT("Pwd"));

    wxStaticText* repeat_label = new wxStaticText(WxPanel1, wxID_ANY, wxT("Repeat password:"), wxDefaultPosition,
                                                  wxDefaultSize, 0, wxT("WxStaticText5"));
    RepeatPwd = new wxTextCtrl(WxPanel1, ID_REPEATPWD, wxEmptyString, wxDefaultPosition, wxSize(121, -1), wxTE_PASSWORD,
                               wxDefaultValidator, wxT("RepeatPwd"));
    PasswordLimit =
        new wxStaticText(WxPanel1, wxID_ANY, wxString::Format(wxT("at most %d characters"), int(MAX_PASSWORD_LENGTH)),
                         wxDefaultPosition, wxDefaultSize, 0, wxT("PasswordLimit"));
    CurrentLevel = new wxStaticText(WxPanel1, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                    wxT("CurrentLevel"));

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

    wxFlexGridSizer* form = new wxFlexGridSizer(6, 2, 6, 8);
    form->AddGrowableCol(1);
    form->Add(name_label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    form->Add(UserName, 1, wxEXPAND);
    form->Add(level_label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    form->Add(UserLevel, 1, wxEXPAND);
    // An empty first cell pushes CurrentLevel into the second column, under the level choice; the
    // same is done for PasswordLimit below.
    form->Add(0, 0);
    form->Add(CurrentLevel, 0);
    form->Add(pwd_label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    form->Add(Pwd, 1, wxEXPAND);
    form->Add(repeat_label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    form->Add(RepeatPwd, 1, wxEXPAND);
    form->Add(0, 0);
    form->Add(PasswordLimit, 0);

    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(list_column, 0, wxEXPAND | wxRIGHT, 12);
    top->Add(form, 1, wxALIGN_TOP | wxTOP, 4);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(DeleteButton, 0, wxRIGHT, 8);
    // The stretch takes up the spare width, which keeps Delete at the left edge, apart from the
    // other two buttons.
    buttons->AddStretchSpacer();
    buttons->Add(CloseButton, 0, wxRIGHT, 8);
    buttons->Add(CreateButton, 0);
    WxPanel2->SetSizer(buttons);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 1, wxEXPAND | wxBOTTOM, 10);
    column->Add(WxPanel2, 0, wxEXPAND);
    frame_dialog_content(this, WxPanel1, column, 10, 10);

    // Only the mouse and the keys choose an account; the focus arriving at
    // the list (by Tab, or when the window opens) does not.
    listBox->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { ListInput(event); });
    listBox->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { ListInput(event); });
    // The flag lives only until the pending calls run, long enough to cover a selection the list
    // makes while it receives the focus. ExistingUsersSelected reads it together with choosing_.
    listBox->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        focus_arriving_ = true;
        CallAfter([this] { focus_arriving_ = false; });
        event.Skip();
    });

    PatchControlsForMAC();
}

void CreateUserDlg::ListInput(wxEvent& event)
{
    // The list changes its selection while this event is handled, before
    // the next idle time.
    choosing_ = true;
    CallAfter([this] { choosing_ = false; });
    // Without Skip the list itself would not get the click or key, and no account could be chosen.
    event.Skip();
}

void CreateUserDlg::OnShow(wxShowEvent& event)
{
    // The first field, not the list, takes the focus: the list would choose
    // its first account by itself.
    if (event.IsShown()) UserName->SetFocus();
    event.Skip();
}

// Asked before each exchange with the device, and asked again after a question has been open,
// because the answer can change in the meantime.
bool CreateUserDlg::may_run() const
{
    return may_run_now(owner_, ADMIN_ACTION_ACCOUNTS);
}

// Empties the form but keeps the list's entries and stored_levels_. Neither ChangeValue nor
// SetSelection sends an event, so clearing the selection does not run ExistingUsersSelected.
void CreateUserDlg::StartEditing()
{
    listBox->SetSelection(wxNOT_FOUND);
    UserName->ChangeValue(wxEmptyString);
    Pwd->ChangeValue(wxEmptyString);
    RepeatPwd->ChangeValue(wxEmptyString);
    UserLevel->SetSelection(LEVEL_ADMINISTRATOR);
    CurrentLevel->SetLabel(wxEmptyString);
    for (wxTextCtrl* field : {UserName, Pwd, RepeatPwd}) paint(field, kFieldOk);
}

// Returns -1 for a level this dialog has not learned. The superadministrator's level is fixed; the
// others come from stored_levels_, which CreateButtonClick fills once the device has answered and
// DeleteButtonClick clears. The listing delivers names only, so an account just read from the
// device is usually unknown here.
int CreateUserDlg::KnownLevel(const wxString& name) const
{
    const std::wstring key = name.ToStdWstring();
    if (key == SUPERADMIN_USER_NAME) return AUTH_LEVEL_SUPERADMINISTRATOR;
    const auto known = stored_levels_.find(key);
    return known == stored_levels_.end() ? -1 : known->second;
}

// Shows what is known and preselects the choice to match. For an account with no stored level,
// KnownLevel gives -1, the label says "not known here" and the choice becomes LEVEL_KEEP, so that
// a mere password change sends no level at all.
void CreateUserDlg::ShowCurrentLevel(const wxString& name)
{
    const int level = KnownLevel(name);
    CurrentLevel->SetLabel(level < 0 ? wxString(wxT("Its level: not known here")) : wxT("Its level: ") + level_name(level));
    // A password change leaves a level alone unless another one is chosen.
    if (level == AUTH_LEVEL_ADMINISTRATOR)
        UserLevel->SetSelection(LEVEL_ADMINISTRATOR);
    else if (level == AUTH_LEVEL_SUPERADMINISTRATOR)
        UserLevel->SetSelection(LEVEL_SUPERADMINISTRATOR);
    else
        UserLevel->SetSelection(LEVEL_KEEP);
    // The label's new text may be wider than the old one, so the window is sized again.
    fit_dialog(this);
}

// Gives -1 for "send no level", which covers LEVEL_KEEP as well as an empty selection. The name
// takes part in account_level_to_store, so callers must compare, send and report this result
// rather than the entry picked in the list.
int CreateUserDlg::ChosenLevel(const std::wstring& name) const
{
    switch (UserLevel->GetSelection()) {
    case LEVEL_ADMINISTRATOR: return account_level_to_store(name, AUTH_LEVEL_ADMINISTRATOR);
    case LEVEL_SUPERADMINISTRATOR: return account_level_to_store(name, AUTH_LEVEL_SUPERADMINISTRATOR);
    default: return -1;
    }
}

// Goes to the main window's status display; without an owner the text is dropped.
void CreateUserDlg::Say(const wxString& status)
{
    if (owner_) owner_->show_status(status);
}

// Goes further than the Close button, which only hides: the form and the list of accounts are
// emptied too. The levels in stored_levels_ are kept.
void CreateUserDlg::Withdraw()
{
    Hide();
    StartEditing();
    listBox->Clear();
}

// The design positions are replaced by sizers; the window takes the size
// its controls need at the current font.
void CreateUserDlg::PatchControlsForMAC()
{
    fit_dialog(this);
}

void CreateUserDlg::get_users()
{
    // Cleared before the permission check, so a refused refresh leaves an empty list and not the
    // accounts of an earlier one.
    listBox->Clear();
    if (!may_run()) return;
    // The reply to the listing is awaited but not judged: the read follows anyway.
    device_run_command(DEVICE_TAG_USER_LIST, DEVICE_USER_LIST_COMMAND, true);

    device_read_lines(DEVICE_USER_LIST_FILE, [this](const char* line) {
        std::wstring host;
        convert_device_to_host_string(line, host);
        // Trimmed before the tests, so that a blank at the end of a line cannot hide a reserved
        // name: "service " becomes "service" and is left out. Empty lines are dropped as well.
        const wxString name = trim_trailing_white(wxString(host));
        if (name.empty() || is_reserved_user_name(name.ToStdWstring())) return;
        listBox->Append(name);
    });
}

void CreateUserDlg::ExistingUsersSelected(wxCommandEvent& WXUNUSED(event))
{
    int selection = listBox->GetSelection();
    if (selection == wxNOT_FOUND) return;
    // With Tab, focus_arriving_ is true and choosing_ false, so the selection is undone. With a
    // click that also brings the focus, both are true and the choice counts. Later arrow keys find
    // focus_arriving_ false and count too.
    if (focus_arriving_ && !choosing_) {
        // The list chose by itself as the focus arrived: no account is chosen.
        listBox->SetSelection(wxNOT_FOUND);
        return;
    }
    UserName->ChangeValue(listBox->GetString(selection));
    // Emptied so that a password typed for one account cannot be stored for the account chosen
    // next.
    Pwd->ChangeValue(wxEmptyString);
    RepeatPwd->ChangeValue(wxEmptyString);
    ShowCurrentLevel(listBox->GetString(selection));
}

// Serves both creating and changing an account; whether the name is in the list decides which.
// Name, password and level are checked in that order, and nothing is sent until all of them have
// passed and may_run agrees.
void CreateUserDlg::CreateButtonClick(wxCommandEvent& WXUNUSED(event))
{
    wxString name = UserName->GetValue();
    paint(UserName, kFieldOk);
    paint(Pwd, kFieldOk);
    paint(RepeatPwd, kFieldOk);

    // The name becomes a file name on the device: only account-name
    // characters. A name with others is refused, never changed unseen.
    const std::wstring typed = name.ToStdWstring();
    const std::wstring host_name = clean_user_name(typed);
    // Only white space at the end is forgiven. "anna " is trimmed to "anna" and passes if cleaning
    // gives the same, while "an na" keeps its inner blank here, cannot equal a name of permitted
    // characters and is refused with a message.
    std::wstring trimmed = typed;
    while (!trimmed.empty() && (trimmed.back() == L' ' || trimmed.back() == L'\t' || trimmed.back() == L'\r' ||
                                trimmed.back() == L'\n'))
        trimmed.pop_back();
    // Nothing usable was typed, for example only blanks: the field is emptied and tinted, without
    // a message.
    if (host_name.empty()) {
        UserName->ChangeValue(wxEmptyString);
        paint(UserName, kFieldRejected);
        return;
    }
    if (host_name != trimmed) {
        paint(UserName, kFieldRejected);
        ovq_message_box(wxString::Format(wxT("A user name may only hold %s.\nPlease choose another name."),
                                         NAME_CHARACTERS),
                        wxT("Invalid user name"), wxOK | wxICON_WARNING, this);
        return;
    }
    // From here on the cleaned name is the one shown, compared and stored. The reserved test below
    // also works on it, so a trailing blank does not get a reserved name through.
    name = wxString(host_name);
    UserName->ChangeValue(name);
    if (is_reserved_user_name(host_name)) {
        paint(UserName, kFieldRejected);
        ovq_message_box(wxString::Format(wxT("\"%s\" is a reserved account of the device: \"service\", "
                                             "\"distributor\" and \"controller\" cannot be created or changed "
                                             "here."),
                                         name),
                        wxT("Reserved user name"), wxOK | wxICON_WARNING, this);
        return;
    }

    // From this point each way out must wipe secret first; a new early return has to do the same.
    wxString secret = Pwd->GetValue();
    wxString repeated = RepeatPwd->GetValue();
    // An empty password and two different ones are treated alike: both fields are tinted and no
    // message appears. The repeated copy has served its purpose after this comparison.
    bool matching = !secret.empty() && secret == repeated;
    wipe_secret(repeated);
    if (!matching) {
        wipe_secret(secret);
        paint(Pwd, kFieldRejected);
        paint(RepeatPwd, kFieldRejected);
        return;
    }
    // A password of exactly MAX_PASSWORD_LENGTH characters passes. The length is checked before
    // the characters, so an overlong password is reported as too long whatever it holds.
    if (secret.length() > MAX_PASSWORD_LENGTH) {
        wipe_secret(secret);
        paint(Pwd, kFieldRejected);
        paint(RepeatPwd, kFieldRejected);
        ovq_message_box(wxString::Format(wxT("A password has at most %d characters.\nPlease choose a shorter one."),
                                         int(MAX_PASSWORD_LENGTH)),
                        wxT("Password too long"), wxOK | wxICON_WARNING, this);
        return;
    }
    {
        // The check takes a wide string, which means one more copy of the password. It is wiped
        // before the result is looked at, so both outcomes are covered.
        std::wstring check(secret.wc_str());
        const bool valid = is_valid_password(check);
        wipe_secret(check);
        if (!valid) {
            wipe_secret(secret);
            paint(Pwd, kFieldRejected);
            paint(RepeatPwd, kFieldRejected);
            ovq_message_box(wxString::Format(wxT("A password may only hold %s and these signs:\n%s\nPlease choose "
                                                 "another password."),
                                             NAME_CHARACTERS, other_password_chars()),
                            wxT("Invalid password"), wxOK | wxICON_WARNING, this);
            return;
        }
    }

    // An existing account keeps its level unless the user says otherwise, by name.
    const bool existing = listBox->FindString(name, true) != wxNOT_FOUND;
    const int level = ChosenLevel(host_name);
    // A new account has no level to keep, so "Keep its level" is turned down here. The fields stay
    // filled, and the user can choose a level and click again.
    if (level < 0 && !existing) {
        wipe_secret(secret);
        ovq_message_box(wxString::Format(wxT("Please choose the level of the new account \"%s\"."), name),
                        wxT("Edit users"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    const int known = KnownLevel(name);
    // Asks only when the level would differ from the known one. An unknown level is -1 and differs
    // from both real levels, so choosing one for such an account always asks; choosing the level
    // already known does not, although it is sent again.
    if (existing && level >= 0 && level != known) {
        const wxString now = known < 0 ? wxString(wxT("not known here")) : level_name(known);
        const int answer = ovq_message_box(
            wxString::Format(wxT("Change the level of the account \"%s\" to %s?\n(Its level now: %s.)"), name,
                             level_name(level), now),
            wxT("Confirm action"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
        if (answer != wxYES) {
            wipe_secret(secret);
            return;
        }
    }
    // Placed after the level question, since the right to act may have ended while it was open.
    if (!may_run()) {
        wipe_secret(secret);
        return;
    }

    char device_name[RECORD_NAME_SIZE];
    char path[RECORD_NAME_SIZE];
    char device_secret[RECORD_PAYLOAD_SIZE];
    convert_host_to_device_string(host_name, device_name, true, sizeof device_name);
    // A name that gives no path ends the action with nothing sent.
    if (!account_path(device_name, path, sizeof path)) {
        wipe_secret(secret);
        return;
    }
    std::wstring host_secret(secret.wc_str());
    wipe_secret(secret);
    // Filled only after the last early return, so the single wipe after the exchange covers this
    // buffer on every path. The two host copies are gone before the link is used.
    convert_host_to_device_string(host_secret, device_secret, true, sizeof device_secret);
    wipe_secret(host_secret);
    // level_stored stays false when no level is sent; the test for a complete answer allows for
    // that.
    bool password_stored, level_stored = false;
    {
        // Password and level as one exchange; the device's answers are not
        // judged (their code is not fixed), but each must come.
        comport_lock lock;
        password_stored = device_create_account(path, device_secret);
        // The level is sent only after an answer for the password, so a silent device is not asked
        // a second time.
        if (password_stored && level >= 0) level_stored = device_set_account_level(path, level);
    }
    // Done before the answers are judged: the password leaves both the buffer and the fields
    // whether or not the device replied.
    wipe_memory(device_secret, sizeof device_secret);
    Pwd->ChangeValue(wxEmptyString);
    RepeatPwd->ChangeValue(wxEmptyString);
    // With a level of -1 the password's answer is enough; with a real level both answers must have
    // come.
    const bool answered = password_stored && (level < 0 || level_stored);
    // The list shows an account once the device answered for it.
    if (!answered) {
        // Tells a half-confirmed change from one with no answer at all. The list and
        // stored_levels_ are left untouched, and the name stays in its field for another try, but
        // the password has to be typed again.
        Say(password_stored ? wxString::Format(wxT("The password of \"%s\" reached the device; its level was not "
                                                   "confirmed."),
                                               name)
                            : wxString::Format(wxT("Nothing was confirmed for the account \"%s\"."), name));
        ovq_message_box(
            wxString::Format(wxT("The device did not answer: whether the account \"%s\" was stored is not known."),
                             name),
            wxT("Communication error"), wxOK | wxICON_WARNING, this);
        return;
    }
    // Remembered only once confirmed, so that KnownLevel reports what the device answered for and
    // not what was merely attempted. A kept level adds nothing.
    if (level >= 0) stored_levels_[host_name] = level;
    // A new account without a level was turned away earlier, so level is a real one in this
    // message.
    if (!existing)
        Say(wxString::Format(wxT("Account \"%s\" created on the device with the level %s."), name, level_name(level)));
    else if (level >= 0)
        Say(wxString::Format(wxT("Password of \"%s\" changed on the device; its level is %s."), name,
                             level_name(level)));
    else
        Say(wxString::Format(wxT("Password of \"%s\" changed on the device; its level was left as it was."), name));
    if (!existing) listBox->Append(name);
    UserName->ChangeValue(wxEmptyString);
    CurrentLevel->SetLabel(wxEmptyString);
}

// Works on the account selected in the list, not on the text in the name field. Permission is
// checked before anything else and again after the confirmation, just before the command is sent.
void CreateUserDlg::DeleteButtonClick(wxCommandEvent& WXUNUSED(event))
{
    int selection = listBox->GetSelection();
    if (selection == wxNOT_FOUND || !may_run()) return;
    // The name is carried through the rest of the method instead of the index, which could point
    // to another account if the list changes while the question is open.
    wxString name = listBox->GetString(selection);

    if (name == SUPERADMIN_USER_NAME) {
        ovq_message_box(wxT("Deleting the user \"superadmin\" is not allowed!"), wxT("Deletion failed"),
                        wxOK | wxICON_WARNING, this);
        return;
    }
    // The name goes into a shell line: anything but account-name characters
    // (a name the device listed, not one typed here) is not sent, and the
    // line must fit one record.
    char device_name[RECORD_NAME_SIZE];
    char command[RECORD_PAYLOAD_SIZE];
    convert_host_to_device_string(std::wstring(name.wc_str()), device_name, true, sizeof device_name);
    // snprintf returns the length the full line needs, without the terminator. A result equal to
    // the buffer size therefore already means a cut line, which is why the test below uses >=; a
    // negative result means the formatting failed.
    const int n = snprintf(command, sizeof command, DEVICE_USER_DELETE_FORMAT, device_name);
    // The line has been built by now but not sent; an invalid name stops here, before the user is
    // asked to confirm.
    if (!is_valid_user_name(name.ToStdWstring()) || n < 0 || n >= static_cast<int>(sizeof command)) {
        ovq_message_box(wxString::Format(wxT("The account \"%s\" cannot be deleted: its name has characters or a "
                                             "length that account names may not have."),
                                         name),
                        wxT("Deletion failed"), wxOK | wxICON_WARNING, this);
        return;
    }
    if (ovq_message_box(wxString::Format(wxT("This deletes the user \"%s\".\nAre you sure?"), name),
                        wxT("Confirm action"),
                        wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES) {
        return;
    }
    // Timers ran while the question was open: the session may be over.
    if (!may_run()) return;
    // Without an answer the list keeps the account, since it may still exist on the device.
    if (!device_run_command(DEVICE_TAG_USER_DELETE, command, true)) {
        ovq_message_box(
            wxString::Format(wxT("The device did not answer: whether the account \"%s\" was deleted is not known."),
                             name),
            wxT("Communication error"), wxOK | wxICON_WARNING, this);
        return;
    }

    // The list box may have changed while the confirmation was open.
    int now = listBox->FindString(name, true);
    if (now != wxNOT_FOUND) listBox->Delete(now);
    // Forgotten so that a later account of the same name does not start with the deleted one's
    // level.
    stored_levels_.erase(name.ToStdWstring());
    UserName->ChangeValue(wxEmptyString);
    CurrentLevel->SetLabel(wxEmptyString);
    Say(wxString::Format(wxT("Account \"%s\" deleted from the device."), name));
}

// Only hides: the list, the form and the stored levels stay until StartEditing, Withdraw or a new
// listing changes them.
void CreateUserDlg::CloseButtonClick1(wxCommandEvent& WXUNUSED(event))
{
    Hide();
}

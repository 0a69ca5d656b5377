/*
 * Shows the device's service log and appends dated notes to it. get_notes loads the log into a
 * read-only window, while NewNoteUpdated watches the entry field and takes back a change whose
 * encoded text is too long for a record. AddNoteButtonClick stamps the note with the current time,
 * sends it and, once it is acknowledged, appends the same line to the window without reading the
 * log again. The two handlers share the last accepted text and caret, which must change together
 * with the field.
 */
#include "ServiceNotesDlg.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cstdio>

#include "admin_window.h"
#include "common/FontProvider.h"
#include "common/dialog_layout.h"
#include "common/ui_prompts.h"
#include "serial-link/transactions.h"
#include "service_text.h"

wxBEGIN_EVENT_TABLE(ServiceNotesDlg, wxDialog) EVT_BUTTON(ID_ADDNOTEBUTTON, ServiceNotesDlg::AddNoteButtonClick)
    EVT_BUTTON(ID_CLOSEBUTTON, ServiceNotesDlg::CloseButtonClick) EVT_TEXT(ID_NEWNOTE, ServiceNotesDlg::NewNoteUpdated)
        wxEND_EVENT_TABLE()

            ServiceNotesDlg::ServiceNotesDlg(wxWindow* parent, admin_window* owner)
    : wxDialog(parent, wxID_ANY, wxT("Service notes"), wxDefaultPosition, wxSize(560, 325), wxCAPTION | wxSTAY_ON_TOP,
               "ServiceNotesDlg"),
      owner_(owner)
{
    CreateGUIControls();
    centre_when_shown(this);
}

void ServiceNotesDlg::CreateGUIControls()
{
    WxPanel1 = new wxPanel(this, ID_WXPANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WxPanel1");
    WxPanel1->SetFont(*FontProvider::smallFont());
    NotesWindow = new wxTextCtrl(WxPanel1, ID_NOTESWINDOW, wxEmptyString, wxDefaultPosition, wxSize(500, 170),
                                 wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "NotesWindow");
    NewNote = new wxTextCtrl(WxPanel1, ID_NEWNOTE, wxEmptyString, wxDefaultPosition, wxSize(500, -1), 0,
                             wxDefaultValidator, "NewNote");
    // Counts characters; the limit in bytes is kept by NewNoteUpdated.
    NewNote->SetMaxLength(MAX_NOTE_BYTES);

    WxPanel2 = new wxPanel(WxPanel1, ID_WXPANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WxPanel2");
    WxPanel2->SetFont(*FontProvider::smallFont());
    AddNoteButton = new wxButton(WxPanel2, ID_ADDNOTEBUTTON, "Add service note", wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "AddNoteButton");
    CloseButton = new wxButton(WxPanel2, ID_CLOSEBUTTON, "Close", wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "CloseButton");
    AddNoteButton->SetFont(*FontProvider::smallFont());
    CloseButton->SetFont(*FontProvider::smallFont());

    keep_design_width(AddNoteButton, 105);
    keep_design_width(CloseButton, 75);
    PatchControlsForMAC();
}

void ServiceNotesDlg::PatchControlsForMAC()
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(AddNoteButton, 0, wxRIGHT, 12);
    buttons->Add(CloseButton, 0);
    buttons->AddStretchSpacer();
    WxPanel2->SetSizer(buttons);

    auto* column = new wxBoxSizer(wxVERTICAL);
    // The log has the only non-zero proportion and so takes the spare height; the entry field and
    // the buttons keep theirs.
    column->Add(NotesWindow, 1, wxEXPAND | wxBOTTOM, 8);
    column->Add(NewNote, 0, wxEXPAND | wxBOTTOM, 14);
    column->Add(WxPanel2, 0, wxEXPAND);
    frame_dialog_content(this, WxPanel1, column, 15);
    fit_dialog(this, wxSize(560, 325));
}

// A note "ok" added on 5 March 2024 at 14:07 gives "2024/03/05-14:07| ok" and a line end: 18 bytes
// of stamp, 2 of text and 1 more, 21 in all.
std::string ServiceNotesDlg::FormatNoteLine(const wxDateTime& when, const wxString& note)
{
    // The month in this structure counts from 0 (January), hence the + 1 below.
    const wxDateTime::Tm tm = when.GetTm(wxDateTime::Local);
    const std::string text = service_text_to_bytes(note) + "\n";
    char line[RECORD_PAYLOAD_SIZE];
    // The longest permitted note just fits: 18 + 160 + 1 for the line end + 1 for the zero = 180.
    // A longer one would be cut at the end and lose its line end first, so callers must keep to
    // MAX_NOTE_BYTES.
    snprintf(line, sizeof line, "%04d/%02d/%02d-%02d:%02d| %s", tm.year, tm.mon + 1, tm.mday, tm.hour, tm.min,
             text.c_str());
    return line;
}

bool ServiceNotesDlg::may_run() const
{
    return may_run_now(owner_, ADMIN_ACTION_SERVICE_NOTES);
}

void ServiceNotesDlg::get_notes()
{
    // Emptied before the permission check, so that a refused read does not leave older notes on
    // view.
    NotesWindow->Clear();
    if (!may_run()) return;
    NotesWindow->ChangeValue(read_service_listing(DORVAX_SERVICE_NOTES));
    NotesWindow->SetFocus();
    // Notes are appended, so the end of the log is where the latest ones stand.
    NotesWindow->SetInsertionPointEnd();
    NotesWindow->ShowPosition(NotesWindow->GetLastPosition());
}

void ServiceNotesDlg::NewNoteUpdated(wxCommandEvent&)
{
    // The field limits characters; the record limits bytes. A change that
    // would not fit is taken back, with the caret where it was.
    const wxString text = NewNote->GetValue();
    if (service_text_to_bytes(text).size() > MAX_NOTE_BYTES) {
        // ChangeValue sends no text event, so putting the old text back does not call this handler
        // again.
        NewNote->ChangeValue(accepted_note_);
        // The remembered caret is held within the restored text.
        NewNote->SetInsertionPoint(std::min(accepted_insertion_, NewNote->GetLastPosition()));
        return;
    }
    accepted_note_ = text;
    accepted_insertion_ = NewNote->GetInsertionPoint();
}

void ServiceNotesDlg::AddNoteButtonClick(wxCommandEvent&)
{
    const wxString note = NewNote->GetValue();
    // An empty note or a missing permission ends here without a message, and the field keeps its
    // text.
    if (note.empty() || !may_run()) return;
    const std::string line = FormatNoteLine(wxDateTime::Now(), note);
    // The list shows a note once the device answered for it; an unanswered
    // note stays in its field.
    if (!device_append_line(DORVAX_SERVICE_NOTES, line.c_str())) {
        ovq_message_box("The device did not answer: whether the service note was stored is not known.",
                        "Communication error", wxOK | wxICON_WARNING, this);
        return;
    }
    // Converted back from the bytes that were sent, so the window shows the line in its stored
    // form, stamp and line end included.
    NotesWindow->AppendText(service_text_from_bytes(line.c_str()));
    NewNote->ChangeValue(wxEmptyString);
    // Emptying the field raised no text event, so the accepted text is reset by hand; otherwise
    // the next change that is too long would bring back the note just sent.
    accepted_note_.clear();
    accepted_insertion_ = 0;
}

void ServiceNotesDlg::Withdraw()
{
    Hide();
    NotesWindow->Clear();
}

// The log stays in the hidden window until get_notes or Withdraw clears it.
void ServiceNotesDlg::CloseButtonClick(wxCommandEvent&)
{
    Hide();
}

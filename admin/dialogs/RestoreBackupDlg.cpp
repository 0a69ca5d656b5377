/*
 * Lets the user pick one backup from a table and returns its position to the caller; the restoring
 * itself is not done here. The constructor fills the list in the order of the rows it is given and
 * selects the first, Choose() runs the dialog modally, and the handlers end it with OK or Cancel.
 * The position in the list is the only link back to the caller's rows, so the two orders must stay
 * the same.
 */
#include "RestoreBackupDlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "common/dialog_layout.h"

namespace {
const wxSize kDesignSize(620, 360);
// Upper limit for one column, padding included; longer texts are cut off in the view.
const int kMaxColumnWidth = 360;
}   // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(RestoreBackupDlg, wxDialog)
    EVT_BUTTON(ID_RESTORE_BUTTON, RestoreBackupDlg::RestoreButtonClick)
    EVT_BUTTON(ID_CANCEL_BUTTON, RestoreBackupDlg::CancelButtonClick)
    EVT_LIST_ITEM_ACTIVATED(ID_BACKUPS_LIST, RestoreBackupDlg::BackupsListActivated)
    EVT_LIST_ITEM_SELECTED(ID_BACKUPS_LIST, RestoreBackupDlg::BackupsListSelected)
    EVT_LIST_ITEM_DESELECTED(ID_BACKUPS_LIST, RestoreBackupDlg::BackupsListSelected)
wxEND_EVENT_TABLE()
    // clang-format on

    RestoreBackupDlg::RestoreBackupDlg(wxWindow* parent, const wxString& heading, const std::vector<row>& rows)
    : wxDialog(parent, wxID_ANY, wxT("Restore backup"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMAXIMIZE_BOX, "RestoreBackupDlg")
{
    CreateGUIControls(heading, rows);
    centre_when_shown(this);
}

void RestoreBackupDlg::CreateGUIControls(const wxString& heading, const std::vector<row>& rows)
{
    WxPanel1 = new wxPanel(this, ID_WXPANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WxPanel1");
    Heading = new wxStaticText(WxPanel1, ID_HEADING, heading, wxDefaultPosition, wxDefaultSize, 0, "Heading");
    BackupsList = new wxListCtrl(WxPanel1, ID_BACKUPS_LIST, wxDefaultPosition, wxDefaultSize,
                                 wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL, wxDefaultValidator,
                                 "BackupsList");
    BackupsList->InsertColumn(COLUMN_WRITTEN, wxT("Written (local time)"));
    BackupsList->InsertColumn(COLUMN_DIFFERS, wxT("Compared with this window"));
    BackupsList->InsertColumn(COLUMN_FILE, wxT("File"));
    long index = 0;
    // No row is skipped or sorted, so the list index equals the index in rows, which is what
    // Choose() returns.
    for (const row& r : rows) {
        BackupsList->InsertItem(index, r.written);
        BackupsList->SetItem(index, COLUMN_DIFFERS, r.differs);
        BackupsList->SetItem(index, COLUMN_FILE, r.file);
        ++index;
    }
    // Created before the first row is selected below: a selection can raise BackupsListSelected(),
    // which uses this button.
    RestoreButton = new wxButton(WxPanel1, ID_RESTORE_BUTTON, wxT("Restore"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "RestoreButton");
    CancelButton = new wxButton(WxPanel1, ID_CANCEL_BUTTON, wxT("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "CancelButton");
    // The newest is chosen until the user picks another.
    if (!rows.empty()) BackupsList->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // With no rows there is nothing to restore, and no selection event would come to disable the
    // button.
    RestoreButton->Enable(!rows.empty());
    PatchControlsForMAC();
}

void RestoreBackupDlg::PatchControlsForMAC()
{
    for (int c = 0; c < NUM_COLUMNS; ++c) {
        BackupsList->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
        const int header = BackupsList->GetColumnWidth(c);
        BackupsList->SetColumnWidth(c, wxLIST_AUTOSIZE);
        // An empty list has no content to measure, so the header's width counts alone.
        const int content = BackupsList->GetItemCount() > 0 ? BackupsList->GetColumnWidth(c) : 0;
        // A header of 150 and content of 90 give 162 pixels; content of 500 is held at 360.
        BackupsList->SetColumnWidth(c, std::min(std::max(header, content) + 12, kMaxColumnWidth));
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(RestoreButton, 0, wxRIGHT, 8);
    buttons->Add(CancelButton, 0);
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(Heading, 0, wxBOTTOM | wxEXPAND, 8);
    content->Add(BackupsList, 1, wxBOTTOM | wxEXPAND, 8);
    content->Add(buttons, 0, wxALIGN_RIGHT);
    frame_dialog_content(this, WxPanel1, content, 10);
    RestoreButton->SetDefault();
    // The list gets the focus so that the arrow keys change the choice at once.
    BackupsList->SetFocus();
    fit_dialog(this, kDesignSize);
}

int RestoreBackupDlg::Choose()
{
    const int result = ShowModal();
    // Read before Destroy() gives the dialog up; GetNextItem() returns -1 when no row is selected.
    const long chosen = BackupsList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    Hide();
    Destroy();
    // With the second row selected, Restore gives 1 and Cancel gives -1. As the object destroys
    // itself, it has to be created with new and not used after this call.
    return result == wxID_OK ? static_cast<int>(chosen) : -1;
}

void RestoreBackupDlg::RestoreButtonClick(wxCommandEvent&)
{
    // The count is tested here too, so this handler does not report OK without a chosen row.
    if (IsModal() && BackupsList->GetSelectedItemCount() == 1) EndModal(wxID_OK);
}

void RestoreBackupDlg::CancelButtonClick(wxCommandEvent&)
{
    if (IsModal()) EndModal(wxID_CANCEL);
}

void RestoreBackupDlg::BackupsListActivated(wxListEvent&)
{
    // A double click or Enter on a row counts as Restore; Choose() then takes the selected row.
    if (IsModal()) EndModal(wxID_OK);
}

void RestoreBackupDlg::BackupsListSelected(wxListEvent& event)
{
    // Handles selecting and deselecting alike. Moving to another row can raise both events, so the
    // current count decides and not the kind of event.
    RestoreButton->Enable(BackupsList->GetSelectedItemCount() == 1);
    event.Skip();
}

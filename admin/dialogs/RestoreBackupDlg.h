// "Restore backup...": the automatic backups of the connected device, newest
// first, each with its time of writing and how it differs from the window;
// the user picks the one to load. Built for each use, modal, resizable.
#pragma once

#include <wx/dialog.h>

#include <vector>

class wxButton;
class wxListCtrl;
class wxListEvent;
class wxPanel;
class wxStaticText;

class RestoreBackupDlg : public wxDialog {
public:
    enum {
        ID_WXPANEL1 = 1001,
        ID_HEADING,
        ID_BACKUPS_LIST,
        ID_RESTORE_BUTTON,
        ID_CANCEL_BUTTON,
    };
    enum { COLUMN_WRITTEN = 0, COLUMN_DIFFERS, COLUMN_FILE, NUM_COLUMNS };

    // One row: when the backup was written, what differs from the window,
    // the file's name.
    struct row {
        wxString written;
        wxString differs;
        wxString file;
    };

    RestoreBackupDlg(wxWindow* parent, const wxString& heading, const std::vector<row>& rows);

    // Shows the dialog modally and destroys it; the chosen row, or -1 when
    // the user cancelled.
    int Choose();

    wxStaticText* Heading = nullptr;
    wxListCtrl* BackupsList = nullptr;
    wxButton* RestoreButton = nullptr;
    wxButton* CancelButton = nullptr;

private:
    void CreateGUIControls(const wxString& heading, const std::vector<row>& rows);
    void PatchControlsForMAC();
    void RestoreButtonClick(wxCommandEvent& event);
    void CancelButtonClick(wxCommandEvent& event);
    void BackupsListActivated(wxListEvent& event);
    void BackupsListSelected(wxListEvent& event);

    wxPanel* WxPanel1 = nullptr;

    wxDECLARE_EVENT_TABLE();
};

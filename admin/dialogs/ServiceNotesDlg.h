// "Service notes": lists the device's service log and appends notes to it,
// each with the local date and time of the moment it was added.
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>

#include <string>

class admin_window;
class wxButton;
class wxPanel;
class wxTextCtrl;

class ServiceNotesDlg : public wxDialog {
public:
    // owner: the main window, which decides whether the device may be reached.
    explicit ServiceNotesDlg(wxWindow* parent, admin_window* owner = nullptr);

    enum {
        ID_WXPANEL1 = 1001,
        ID_NOTESWINDOW,
        ID_NEWNOTE,
        ID_WXPANEL2,
        ID_ADDNOTEBUTTON,
        ID_CLOSEBUTTON,
    };

    // A note line is "YYYY/MM/DD-HH:MM| " (18 bytes), the note, a line end and
    // the terminating zero in one 180-byte record: at most 160 bytes of note.
    enum { MAX_NOTE_BYTES = 160 };

    // The line stored for a note added at `when` (local time), with its line end.
    static std::string FormatNoteLine(const wxDateTime& when, const wxString& note);

    // Reads the notes file from the device into the notes window.
    void get_notes();
    // The session that opened the window is over: hidden, the device's notes
    // no longer shown (a note being typed stays in its field).
    void Withdraw();

    void AddNoteButtonClick(wxCommandEvent& event);
    void CloseButtonClick(wxCommandEvent& event);
    void NewNoteUpdated(wxCommandEvent& event);

    wxPanel* WxPanel1 = nullptr;
    wxPanel* WxPanel2 = nullptr;   // button panel
    wxTextCtrl* NotesWindow = nullptr;
    wxTextCtrl* NewNote = nullptr;
    wxButton* AddNoteButton = nullptr;
    wxButton* CloseButton = nullptr;

private:
    void CreateGUIControls();
    void PatchControlsForMAC();
    bool may_run() const;

    admin_window* owner_ = nullptr;
    wxString accepted_note_;   // last text of the new-note field that fitted
    long accepted_insertion_ = 0;

    wxDECLARE_EVENT_TABLE();
};

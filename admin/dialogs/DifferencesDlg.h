// A list of differing settings values: what "Compare with settings file..."
// finds between the window and a file, and what "Verify after send" finds
// between the values sent and the device. Built for each use, modal,
// resizable; one row per value: preset, the setting as the window captions it
// with its internal name beside, the two values, and for a value the account
// may not write, why it was not written.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <vector>

#include "settings/settings_compare.h"

class wxButton;
class wxListCtrl;
class wxPanel;
class wxStaticText;

class DifferencesDlg : public wxDialog {
public:
    enum {
        ID_WXPANEL1 = 1001,
        ID_HEADING,
        ID_DIFFERENCES_LIST,
        ID_OK_BUTTON,
    };
    enum { COLUMN_PRESET = 0, COLUMN_SETTING, COLUMN_NAME, COLUMN_A, COLUMN_B, COLUMN_NOTE, NUM_COLUMNS };

    // What the window calls a setting (page and label), empty for none.
    using caption_source = std::function<wxString(int setting)>;

    // title: the caption; heading: the line above the list; a_column and
    // b_column: the headers of the two value columns (a and b of each
    // difference); caption_of: the Setting column's text.
    DifferencesDlg(wxWindow* parent, const wxString& title, const wxString& heading, const wxString& a_column,
                   const wxString& b_column, const std::vector<setting_difference>& differences,
                   const caption_source& caption_of);

    // Shows the dialog modally; it destroys itself when it is left.
    int Present();
    // The differences in the dialog, or "No differences" in a message box
    // with the title as its caption when there are none.
    static void PresentOrSayNone(wxWindow* parent, const wxString& title, const wxString& heading,
                                 const wxString& a_column, const wxString& b_column,
                                 const std::vector<setting_difference>& differences,
                                 const caption_source& caption_of);

    // The name of a preset as the window shows it: "DEFAULT", "PRESET 1" ...
    static wxString PresetName(int preset);

    wxStaticText* Heading = nullptr;
    wxListCtrl* DifferencesList = nullptr;
    wxButton* OkButton = nullptr;

private:
    void CreateGUIControls(const wxString& heading, const wxString& a_column, const wxString& b_column,
                           const std::vector<setting_difference>& differences, const caption_source& caption_of);
    void PatchControlsForMAC();
    void OkButtonClick(wxCommandEvent& event);

    wxPanel* WxPanel1 = nullptr;

    wxDECLARE_EVENT_TABLE();
};

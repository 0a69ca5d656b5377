// A list of differing settings values: what "Compare with settings file..."
// finds between the window and a file, and what "Verify after send" finds
// between the values sent and the device. Built for each use, modal,
// resizable; one row per value: preset, setting, the two values.
#pragma once

#include <wx/dialog.h>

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
    enum { COLUMN_PRESET = 0, COLUMN_SETTING, COLUMN_A, COLUMN_B, NUM_COLUMNS };

    // title: the caption; heading: the line above the list; a_column and
    // b_column: the headers of the two value columns (a and b of each
    // difference).
    DifferencesDlg(wxWindow* parent, const wxString& title, const wxString& heading, const wxString& a_column,
                   const wxString& b_column, const std::vector<setting_difference>& differences);

    // Shows the dialog modally; it destroys itself when it is left.
    int Present();

    // The name of a preset as the window shows it: "DEFAULT", "PRESET 1" ...
    static wxString PresetName(int preset);

    wxStaticText* Heading = nullptr;
    wxListCtrl* DifferencesList = nullptr;
    wxButton* OkButton = nullptr;

private:
    void CreateGUIControls(const wxString& heading, const wxString& a_column, const wxString& b_column,
                           const std::vector<setting_difference>& differences);
    void PatchControlsForMAC();
    void OkButtonClick(wxCommandEvent& event);

    wxPanel* WxPanel1 = nullptr;

    wxDECLARE_EVENT_TABLE();
};

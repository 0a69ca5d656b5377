// "Production test results": shows the device's production test report.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxPanel;
class wxTextCtrl;

class TestresultsDlg : public wxDialog {
public:
    explicit TestresultsDlg(wxWindow* parent);

    enum {
        ID_WXPANEL1 = 1001,
        ID_RESULTWINDOW,
        ID_CLOSEBUTTON,
    };

    // Reads the test results file from the device into the window.
    void get_results();

    void CloseButtonClick(wxCommandEvent& event);

    wxPanel* WxPanel1 = nullptr;
    wxTextCtrl* ResultWindow = nullptr;
    wxButton* CloseButton = nullptr;

private:
    void CreateGUIControls();
    void PatchControlsForMAC();

    wxDECLARE_EVENT_TABLE();
};

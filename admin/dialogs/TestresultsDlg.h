// "Production test results": shows the device's production test report.
#pragma once

#include <wx/dialog.h>

class admin_window;
class wxButton;
class wxPanel;
class wxTextCtrl;

class TestresultsDlg : public wxDialog {
public:
    // owner: the main window, which decides whether the device may be reached.
    explicit TestresultsDlg(wxWindow* parent, admin_window* owner = nullptr);

    enum {
        ID_WXPANEL1 = 1001,
        ID_RESULTWINDOW,
        ID_CLOSEBUTTON,
    };

    // Reads the test results file from the device into the window.
    void get_results();
    // The session that opened the window is over: hidden and emptied.
    void Withdraw();

    void CloseButtonClick(wxCommandEvent& event);

    wxPanel* WxPanel1 = nullptr;
    wxTextCtrl* ResultWindow = nullptr;
    wxButton* CloseButton = nullptr;

private:
    void CreateGUIControls();
    void PatchControlsForMAC();

    admin_window* owner_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

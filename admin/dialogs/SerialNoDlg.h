// "Device serial number": shows the serial number stored on the device and
// writes a new one.
#pragma once

#include <wx/dialog.h>

class admin_window;
class wxButton;
class wxPanel;
class wxStaticText;
class wxTextCtrl;

class SerialNoDlg : public wxDialog {
public:
    // owner: the main window, which decides whether the device may be reached.
    explicit SerialNoDlg(wxWindow* parent, admin_window* owner = nullptr);

    enum {
        ID_WXPANEL1 = 1001,
        ID_WXSTATICTEXT1,
        ID_DEVICESERIALNUMBER,
        ID_WXSTATICTEXT2,
        ID_NEWSERIALNUMBER,
        ID_WXPANEL2,
        ID_WRITE_SN,
        ID_WXBUTTON2,
    };

    // Longest serial number, in bytes, that fits one record with its line end.
    enum { MAX_SERIAL_BYTES = 178 };

    // Reads the serial number into both fields; they keep what they show when
    // the device gives none.
    void GetSN();

    // The session that opened the window is over: hidden, both fields empty.
    void Withdraw();

    void Write_SNClick(wxCommandEvent& event);
    void WxButton2Click(wxCommandEvent& event);

    wxPanel* WxPanel1 = nullptr;
    wxPanel* WxPanel2 = nullptr;   // button panel
    wxStaticText* WxStaticText1 = nullptr;
    wxTextCtrl* DeviceSerialNumber = nullptr;
    wxStaticText* WxStaticText2 = nullptr;
    wxTextCtrl* NewSerialNumber = nullptr;
    wxButton* Write_SN = nullptr;
    wxButton* WxButton2 = nullptr;

private:
    void CreateGUIControls();
    void PatchControlsForMAC();
    bool may_run() const;

    admin_window* owner_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// "Device information": serial number, hardware type and revision and the
// firmware version of the connected device.
#pragma once

#include <wx/dialog.h>

class admin_window;
class wxButton;
class wxPanel;
class wxStaticText;

class DevInfoDialog : public wxDialog {
public:
    // owner: the main window, which decides whether the device may be reached.
    explicit DevInfoDialog(wxWindow* parent, admin_window* owner = nullptr);

    enum {
        ID_WXPANEL1 = 1001,
        ID_DEVDLGBW,
        ID_DEVDLGSERNUM,
        ID_DEVDLGTYPE,
        ID_DEVDLGTYPEVER,
        ID_DEVDLGHW,
        ID_DEVDLGHWVER,
        ID_DEVDLGSW,
        ID_DEVDLGSWVER,
        ID_DEVDLGOKAYBT,
        ID_DEVDLGMISSING,
    };

    // The name shown for a hardware type (T_HW_TYPE).
    static wxString HardwareTypeName(int hw_type);

    // Reads the version files and the hardware type from the device, each
    // asked again after a lost reply while the device answers; a device that
    // stopped answering costs one wait and one link check. A value that did
    // not come shows "undefined", and devDlgMissing names them.
    void ReadDevInfo();
    // The session that opened the window is over: hidden, every value back
    // to "-undefined-".
    void Withdraw();

    void devDlgOkayBtClick(wxCommandEvent& event);

    wxPanel* WxPanel1 = nullptr;
    wxStaticText* devDlgBW = nullptr;
    wxStaticText* devDlgSerNum = nullptr;
    wxStaticText* devDlgType = nullptr;
    wxStaticText* devDlgTypeVer = nullptr;
    wxStaticText* devDlgHW = nullptr;
    wxStaticText* devDlgHWVer = nullptr;
    wxStaticText* devDlgSW = nullptr;
    wxStaticText* devDlgSWVer = nullptr;
    wxButton* devDlgOkayBt = nullptr;
    wxStaticText* devDlgMissing = nullptr;   // which values did not come, "" when all did

private:
    void CreateGUIControls();
    void PatchControlsForMAC();

    admin_window* owner_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

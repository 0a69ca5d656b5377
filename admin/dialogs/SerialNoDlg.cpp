/*
 * Shows the serial number of the connected device and writes a new one back. GetSN fills a
 * read-only field and an editable one; Write_SNClick checks the permission, asks, checks again,
 * measures the encoded text and sends it. The read-only field follows only after the device has
 * acknowledged the write. Closing hides the window and empties both fields, and Withdraw takes the
 * same path, so the next use starts without the number of an earlier session.
 */
#include "SerialNoDlg.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "admin_window.h"
#include "common/FontProvider.h"
#include "common/dialog_layout.h"
#include "common/ui_prompts.h"
#include "serial-link/transactions.h"
#include "service_text.h"

wxBEGIN_EVENT_TABLE(SerialNoDlg, wxDialog) EVT_BUTTON(ID_WRITE_SN, SerialNoDlg::Write_SNClick)
    EVT_BUTTON(ID_WXBUTTON2, SerialNoDlg::WxButton2Click) wxEND_EVENT_TABLE()

        SerialNoDlg::SerialNoDlg(wxWindow* parent, admin_window* owner)
    : wxDialog(parent, wxID_ANY, wxT("Device serial number"), wxDefaultPosition, wxSize(250, 165),
               wxCAPTION | wxSTAY_ON_TOP, "SerialNoDlg"),
      owner_(owner)
{
    CreateGUIControls();
    centre_when_shown(this);
}

void SerialNoDlg::CreateGUIControls()
{
    WxPanel1 = new wxPanel(this, ID_WXPANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WxPanel1");
    WxPanel1->SetFont(*FontProvider::smallFont());
    WxStaticText1 = new wxStaticText(WxPanel1, ID_WXSTATICTEXT1, "SN in device:", wxDefaultPosition, wxDefaultSize, 0,
                                     "WxStaticText1");
    DeviceSerialNumber = new wxTextCtrl(WxPanel1, ID_DEVICESERIALNUMBER, wxEmptyString, wxDefaultPosition,
                                        wxSize(121, -1), wxTE_READONLY, wxDefaultValidator, "DeviceSerialNumber");
    WxStaticText2 =
        new wxStaticText(WxPanel1, ID_WXSTATICTEXT2, "New SN:", wxDefaultPosition, wxDefaultSize, 0, "WxStaticText2");
    NewSerialNumber = new wxTextCtrl(WxPanel1, ID_NEWSERIALNUMBER, wxEmptyString, wxDefaultPosition, wxSize(121, -1), 0,
                                     wxDefaultValidator, "NewSerialNumber");
    // This limit counts characters and is only a first bound: a text with characters of more than
    // one byte can still be too long, which Write_SNClick finds out on the encoded bytes.
    NewSerialNumber->SetMaxLength(MAX_SERIAL_BYTES);

    WxPanel2 = new wxPanel(WxPanel1, ID_WXPANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WxPanel2");
    Write_SN = new wxButton(WxPanel2, ID_WRITE_SN, "Write SN", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "Write_SN");
    WxButton2 = new wxButton(WxPanel2, ID_WXBUTTON2, "Close", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                             "WxButton2");
    // The element type is spelled out because the list mixes labels, a panel and buttons; a bare
    // braced list of different pointer types would not compile here.
    for (wxWindow* w : std::initializer_list<wxWindow*>{WxStaticText1, WxStaticText2, WxPanel2, Write_SN, WxButton2})
        w->SetFont(*FontProvider::smallFont());

    keep_design_width(Write_SN, 75);
    keep_design_width(WxButton2, 75);
    PatchControlsForMAC();
}

// Runs last in CreateGUIControls, since the sizers take the pointers of controls that must exist
// by then. The grid of labels and fields sits above the button row.
void SerialNoDlg::PatchControlsForMAC()
{
    auto* grid = new wxFlexGridSizer(2, 2, 8, 10);
    grid->Add(WxStaticText1, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(DeviceSerialNumber, 1, wxEXPAND);
    grid->Add(WxStaticText2, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(NewSerialNumber, 1, wxEXPAND);
    // Columns count from 0, so this is the column of the text fields: extra width goes to them and
    // the labels keep theirs.
    grid->AddGrowableCol(1);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Equal stretch on both sides keeps the two buttons centred at any width.
    buttons->AddStretchSpacer();
    buttons->Add(Write_SN, 0, wxRIGHT, 12);
    buttons->Add(WxButton2, 0);
    buttons->AddStretchSpacer();
    WxPanel2->SetSizer(buttons);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxBOTTOM, 14);
    column->Add(WxPanel2, 0, wxEXPAND);
    frame_dialog_content(this, WxPanel1, column, 15);
    fit_dialog(this, wxSize(250, 165));
}

bool SerialNoDlg::may_run() const
{
    return may_run_now(owner_, ADMIN_ACTION_SERIAL_NUMBER);
}

// Reads into a local string first, so that a refused permission or a failed read returns before
// either field is touched.
void SerialNoDlg::GetSN()
{
    if (!may_run()) return;
    wxString serial;
    if (!read_service_file(DORVAX_SERIAL_NUMBER, &serial)) return;
    DeviceSerialNumber->ChangeValue(serial);
    NewSerialNumber->ChangeValue(serial);
}

void SerialNoDlg::Write_SNClick(wxCommandEvent&)
{
    if (!may_run()) return;
    if (ovq_message_box("This overwrites the device's serial number.\nAre you sure?", "Confirm action",
                        wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES)
        return;
    // Timers ran while the question was open: the session may be over.
    if (!may_run()) return;

    // Trimmed before it is measured, so blanks at the end neither count against the limit nor
    // reach the device.
    const wxString serial = trim_trailing_white(NewSerialNumber->GetValue());
    std::string bytes = service_text_to_bytes(serial);
    // The field counts characters; the record holds bytes.
    if (bytes.size() > MAX_SERIAL_BYTES) {
        ovq_message_box("The serial number is too long for the device.", "Device serial number", wxOK | wxICON_WARNING,
                        this);
        return;
    }
    // Added after the check because the limit leaves room for it: 178 bytes of text, the line end
    // and the terminating zero make 180.
    bytes += "\n";
    // The field of the device's serial number shows only what the device
    // acknowledged.
    if (!device_write_file(DORVAX_SERIAL_NUMBER, bytes.c_str())) {
        ovq_message_box("The device did not confirm the new serial number.", "Communication error",
                        wxOK | wxICON_WARNING, this);
        return;
    }
    // Shows the trimmed text, which is what was sent; the editable field keeps what the user
    // typed.
    DeviceSerialNumber->ChangeValue(serial);
}

// The button's handler ignores its event, so an empty one is enough to share its steps.
void SerialNoDlg::Withdraw()
{
    wxCommandEvent unused;
    WxButton2Click(unused);
}

// The fields must be emptied here: GetSN leaves them alone when it cannot read, and would
// otherwise bring the window back with the number of the previous device.
void SerialNoDlg::WxButton2Click(wxCommandEvent&)
{
    Hide();
    DeviceSerialNumber->ChangeValue(wxEmptyString);
    NewSerialNumber->ChangeValue(wxEmptyString);
}

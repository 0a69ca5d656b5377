/*
 * Shows four facts about the device beside fixed captions, in a window that is hidden and reused
 * rather than destroyed. The constructor fills the value labels with a placeholder, ReadDevInfo()
 * replaces them when the owner allows the action, and Withdraw() puts the placeholder back. The
 * captions also serve as the names in the note on values that did not arrive, so rewording a
 * caption rewords that note too.
 */
#include "DevInfoDialog.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "admin_window.h"
#include "common/FontProvider.h"
#include "common/dialog_layout.h"
#include "serial-link/device_paths.h"
#include "service_text.h"
#include "settings/dorvax_settings.h"

namespace {

// A value before the window was opened.
const char kNotRead[] = "-undefined-";

}   // namespace

wxBEGIN_EVENT_TABLE(DevInfoDialog, wxDialog) EVT_BUTTON(ID_DEVDLGOKAYBT, DevInfoDialog::devDlgOkayBtClick)
    wxEND_EVENT_TABLE()

        DevInfoDialog::DevInfoDialog(wxWindow* parent, admin_window* owner)
    : wxDialog(parent, wxID_ANY, wxT("Device information"), wxDefaultPosition, wxSize(330, 240),
               wxCAPTION | wxSTAY_ON_TOP, "DevInfoDialog"),
      owner_(owner)
{
    CreateGUIControls();
    centre_when_shown(this);
}

void DevInfoDialog::CreateGUIControls()
{
    WxPanel1 = new wxPanel(this, ID_WXPANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WxPanel1");
    // Set before the children are created, because wxWidgets hands a parent's font on to a child
    // at its creation.
    WxPanel1->SetFont(*FontProvider::smallFont());
    auto text = [&](int id, const wxString& label, const wxString& name) {
        return new wxStaticText(WxPanel1, id, label, wxDefaultPosition, wxDefaultSize, 0, name);
    };
    devDlgBW = text(ID_DEVDLGBW, "Serial number:", "devDlgBW");
    devDlgSerNum = text(ID_DEVDLGSERNUM, kNotRead, "devDlgSerNum");
    devDlgType = text(ID_DEVDLGTYPE, "Hardware type:", "devDlgType");
    devDlgTypeVer = text(ID_DEVDLGTYPEVER, kNotRead, "devDlgTypeVer");
    devDlgHW = text(ID_DEVDLGHW, "Hardware revision:", "devDlgHW");
    devDlgHWVer = text(ID_DEVDLGHWVER, kNotRead, "devDlgHWVer");
    devDlgSW = text(ID_DEVDLGSW, "Firmware version:", "devDlgSW");
    devDlgSWVer = text(ID_DEVDLGSWVER, kNotRead, "devDlgSWVer");
    devDlgMissing = text(ID_DEVDLGMISSING, wxEmptyString, "devDlgMissing");
    devDlgOkayBt = new wxButton(WxPanel1, ID_DEVDLGOKAYBT, "OK", wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "devDlgOkayBt");
    keep_design_width(devDlgOkayBt, 66);
    PatchControlsForMAC();
}

void DevInfoDialog::PatchControlsForMAC()
{
    // The grid fills row by row, so the list below has to keep each caption directly before its
    // value.
    auto* grid = new wxFlexGridSizer(4, 2, 10, 16);
    for (wxStaticText* t :
         {devDlgBW, devDlgSerNum, devDlgType, devDlgTypeVer, devDlgHW, devDlgHWVer, devDlgSW, devDlgSWVer})
        grid->Add(t, 0, wxALIGN_CENTER_VERTICAL);
    // Column 1 holds the values and takes the spare width; the captions keep theirs.
    grid->AddGrowableCol(1);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxBOTTOM, 18);
    column->Add(devDlgMissing, 0, wxBOTTOM, 12);
    column->Add(devDlgOkayBt, 0, wxALIGN_RIGHT);
    frame_dialog_content(this, WxPanel1, column, 17);
    fit_dialog(this, wxSize(330, 240));
}

wxString DevInfoDialog::HardwareTypeName(int hw_type)
{
    switch (hw_type) {
    case HW_TYPE_ONE: return "oVq Skellmoor";
    case HW_TYPE_STANDARD: return "oVq";
    default: return "UNKNNOWN";
    }
}

void DevInfoDialog::ReadDevInfo()
{
    // A refusal leaves the labels as they were, including values from an earlier reading.
    if (!may_run_now(owner_, ADMIN_ACTION_DEVICE_INFO)) return;
    const wxString undefined = "undefined";
    wxString hw_version = undefined, serial = undefined, fw_version = undefined, firmware_version = undefined;
    // One object serves all the file reads, so device_gone() can speak for the whole round when
    // the type is read and the note is worded.
    service_reads reads;
    wxArrayString missing;
    if (!reads.read_file(DORVAX_HW_VERSION, &hw_version)) missing.Add(devDlgHW->GetLabel());
    if (!reads.read_file(DORVAX_SERIAL_NUMBER, &serial)) missing.Add(devDlgBW->GetLabel());
    // Both results are stored before they are tested: with the calls inside the condition, a
    // failed first read would skip the second. The two values share one label, so the caption is
    // added only once.
    const bool fw_read = reads.read_file(DORVAX_FW_VERSION, &fw_version);
    const bool firmware_read = reads.read_file(DORVAX_FIRMWARE_VERSION, &firmware_version);
    if (!fw_read || !firmware_read) missing.Add(devDlgSW->GetLabel());
    // A device found gone is not asked for its type either.
    T_HW_TYPE hw_type = HW_TYPE_STANDARD;
    // The order matters: device_gone() is tested first and keeps read_hw_type() from being called.
    // The initial value of hw_type is not shown after a failure, because the type text then stays
    // "undefined".
    const bool type_read = !reads.device_gone() && read_hw_type(&hw_type);
    if (!type_read) missing.Add(devDlgType->GetLabel());
    const wxString type = type_read ? HardwareTypeName(hw_type) : undefined;

    devDlgSerNum->SetLabel(serial);
    devDlgTypeVer->SetLabel(type);
    devDlgHWVer->SetLabel(hw_version);
    devDlgSWVer->SetLabel(firmware_version + " - " + fw_version);
    wxString note;
    if (!missing.IsEmpty()) {
        // Drops the colon for use in a sentence. With serial number and type missing, the note
        // reads "Not read from the device: Serial number, Hardware type."
        for (wxString& label : missing) label = label.BeforeLast(':');
        note = (reads.device_gone() ? wxString(wxT("The device stopped answering. Not read: "))
                                    : wxString(wxT("Not read from the device: "))) +
               wxJoin(missing, ',', '\0') + wxT(".");
        // wxJoin() takes a single character as separator, so the space after each comma is added
        // here. No caption may contain a comma itself.
        note.Replace(wxT(","), wxT(", "));
    }
    devDlgMissing->SetLabel(note);
    // Longer values widen the window.
    fit_dialog(this, wxSize(330, 240));
}

void DevInfoDialog::Withdraw()
{
    Hide();
    // Only the values are reset; the captions beside them stay.
    for (wxStaticText* value : {devDlgSerNum, devDlgTypeVer, devDlgHWVer, devDlgSWVer}) value->SetLabel(kNotRead);
    devDlgMissing->SetLabel(wxEmptyString);
}

void DevInfoDialog::devDlgOkayBtClick(wxCommandEvent&)
{
    // Hiding keeps the object and its labels, so the window can be shown again.
    Hide();
}

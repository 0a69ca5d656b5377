/*
 * Warns before a firmware update, offers a backup of the device's settings and then starts the
 * update through the owner. One flag, backup_saved_, links the steps: Show() clears it when the
 * window appears, the save handler sets it after a complete read and a successful save, and the
 * update handler asks for confirmation while it is false. The window is hidden rather than
 * destroyed when it is left, so the flag has to be cleared at each new opening.
 */
#include "FirmwareUpdateDlg.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "UpdateAndUpgrade.h"
#include "admin_window.h"
#include "common/FontProvider.h"
#include "common/dialog_layout.h"
#include "common/draw_now.h"
#include "common/ui_prompts.h"

wxBEGIN_EVENT_TABLE(FirmwareUpdateDlg, wxDialog) EVT_ACTIVATE(FirmwareUpdateDlg::FirmwareUpdateDlgActivate)
    EVT_BUTTON(ID_FWSAVEBUTTON, FirmwareUpdateDlg::FWSaveButtonClick)
        EVT_BUTTON(ID_FWUPDATEBTN, FirmwareUpdateDlg::FWUpdateBtnClick)
            EVT_BUTTON(ID_FWCANCELBTN, FirmwareUpdateDlg::FWCancelBtnClick) wxEND_EVENT_TABLE()

                FirmwareUpdateDlg::FirmwareUpdateDlg(wxWindow* parent, admin_window* owner)
    : wxDialog(parent, wxID_ANY, wxT("Firmware Update"), wxDefaultPosition, wxSize(520, 280), wxCAPTION | wxSTAY_ON_TOP,
               "FirmwareUpdateDlg"),
      owner_(owner)
{
    CreateGUIControls();
    centre_when_shown(this);
    // Cancel gets the focus so that a stray key press does not start the update.
    FWCancelBtn->SetFocus();
}

wxString FirmwareUpdateDlg::WarningText()
{
    return wxString("Warning!\n") + "You are about to replace the existing firmware on the oVq device.\n\n" +
           "This will destroy all settings on the device. Therefore it is strongly recommended to save your "
           "settings " +
           "before proceeding with the update.\n\n" +
           "Also make sure you placed a copy of the file \"firmware.fwp\" in the \"oVq\" directory " +
           "of the device in mass storage mode.";
}

void FirmwareUpdateDlg::CreateGUIControls()
{
    WxPanel1 = new wxPanel(this, ID_WXPANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WxPanel1");
    WxPanel1->SetFont(*FontProvider::smallFont());

    FWWarningText = new wxTextCtrl(WxPanel1, ID_FWWARNINGTEXT, WarningText(), wxDefaultPosition, wxSize(465, 165),
                                   wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP, wxDefaultValidator, "FWWarningText");
    FWWarningText->SetFont(*FontProvider::normalFont());

    // A child of WxPanel1, so the button row moves as one item in the column below the warning.
    WxPanel2 = new wxPanel(WxPanel1, ID_WXPANEL2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WxPanel2");
    WxPanel2->SetFont(*FontProvider::smallFont());
    FWUpdateBtn = new wxButton(WxPanel2, ID_FWUPDATEBTN, "Update", wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "FWUpdateBtn");
    FWSaveButton = new wxButton(WxPanel2, ID_FWSAVEBUTTON, "Save settings from device", wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "FWSaveButton");
    FWCancelBtn = new wxButton(WxPanel2, ID_FWCANCELBTN, "Cancel", wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "FWCancelBtn");
    for (wxButton* b : {FWUpdateBtn, FWSaveButton, FWCancelBtn}) b->SetFont(*FontProvider::smallFont());

    keep_design_width(FWUpdateBtn, 102);
    keep_design_width(FWSaveButton, 203);
    keep_design_width(FWCancelBtn, 105);
    PatchControlsForMAC();
}

void FirmwareUpdateDlg::PatchControlsForMAC()
{
    // The warning above, the three buttons in a row below it: "Update" at the
    // left, "Save settings from device" next to it, "Cancel" at the right.
    // Buttons take at least their design width and grow with their captions
    // (a longer temporary caption while saving, too).
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(FWUpdateBtn, 0, wxRIGHT, 6);
    buttons->Add(FWSaveButton, 0);
    // Takes up the spare width, which pushes Cancel to the right edge, away from Update.
    buttons->AddStretchSpacer();
    buttons->Add(FWCancelBtn, 0);
    WxPanel2->SetSizer(buttons);
    // Room for the longest caption the save button shows.
    const wxString labels[] = {"Save settings from device", "Getting settings from device", "Saving settings to PC"};
    // Starts at the design width and only grows: if the captions needed 180, 230 and 190 pixels,
    // the result would be 230.
    int width = 203;
    for (const wxString& l : labels)
        width = std::max(width, FWSaveButton->GetSizeFromTextSize(FWSaveButton->GetTextExtent(l)).GetWidth());
    keep_design_width(FWSaveButton, width);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(FWWarningText, 1, wxEXPAND | wxBOTTOM, 12);
    column->Add(WxPanel2, 0, wxEXPAND);
    frame_dialog_content(this, WxPanel1, column, 15);
    fit_dialog(this, wxSize(520, 280));
}

void FirmwareUpdateDlg::FirmwareUpdateDlgActivate(wxActivateEvent& event)
{
    // Coming back to the window, for instance from a message box, moves the focus to Cancel again.
    // Losing activation changes nothing.
    if (event.GetActive()) FWCancelBtn->SetFocus();
    // Lets wxWidgets carry out its own handling of the activation as well.
    event.Skip();
}

void FirmwareUpdateDlg::Withdraw()
{
    Hide();
}

const wxChar FirmwareUpdateDlg::BACKUP_INCOMPLETE_TEXT[] =
    wxT("Not every value could be read from the device, so nothing was saved: a file with defaults in place of the "
        "missing values is no backup. Try \"Save settings from device\" again.");
const wxChar FirmwareUpdateDlg::NO_BACKUP_QUESTION[] =
    wxT("No backup of the device's settings was saved. The update destroys all settings on the device, and "
        "without a backup they cannot be restored.\n\nUpdate without a backup?");
// Shared by the report of an incomplete read and the question before an update.
const wxChar FirmwareUpdateDlg::NO_BACKUP_CAPTION[] = wxT("No backup saved");

bool FirmwareUpdateDlg::Show(bool show)
{
    // Only the change from hidden to shown starts a new opening. Show(true) on a visible window
    // keeps a backup already made, and hiding leaves the flag alone.
    if (show && !IsShown()) backup_saved_ = false;
    return wxDialog::Show(show);
}

void FirmwareUpdateDlg::FWSaveButtonClick(wxCommandEvent&)
{
    if (!may_run_now(owner_, ADMIN_ACTION_FIRMWARE_UPDATE)) return;
    // Cleared before the attempt, so a repeated save that fails does not leave the earlier success
    // standing.
    backup_saved_ = false;
    const wxString label = FWSaveButton->GetLabel();
    // The three buttons stay disabled until the end of the handler, so that neither an update nor
    // a second save can be started during the transfer.
    FWUpdateBtn->Enable(false);
    FWSaveButton->Enable(false);
    FWCancelBtn->Enable(false);

    FWSaveButton->SetLabel("Getting settings from device");
    // The handler has not returned to the event loop yet, so the new caption is painted explicitly
    // before the long read begins.
    draw_now(WxPanel2);
    // Only a complete read is offered for saving: defaults in place of
    // values that never came would pass for the device's settings.
    const admin_window::load_result read = owner_ ? owner_->load_settings_from_device() : admin_window::LOAD_STOPPED;
    // Without an owner the result is LOAD_STOPPED, so owner_ is not null in this branch. A stopped
    // read matches neither branch: nothing is saved and no message appears here.
    if (read == admin_window::LOAD_COMPLETE) {
        FWSaveButton->SetLabel("Saving settings to PC");
        draw_now(WxPanel2);
        // A complete read is not enough: the flag becomes true only if saving reports success.
        backup_saved_ = owner_->save_settings_to_pc();
    } else if (read == admin_window::LOAD_VALUES_MISSING) {
        ovq_message_box(BACKUP_INCOMPLETE_TEXT, NO_BACKUP_CAPTION, wxOK | wxICON_WARNING, this);
    }

    // Reached after each of the outcomes above, as nothing returns early once the buttons are
    // disabled. An early return added in between would leave the window without a usable button.
    FWSaveButton->SetLabel(label);
    FWUpdateBtn->Enable(true);
    FWSaveButton->Enable(true);
    FWCancelBtn->Enable(true);
}

// With a backup saved the question is skipped. Otherwise "No" is the default button, and an answer
// other than wxYES returns with the window still open, so the user can save first.
void FirmwareUpdateDlg::FWUpdateBtnClick(wxCommandEvent&)
{
    // The update erases the device: it starts after a good backup, or when
    // the user chooses to go on without one.
    if (!backup_saved_ &&
        ovq_message_box(NO_BACKUP_QUESTION, NO_BACKUP_CAPTION, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, this) != wxYES)
        return;
    // Hidden first, because a window with wxSTAY_ON_TOP would otherwise remain above what the
    // update shows.
    Hide();
    run_firmware_update(owner_);
}

void FirmwareUpdateDlg::FWCancelBtnClick(wxCommandEvent&)
{
    Hide();
}

// Menu commands of the main window: the four preset transfers with the
// device, the commands that open the administration dialogs, help and about,
// and the "BWF Metadata" button.
#include "menu.h"

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

#include <memory>

#include "CreateUserDlg.h"
#include "DevInfoDialog.h"
#include "DifferencesDlg.h"
#include "FirmwareUpdateDlg.h"
#include "SerialNoDlg.h"
#include "ServiceNotesDlg.h"
#include "TestresultsDlg.h"
#include "UpdateAndUpgrade.h"
#include "VarnockFrm.h"
#include "common/MetaDataDlg.h"
#include "common/draw_now.h"
#include "common/ovq_cfg.h"
#include "common/program_version.h"
#include "common/transfer_texts.h"
#include "common/ui_prompts.h"
#include "micsettings.h"
#include "serial-link/protocol.h"
#include "settings/device_verify.h"
#include "settings/preset_transfer.h"
#include "settings/report_presenter.h"
#include "settings/settings_compare.h"
#include "settings/settings_rules.h"

// ---------------------------------------------------------------- transfers

namespace {

// The connect button doubles as the busy indicator of a transfer.
class busy_indicator : public transfer_observer {
public:
    explicit busy_indicator(VarnockFrm* frame) : frame_(frame) {}

    void busy(bool on) override
    {
        wxToggleButton* button = frame_->ConnectButton;
        if (!button) return;
        if (on) {
            label_ = button->GetLabel();
            button->SetLabel(wxT("Busy"));
            button->Disable();
        } else {
            // A link lost while a message box was open has already put the
            // button back to "Connect"; keep that.
            if (frame_->connected) button->SetLabel(label_);
            button->Enable();
        }
        draw_now(button);
    }

    void transfer_failed() override
    {
        ovq_message_box(wxString::FromUTF8(TRANSFER_ERROR_MESSAGE), wxString::FromUTF8(TRANSFER_ERROR_CAPTION),
                        wxOK | wxICON_WARNING, frame_);
    }

    bool connected() override { return frame_->connected; }

private:
    VarnockFrm* frame_;
    wxString label_;
};

// The preset the chooser shows as the device's active one (-1: none).
int chooser_preset(const wxChoice* chooser)
{
    return chooser ? chooser->GetSelection() : -1;
}

// Selects the device's active preset in the chooser and returns the preset
// it shows. Without preset mode the chooser offers only "DEFAULT" and
// "PRESET 1"; a higher preset then shows as "PRESET 1", as the chooser does
// whenever it is refilled.
int select_in_chooser(wxChoice* chooser, int preset)
{
    if (!chooser || chooser->GetCount() == 0) return -1;
    if (preset < 0) preset = 1;
    if (preset >= static_cast<int>(chooser->GetCount())) preset = chooser->GetCount() > 1 ? 1 : 0;
    chooser->SetSelection(preset);
    return preset;
}

// Holds the report of a device read until the device's active preset is
// known, so that the one report of the load says everything the window
// changed on its own.
class held_report : public report_presenter {
public:
    held_report() : outer_(current_report_presenter()) { set_report_presenter(this); }
    ~held_report() override { set_report_presenter(outer_); }

    void show_report(const std::wstring& action, const std::wstring& report) override
    {
        action_ = action;
        report_ = report;
    }
    void show_design_error(const std::wstring& message) override { outer_->show_design_error(message); }

    // The chooser shows another preset than the device's active one: the
    // next send would move the device there without the user choosing it.
    void note_active_preset(int active, const wxChoice* chooser, int shown)
    {
        if (active == shown || shown < 0) return;
        if (action_.empty()) action_ = wxString::FromAscii(READ_ACTION).ToStdWstring();
        report_ += wxString::Format(wxT("    active preset: #%d is not offered while presets are disabled; shown as "
                                        "\"%s\", which the next send makes the device's active preset\n"),
                                    active, chooser->GetString(shown))
                       .ToStdWstring();
    }

    // Hands the report on (none when empty) and stops holding.
    void release()
    {
        set_report_presenter(outer_);
        if (!report_.empty()) outer_->show_report(action_, report_);
        report_.clear();
    }

private:
    report_presenter* outer_;
    std::wstring action_;
    std::wstring report_;
};

}   // namespace

bool VarnockFrm::PresetToDevice(int preset, bool single)
{
    busy_indicator indicator(this);
    return preset_to_device(preset, single, &indicator);
}

void VarnockFrm::PresetFromDevice(int preset)
{
    busy_indicator indicator(this);
    preset_from_device(preset, &indicator);
}

void VarnockFrm::OnSendSettingsToDevice(wxCommandEvent&)
{
    if (!MenuItemAllowed(ID_MNU_SEND_TO_DEVICE)) return;
    CommitPendingEdits();
    const int answer =
        ovq_message_box(wxString::FromUTF8(SEND_CONFIRM_MESSAGE), wxString::FromUTF8(SEND_CONFIRM_CAPTION),
                        wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, this);
    if (answer != wxYES) return;
    // Timers ran while the question was open: the link may be gone.
    if (!connected || !MenuItemAllowed(ID_MNU_SEND_TO_DEVICE)) return;
    std::unique_ptr<settings_snapshot> sent;
    if (VerifyAfterSend()) sent.reset(new settings_snapshot(take_settings_snapshot()));
    busy_indicator indicator(this);
    const bool ok = send_all_presets(chooser_preset(ActivePresetChooser), indicator);
    if (ok && sent) ShowVerification(*sent, first_preset_sent(auth_level), NUM_PRESETS - 1);
}

void VarnockFrm::SendSinglePresetToDevice(wxCommandEvent&)
{
    if (!MenuItemAllowed(ID_MNU_SEND_SINGLE_PRESET)) return;
    CommitPendingEdits();
    std::unique_ptr<settings_snapshot> sent;
    if (VerifyAfterSend() && preset_sent_singly(edited_preset, auth_level))
        sent.reset(new settings_snapshot(take_settings_snapshot()));
    busy_indicator indicator(this);
    const bool ok = send_single_preset(edited_preset, chooser_preset(ActivePresetChooser), indicator);
    if (ok && sent) ShowVerification(*sent, edited_preset, edited_preset);
}

bool VarnockFrm::VerifyAfterSend() const
{
    return WxMenuBar1 && WxMenuBar1->FindItem(ID_MNU_VERIFY_AFTER_SEND) &&
           WxMenuBar1->IsChecked(ID_MNU_VERIFY_AFTER_SEND);
}

void VarnockFrm::OnVerifyAfterSend(wxCommandEvent&)
{
    set_verify_after_send(VerifyAfterSend());
}

void VarnockFrm::ShowVerification(const settings_snapshot& sent, int first_preset, int last_preset)
{
    // Timers ran during the send's message boxes: the link may be gone.
    if (!connected) return;
    verify_outcome outcome;
    {
        busy_indicator indicator(this);
        indicator.busy(true);
        outcome = verify_device_holds(sent, first_preset, last_preset);
        indicator.busy(false);
    }
    const wxString caption = wxT("Verify after send");
    if (!outcome.read) {
        ovq_message_box(wxT("The device stopped answering while the values sent were read back; they could not be "
                            "verified."),
                        wxString::FromUTF8(TRANSFER_ERROR_CAPTION), wxOK | wxICON_WARNING, this);
        return;
    }
    if (outcome.differences.empty()) {
        ovq_message_box(wxT("Every value sent was verified: the device holds them all."), caption,
                        wxOK | wxICON_INFORMATION, this);
        return;
    }
    const wxString heading =
        wxString::Format(wxT("The device does not hold %zu of the values sent:"), outcome.differences.size());
    auto* dialog = new DifferencesDlg(this, caption, heading, wxT("Sent"), wxT("Device"), outcome.differences);
    dialog->Present();
}

void VarnockFrm::OnReadSettingsFromDevice(wxCommandEvent&)
{
    if (!MenuItemAllowed(ID_MNU_LOAD_FROM_DEVICE)) return;
    held_report report;
    busy_indicator indicator(this);
    const int active = read_all_presets(indicator);
    // Every full load that reached the device leaves a backup of what it read.
    if (connected && !device_read_found_link_dead()) SaveAutomaticBackup();
    StringSettingsToControls(-1);
    report.note_active_preset(active, ActivePresetChooser, select_in_chooser(ActivePresetChooser, active));
    if (active >= 0 && active < static_cast<int>(preset_button_list.size())) {
        edited_preset = active;
        SelectPreset(preset_button_list[active]->button);
    }
    report.release();
}

void VarnockFrm::ReadSinglePresetFromDevice(wxCommandEvent&)
{
    if (!MenuItemAllowed(ID_MNU_READ_SINGLE_PRESET)) return;
    held_report report;
    busy_indicator indicator(this);
    const int active = read_single_preset(edited_preset, indicator);
    StringSettingsToControls(edited_preset);
    report.note_active_preset(active, ActivePresetChooser, select_in_chooser(ActivePresetChooser, active));
    UpdatePermissions();
    report.release();
}

// ---------------------------------------------------------------- help and about

wxString about_text()
{
    return wxString::Format(wxT("oVq Administration Software\n\nVersion: %s"), wxT(OVQ_PROGRAM_VERSION));
}

void VarnockFrm::menu_help_adminhelp(wxCommandEvent&)
{
    open_help_document();
}

void VarnockFrm::Menu_Help_About(wxCommandEvent&)
{
    ovq_message_box(about_text(), wxT("About"), wxOK | wxCENTRE, this);
}

// ---------------------------------------------------------------- dialogs

namespace {

// Shows a dialog created at start, or brings it forward when it is visible.
void present(wxWindow* dialog)
{
    if (!dialog) return;
    dialog->Show();
    dialog->Raise();
}

}   // namespace

// Serial number and device information are read before their window shows;
// the account list, test results and service notes fill the shown window.
// A command whose menu item the state of this moment does not allow does
// nothing (a disabled item can still be reached by its id).
void VarnockFrm::DisplayFW(wxCommandEvent&)
{
    if (!DevInfo || !may_run(ADMIN_ACTION_DEVICE_INFO)) return;
    DevInfo->ReadDevInfo();
    present(DevInfo);
}

void VarnockFrm::OpenFWDial(wxCommandEvent&)
{
    if (!may_run(ADMIN_ACTION_FIRMWARE_UPDATE)) return;
    present(FirmwareUpdate);
}

void VarnockFrm::RunUpgrade(wxCommandEvent&)
{
    if (!may_run(ADMIN_ACTION_SYSTEM_UPGRADE)) return;
    run_system_upgrade(this);
}

void VarnockFrm::OpenCreateUser(wxCommandEvent&)
{
    if (!CreateUser || !may_run(ADMIN_ACTION_ACCOUNTS)) return;
    CreateUser->StartEditing();
    present(CreateUser);
    CreateUser->get_users();
}

void VarnockFrm::OpenMicSettings(wxCommandEvent& event)
{
    const int type = mic_type_from_menu_id(event.GetId());
    if (type < 0 || !MicSettingsDlg || !may_run(ADMIN_ACTION_MIC_SETTINGS)) return;
    current_mic_type = type;
    present(MicSettingsDlg);
    MicSettingsDlg->GetMicSettings();
}

void VarnockFrm::OpenSNDialog(wxCommandEvent&)
{
    if (!SerialNo || !may_run(ADMIN_ACTION_SERIAL_NUMBER)) return;
    SerialNo->GetSN();
    present(SerialNo);
}

void VarnockFrm::OpenTestResDial(wxCommandEvent&)
{
    if (!Testresults || !may_run(ADMIN_ACTION_TEST_RESULTS)) return;
    present(Testresults);
    Testresults->get_results();
}

void VarnockFrm::OpenServiceNotes(wxCommandEvent&)
{
    if (!ServiceNotes || !may_run(ADMIN_ACTION_SERVICE_NOTES)) return;
    present(ServiceNotes);
    ServiceNotes->get_notes();
}

// The administration program always edits: the metadata stays in the current
// settings until the preset is sent.
void VarnockFrm::MetaDataBtnClick(wxCommandEvent&)
{
    CommitPendingEdits();
    edit_bwf_metadata(this, edited_preset, true);
}

// ---------------------------------------------------------------- for the dialogs

void VarnockFrm::login_succeeded()
{
    InitialRTCUpdate();
    UpdatePermissions();
}

void VarnockFrm::load_settings_from_device()
{
    wxCommandEvent unused;
    OnReadSettingsFromDevice(unused);
}

void VarnockFrm::save_settings_to_pc()
{
    wxCommandEvent unused;
    Save_to_PC(unused);
}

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
#include "common/about_box.h"
#include "common/MetaDataDlg.h"
#include "common/draw_now.h"
#include "common/transfer_progress.h"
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

// The connect button doubles as the busy indicator of a transfer; the
// progress window shows how far it is and offers Cancel. A send that tells
// its progress says a failure that found the device gone as the lost link.
class busy_indicator : public transfer_progress {
public:
    busy_indicator(VarnockFrm* frame, const wxString& title, const send_progress* sending = nullptr)
        : transfer_progress(frame, title), frame_(frame), sending_(sending)
    {
    }

    void busy(bool on) override
    {
        wxToggleButton* button = frame_->ConnectButton;
        if (on) {
            if (button) {
                label_ = button->GetLabel();
                button->SetLabel(wxT("Busy"));
                button->Disable();
                draw_now(button);
            }
            transfer_progress::busy(true);
            return;
        }
        transfer_progress::busy(false);
        if (!button) return;
        // A link lost while a message box was open has already put the
        // button back to "Connect"; keep that.
        if (frame_->connected) button->SetLabel(label_);
        button->Enable();
        draw_now(button);
    }

    void transfer_failed() override
    {
        // The link is gone: said once, as the keep-alive says it, which
        // then finds nothing more to say.
        if (sending_ && sending_->link_dead && frame_->connected) {
            frame_->ReportLostLink(wxString::FromUTF8(TRANSFER_ERROR_MESSAGE));
            return;
        }
        ovq_message_box(wxString::FromUTF8(TRANSFER_ERROR_MESSAGE), wxString::FromUTF8(TRANSFER_ERROR_CAPTION),
                        wxOK | wxICON_WARNING, frame_);
    }

    bool connected() override { return frame_->connected; }

private:
    VarnockFrm* frame_;
    const send_progress* sending_;
    wxString label_;
};

// What "Send single preset to device" did, for the status bar.
wxString single_send_status(int preset, const send_progress& progress, int level)
{
    const wxString name = DifferencesDlg::PresetName(preset);
    if (progress.first_preset < 0)
        return wxString::Format(wxT("%s was not sent: %s."), name,
                                wxString::FromUTF8(level_verdict(AUTH_LEVEL_SUPERADMINISTRATOR, level).reason).Lower());
    if (progress.cancelled)
        return wxString::Format(wxT("%s was not sent completely: sending was cancelled before %s."), name,
                                progress.failed_setting >= 0
                                    ? wxString::FromAscii(setting_name(progress.failed_setting))
                                    : wxString(wxT("its first value")));
    if (progress.failed_preset >= 0) {
        const wxString setting = progress.failed_setting >= 0
                                     ? wxString::FromAscii(setting_name(progress.failed_setting))
                                     : wxString(wxT("a value"));
        return wxString::Format(wxT("%s was not sent completely: the device did not take %s; the values after it "
                                    "were not sent."),
                                name, setting);
    }
    int not_written = 0;
    for (int s = 0; s < NUM_SETTINGS; ++s) not_written += level_needed_to_write(s, level) >= 0;
    if (not_written == 0) return wxString::Format(wxT("%s sent to the device: every value."), name);
    return wxString::Format(wxT("%s sent to the device; %d values this login may not write were left as the device "
                                "holds them."),
                            name, not_written);
}

// Titles of the progress windows.
const wxChar LOAD_TITLE[] = wxT("Loading settings from device");
const wxChar SEND_TITLE[] = wxT("Sending settings to device");
const wxChar SEND_PRESET_TITLE[] = wxT("Sending preset to device");
const wxChar VERIFY_TITLE[] = wxT("Verifying the values sent");
const wxChar COMPARE_DEVICE_TITLE[] = wxT("Reading the device's settings to compare");
const wxChar DEVICE_INFO_TITLE[] = wxT("Reading device information");

// Says what a cancelled send wrote and what not.
void report_cancelled_send(wxWindow* parent, const send_progress& progress, int last_preset, bool active_changed)
{
    wxString text = wxT("Sending was cancelled.");
    for (const std::string& line : send_progress_lines(progress, last_preset)) text += wxT("\n") + wxString::FromUTF8(line.c_str());
    if (!active_changed) text += wxT("\nThe active preset was not changed.");
    ovq_message_box(text, wxT("Sending cancelled"), wxOK | wxICON_INFORMATION, parent);
}

// Says why a read did not end complete: the window kept its values. A read
// that found the device gone has lost the link: that is reported as the
// keep-alive reports it, once, with what the read kept.
void report_stopped_read(VarnockFrm* frame, const read_progress& progress)
{
    const wxString text = wxString::FromUTF8(read_stopped_text(progress).c_str());
    if (progress.link_dead && !progress.cancelled && frame->connected) {
        frame->ReportLostLink(text);
        return;
    }
    ovq_message_box(
        text, progress.cancelled ? wxString(wxT("Loading cancelled")) : wxString::FromUTF8(TRANSFER_ERROR_CAPTION),
        wxOK | (progress.cancelled ? wxICON_INFORMATION : wxICON_WARNING), frame);
}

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
    busy_indicator indicator(this, SEND_PRESET_TITLE);
    return preset_to_device(preset, single, &indicator);
}

void VarnockFrm::PresetFromDevice(int preset)
{
    busy_indicator indicator(this, LOAD_TITLE);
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
    send_progress progress;
    bool ok = false;
    {
        busy_indicator indicator(this, SEND_TITLE, &progress);
        ok = send_all_presets(chooser_preset(ActivePresetChooser), indicator, &progress);
    }
    if (progress.cancelled) report_cancelled_send(this, progress, NUM_PRESETS - 1, false);
    if (ok) KeepWindowValues();
    if (ok && sent) ShowVerification(*sent, first_preset_sent(auth_level), NUM_PRESETS - 1);
}

void VarnockFrm::SendSinglePresetToDevice(wxCommandEvent&)
{
    if (!MenuItemAllowed(ID_MNU_SEND_SINGLE_PRESET)) return;
    CommitPendingEdits();
    std::unique_ptr<settings_snapshot> sent;
    if (VerifyAfterSend() && preset_sent_singly(edited_preset, auth_level))
        sent.reset(new settings_snapshot(take_settings_snapshot()));
    const int preset = edited_preset;
    send_progress progress;
    bool ok = false;
    {
        busy_indicator indicator(this, SEND_PRESET_TITLE, &progress);
        ok = send_single_preset(preset, chooser_preset(ActivePresetChooser), indicator, &progress);
    }
    show_status(single_send_status(preset, progress, auth_level));
    if (progress.cancelled) report_cancelled_send(this, progress, preset, false);
    if (ok) KeepWindowValues(preset);
    if (ok && sent) ShowVerification(*sent, preset, preset);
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
        busy_indicator indicator(this, VERIFY_TITLE);
        indicator.busy(true);
        outcome = verify_device_holds(sent, first_preset, last_preset, &indicator);
        indicator.busy(false);
    }
    const wxString caption = wxT("Verify after send");
    if (outcome.cancelled) {
        ovq_message_box(wxT("The verification was cancelled: every value was sent and acknowledged, but not every "
                            "value was read back."),
                        caption, wxOK | wxICON_INFORMATION, this);
        return;
    }
    if (!outcome.read) {
        // The keep-alive would find the link gone again while a box of our
        // own is open: the lost link is said once, with what was not done.
        if (connected)
            ReportLostLink(wxT("The device stopped answering while the values sent were read back; they could not "
                               "be verified."));
        return;
    }
    if (outcome.differences.empty()) {
        ovq_message_box(wxT("Every value sent was verified: the device holds them all."), caption,
                        wxOK | wxICON_INFORMATION, this);
        return;
    }
    // The values the device should hold first, then those this login may not write.
    std::vector<setting_difference> rows;
    for (const setting_difference& d : outcome.differences)
        if (d.needs_level < 0) rows.push_back(d);
    const size_t not_held = rows.size();
    for (const setting_difference& d : outcome.differences)
        if (d.needs_level >= 0) rows.push_back(d);
    const size_t not_written = rows.size() - not_held;
    wxString heading;
    if (not_held > 0) heading = wxString::Format(wxT("The device does not hold %zu of the values sent."), not_held);
    if (not_written > 0) {
        if (!heading.empty()) heading += wxT("\n");
        heading += wxString::Format(wxT("%zu values were not written: this login may not write them (see Note)."),
                                    not_written);
    }
    auto* dialog = new DifferencesDlg(this, caption, heading, wxT("Sent"), wxT("Device"), rows,
                                      &VarnockFrm::SettingCaption);
    dialog->Present();
}

void VarnockFrm::OnCompareWithDevice(wxCommandEvent&)
{
    if (!MenuItemAllowed(ID_MNU_COMPARE_DEVICE)) return;
    CommitPendingEdits();
    std::unique_ptr<settings_snapshot> window(new settings_snapshot(take_settings_snapshot()));
    verify_outcome outcome;
    {
        busy_indicator indicator(this, COMPARE_DEVICE_TITLE);
        indicator.busy(true);
        // What the device holds, read as a verify reads it back; the window stays as it is.
        outcome = verify_device_holds(*window, 0, NUM_PRESETS - 1, &indicator);
        indicator.busy(false);
    }
    if (outcome.cancelled) return;
    if (!outcome.read) {
        if (connected)
            ReportLostLink(wxT("The device stopped answering while its settings were read; nothing was compared."));
        return;
    }
    // A compare says what differs, not who may write it.
    for (setting_difference& d : outcome.differences) d.needs_level = -1;
    const wxString heading = wxString::Format(wxT("%zu values differ between this window and the device:"),
                                              outcome.differences.size());
    DifferencesDlg::PresentOrSayNone(this, wxT("Compare with device"), heading, wxT("This window"), wxT("Device"),
                                     outcome.differences, &VarnockFrm::SettingCaption);
}

admin_window::load_result VarnockFrm::LoadAllFromDevice()
{
    if (!MenuItemAllowed(ID_MNU_LOAD_FROM_DEVICE)) return LOAD_STOPPED;
    held_report report;
    read_progress progress;
    int active = 1;
    {
        busy_indicator indicator(this, LOAD_TITLE);
        active = read_all_presets(indicator, &progress);
    }
    if (!progress.complete()) {
        // The window keeps its values: nothing was read into it.
        report.release();
        report_stopped_read(this, progress);
        return LOAD_STOPPED;
    }
    // Every full load that reached the device leaves a backup of what it read.
    if (connected) SaveAutomaticBackup();
    StringSettingsToControls(-1);
    if (!device_read_found_link_dead() && device_read_unanswered().empty()) KeepWindowValues();
    report.note_active_preset(active, ActivePresetChooser, select_in_chooser(ActivePresetChooser, active));
    if (active >= 0 && active < static_cast<int>(preset_button_list.size())) {
        edited_preset = active;
        SelectPreset(preset_button_list[active]->button);
    }
    report.release();
    return device_read_unanswered().empty() ? LOAD_COMPLETE : LOAD_VALUES_MISSING;
}

void VarnockFrm::OnReadSettingsFromDevice(wxCommandEvent&)
{
    LoadAllFromDevice();
}

void VarnockFrm::ReadSinglePresetFromDevice(wxCommandEvent&)
{
    if (!MenuItemAllowed(ID_MNU_READ_SINGLE_PRESET)) return;
    held_report report;
    read_progress progress;
    int active = 1;
    {
        busy_indicator indicator(this, LOAD_TITLE);
        active = read_single_preset(edited_preset, indicator, &progress);
    }
    if (!progress.complete()) {
        report.release();
        report_stopped_read(this, progress);
        return;
    }
    StringSettingsToControls(edited_preset);
    if (device_read_unanswered().empty()) KeepWindowValues(edited_preset);
    report.note_active_preset(active, ActivePresetChooser, select_in_chooser(ActivePresetChooser, active));
    UpdatePermissions();
    report.release();
}

// ---------------------------------------------------------------- help and about


void VarnockFrm::menu_help_adminhelp(wxCommandEvent&)
{
    open_help_document();
}

void VarnockFrm::Menu_Help_About(wxCommandEvent&)
{
    // The device's firmware only while one is connected and answering.
    const wxString firmware = connected ? device_firmware_text() : wxString();
    show_about_box(this, wxT(VARNOCK_PRODUCT_LINE), firmware);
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
    {
        // The window is busy while the device is asked, as during a transfer.
        busy_indicator indicator(this, DEVICE_INFO_TITLE);
        indicator.busy(true);
        DevInfo->ReadDevInfo();
        indicator.busy(false);
    }
    // Timers ran while the reads waited: the session may be over.
    if (!may_run(ADMIN_ACTION_DEVICE_INFO)) return;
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

admin_window::load_result VarnockFrm::load_settings_from_device()
{
    return LoadAllFromDevice();
}

bool VarnockFrm::save_settings_to_pc()
{
    return SaveSettingsToPC();
}

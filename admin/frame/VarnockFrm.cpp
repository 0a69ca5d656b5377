// The main window's life: construction, the three timers, connecting and
// disconnecting, the reaction to a lost link, offline mode and closing.
#include "VarnockFrm.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/datetime.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <cstring>

#include "AuthDialog.h"
#include "common/ProtocolGuardDlg.h"
#include "common/check_marks.h"
#include "common/device_session.h"
#include "common/ovq_cfg.h"
#include "common/program_icon.h"
#include "common/setting_binder.h"
#include "common/ui_prompts.h"
#include "serial-link/comport.h"
#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"
#include "settings/settings_compare.h"
#include "settings/validation.h"

// clang-format off
wxBEGIN_EVENT_TABLE(VarnockFrm, wxFrame)
    EVT_CLOSE(VarnockFrm::OnClose)
    EVT_MENU(VarnockFrm::ID_MNU_OFFLINE_MODE, VarnockFrm::Switch_Offline_Mode)
    EVT_MENU(VarnockFrm::ID_MNU_ENABLE_PRESETS, VarnockFrm::Enable_Preset_Mode)
    EVT_MENU(VarnockFrm::ID_MNU_LOAD_FROM_DEVICE, VarnockFrm::OnReadSettingsFromDevice)
    EVT_MENU(VarnockFrm::ID_MNU_SEND_TO_DEVICE, VarnockFrm::OnSendSettingsToDevice)
    EVT_MENU(VarnockFrm::ID_MNU_LOAD_FROM_PC, VarnockFrm::Load_from_PC)
    EVT_MENU(VarnockFrm::ID_MNU_SAVE_TO_PC, VarnockFrm::Save_to_PC)
    EVT_MENU(VarnockFrm::ID_MNU_COMPARE_FILE, VarnockFrm::OnCompareWithFile)
    EVT_MENU(VarnockFrm::ID_MNU_OPEN_BACKUPS, VarnockFrm::OnOpenBackupsFolder)
    EVT_MENU(VarnockFrm::ID_MNU_VERIFY_AFTER_SEND, VarnockFrm::OnVerifyAfterSend)
    EVT_MENU(VarnockFrm::ID_MNU_COMPARE_DEVICE, VarnockFrm::OnCompareWithDevice)
    EVT_MENU(VarnockFrm::ID_MNU_COMPARE_FILES, VarnockFrm::OnCompareTwoFiles)
    EVT_MENU(VarnockFrm::ID_MNU_RESTORE_BACKUP, VarnockFrm::OnRestoreBackup)
    EVT_MENU(VarnockFrm::ID_MNU_QUIT, VarnockFrm::OnQuit)
    EVT_MENU(VarnockFrm::ID_MNU_SEND_SINGLE_PRESET, VarnockFrm::SendSinglePresetToDevice)
    EVT_MENU(VarnockFrm::ID_MNU_READ_SINGLE_PRESET, VarnockFrm::ReadSinglePresetFromDevice)
    EVT_MENU(VarnockFrm::ID_MNU_DEVICE_INFO, VarnockFrm::DisplayFW)
    EVT_MENU(VarnockFrm::ID_MNU_UPDATE_FIRMWARE, VarnockFrm::OpenFWDial)
    EVT_MENU(VarnockFrm::ID_MNU_ADD_FEATURE, VarnockFrm::RunUpgrade)
    EVT_MENU(VarnockFrm::ID_MNU_EDIT_USERS, VarnockFrm::OpenCreateUser)
    EVT_MENU_RANGE(VarnockFrm::ID_MNU_MIC_TYPE_A, VarnockFrm::ID_MNU_MIC_TYPE_L, VarnockFrm::OpenMicSettings)
    EVT_MENU_RANGE(VarnockFrm::ID_MNU_MIC_TYPE_M, VarnockFrm::ID_MNU_MIC_TYPE_S, VarnockFrm::OpenMicSettings)
    EVT_MENU(VarnockFrm::ID_MNU_SERIAL_NUMBER, VarnockFrm::OpenSNDialog)
    EVT_MENU(VarnockFrm::ID_MNU_TEST_RESULTS, VarnockFrm::OpenTestResDial)
    EVT_MENU(VarnockFrm::ID_MNU_SERVICE_NOTES, VarnockFrm::OpenServiceNotes)
    EVT_MENU(VarnockFrm::ID_MNU_HELP, VarnockFrm::menu_help_adminhelp)
    EVT_MENU(VarnockFrm::ID_MNU_ABOUT, VarnockFrm::Menu_Help_About)
    EVT_SPIN(VarnockFrm::ID_LI_ADV_SPINBUTTON, VarnockFrm::li_adv_spinbuttonUpdated)
    EVT_SPIN(VarnockFrm::ID_LI_REL_SPINBUTTON, VarnockFrm::li_rel_spinbuttonUpdated)
    EVT_SPIN(VarnockFrm::ID_LI_ATT_SPINBUTTON, VarnockFrm::li_att_spinbuttonUpdated)
    EVT_COMMAND_SCROLL(VarnockFrm::ID_LI_TH_SLIDER, VarnockFrm::li_th_sliderScroll)
    EVT_CHECKBOX(VarnockFrm::ID_LI_ENABLE_CHECKBOX, VarnockFrm::li_enable_checkboxClick)
    EVT_COMMAND_SCROLL(VarnockFrm::ID_ROI_NO_TH_SLIDER, VarnockFrm::roi_no_th_sliderScroll)
    EVT_SPIN(VarnockFrm::ID_ROI_REL_SPINBUTTON, VarnockFrm::roi_rel_spinbuttonUpdated)
    EVT_SPIN(VarnockFrm::ID_ROI_PGA_UP_HOLD_SPINBUTTON, VarnockFrm::roi_pga_up_hold_spinbuttonUpdated)
    EVT_SPIN(VarnockFrm::ID_ROI_PGA_UP_SPINBUTTON, VarnockFrm::roi_pga_up_spinbuttonUpdated)
    EVT_COMMAND_SCROLL(VarnockFrm::ID_ROI_LOW_TH_SLIDER, VarnockFrm::roi_low_th_sliderScroll)
    EVT_SPIN(VarnockFrm::ID_ROI_ATT_SPINBUTTON, VarnockFrm::roi_att_spinbuttonUpdated)
    EVT_SPIN(VarnockFrm::ID_ROI_PGA_DOWN_HOLD_SPINBUTTON, VarnockFrm::roi_pga_down_hold_spinbuttonUpdated)
    EVT_SPIN(VarnockFrm::ID_ROI_PGA_DOWN_SPINBUTTON, VarnockFrm::roi_pga_down_spinbuttonUpdated)
    EVT_CHECKBOX(VarnockFrm::ID_ROI_ENABLE_CHECKBOX, VarnockFrm::roi_enable_checkboxClick)
    EVT_COMMAND_SCROLL(VarnockFrm::ID_ROI_UP_TH_SLIDER, VarnockFrm::roi_up_th_sliderScroll)
    EVT_SPIN(VarnockFrm::ID_HE_MAX_OVERS_SPINBUTTON, VarnockFrm::he_max_overs_spinbuttonUpdated)
    EVT_SPIN(VarnockFrm::ID_HE_STEP_TIMEOUT_SPINBUTTON, VarnockFrm::he_step_timeout_spinbuttonUpdated)
    EVT_SPIN(VarnockFrm::ID_HE_PGA_DOWN_SPINBUTTON, VarnockFrm::he_pga_down_spinbuttonUpdated)
    EVT_COMMAND_SCROLL(VarnockFrm::ID_HE_TH_SLIDER, VarnockFrm::he_th_sliderScroll)
    EVT_BUTTON(VarnockFrm::ID_RTC_SYNC_NOW, VarnockFrm::rtc_sync_nowClick)
    EVT_BUTTON(VarnockFrm::ID_META_DATA_BTN, VarnockFrm::MetaDataBtnClick)
    EVT_TIMER(VarnockFrm::ID_MAC_DEV_TIMER, VarnockFrm::MacDevTimerTimer)
    EVT_TIMER(VarnockFrm::ID_POLL_TIMER, VarnockFrm::PollTimerTimer)
    EVT_TIMER(VarnockFrm::ID_REALTIME_TIMER, VarnockFrm::RealtimeTimerTimer)
    EVT_TOGGLEBUTTON(VarnockFrm::ID_BTN_PRESET0, VarnockFrm::BTN_PRESET1Click)
    EVT_COMMAND_RANGE(VarnockFrm::ID_BTN_PRESET1, VarnockFrm::ID_BTN_PRESET9, wxEVT_TOGGLEBUTTON,
                      VarnockFrm::BTN_PRESET1Click)
    EVT_SPIN(VarnockFrm::ID_PM_SHUTDOWN_TIME_SPIN, VarnockFrm::pm_shutdown_time_spinUpdated)
    EVT_SPIN(VarnockFrm::ID_MESS_LEVEL_GROUP2_SPIN, VarnockFrm::mess_level_group2_spinUpdated)
    EVT_SPIN(VarnockFrm::ID_PLAY_LINEOUT_LEVEL_SPIN, VarnockFrm::play_lineout_level_spinUpdated)
    EVT_SPIN(VarnockFrm::ID_PLAY_HEADSET_LEVEL_SPIN, VarnockFrm::play_headset_level_spinUpdated)
    EVT_CHECKBOX(VarnockFrm::ID_VAR_ON_AFTER_BOOT, VarnockFrm::var_on_after_bootClick1)
    EVT_TOGGLEBUTTON(VarnockFrm::ID_CONNECT_BUTTON, VarnockFrm::ConnectButtonClick1)
wxEND_EVENT_TABLE()
    // clang-format on

    VarnockFrm::VarnockFrm(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                           const wxSize& size, long style)
    : wxFrame(parent, id, title, position, size, style)
{
    // Published before the controls are built; the destructor takes it back.
    TheParent = this;
    install_protocol_guard();
    // Paired with ovq_cfg_done in the destructor.
    ovq_cfg_init();
    // Before any box is built: the theme's marks then come from its PNG pictures.
    prefer_rendered_check_marks();
    CreateGUIControls();
    set_program_icon(this, wxT("org.tandrivel.Varnock"));
    connected = false;
    offline_mode = false;
    hw_type = HW_TYPE_NO_DEVICE;
    // Ends the program when the compiled-in defaults break their own rules.
    test_preset_backup();
    // Each preset is given its backup before SelectPreset picks the first one to show.
    for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);
    SelectPreset(BTN_PRESET1);
    ActivePresetChooser->SetSelection(1);
    // The first call has no earlier snapshot, so it stores all presets. This is the baseline
    // OnClose compares with: taken after the defaults are in place, it lets an untouched window
    // close without a question.
    KeepWindowValues();
    Show();
    // The sizes as the realised controls report them.
    PatchControlsForMAC(this);
}

// Teardown runs from the outside in: timers stop first so that no tick reaches a half-dismantled
// window, then the port and configuration go, then the bindings between settings and controls. The
// child controls themselves are destroyed later, by the base class, so the pointers in the lists
// are still valid while they are unbound.
VarnockFrm::~VarnockFrm()
{
    if (PollTimer) PollTimer->Stop();
    if (RealtimeTimer) RealtimeTimer->Stop();
    if (MacDevTimer) MacDevTimer->Stop();
    // A window destroyed without being closed still gives the port back.
    if (port_is_open()) close_port();
    auth_level = AUTH_LEVEL_NO_LINK;
    ovq_cfg_done();

    // The descriptors forget their controls; the controls go with the window.
    auto detach = [](wxWindow* control) { unbind_setting_control(control); };
    // Unbinding has to come before the lists are cleared, since the lists supply the pointers. A
    // new list of bound controls needs its own loop here, or its descriptors would keep pointers
    // to destroyed controls.
    for (wxCheckBox* c : check_box_list) detach(c);
    for (wxTextCtrl* c : text_ctrl_list) detach(c);
    for (wxSpinCtrl* c : spin_ctrl_list) detach(c);
    for (wxChoice* c : choice_list) detach(c);
    for (wxSpinButton* c : spin_button_list) detach(c);
    for (wxSlider* c : slider_list) detach(c);
    check_box_list.clear();
    text_ctrl_list.clear();
    spin_ctrl_list.clear();
    choice_list.clear();
    spin_button_list.clear();
    slider_list.clear();
    preset_button_list.clear();
    ilm_rows.clear();

    // Deleting a null pointer does nothing, so timers that were never created need no test here.
    delete PollTimer;
    delete RealtimeTimer;
    delete MacDevTimer;
    PollTimer = RealtimeTimer = MacDevTimer = nullptr;
    // Cleared only while it still names this window, so a frame created later keeps its own entry.
    if (TheParent == this) TheParent = nullptr;
}

// A close that cannot be vetoed skips the question and goes straight to the shutdown. Otherwise
// the user is asked only when the values differ from the last kept snapshot, and after a refusal
// nothing has been stopped or closed, so the window carries on as before.
void VarnockFrm::OnClose(wxCloseEvent& event)
{
    // Values that would be lost are asked about; nothing else is.
    if (event.CanVeto() && WindowValuesUnkept()) {
        const int answer = ovq_message_box(
            wxT("The window holds values that were neither sent to the device nor saved in a settings file.\n"
                "Quit anyway and lose them?"),
            wxT("Quit"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, this);
        // Anything but an explicit yes keeps the window open, and "No" is the default button, so a
        // stray Enter loses nothing.
        if (answer != wxYES) {
            event.Veto();
            return;
        }
    }
    // As "Disconnect" leaves the device.
    if (PollTimer) PollTimer->Stop();
    if (AuthDlg) AuthDlg->Hide();
    // The keep-alive timer is already stopped, so no tick can take this deliberate close for a
    // lost link.
    session->close_link();
    ShowDeviceTime(nullptr);
    connected = false;
    auth_level = AUTH_LEVEL_NO_LINK;
    MacDevTimer->Stop();
    // For a top-level window wxWidgets postpones the deletion until pending events are handled, so
    // the object is still valid when this handler returns. The destructor does the remaining
    // cleanup.
    Destroy();
}

void VarnockFrm::OnQuit(wxCommandEvent&)
{
    // Close without force sends a close event that can be vetoed, so quitting from the menu passes
    // through the same question in OnClose.
    Close();
}

// Records the present values as kept. A negative preset, or the first call whatever its argument,
// replaces the whole snapshot. A valid preset refreshes only its own column: with preset 3, slot
// [s][3] is copied for every setting s, and unsaved changes in the other presets still count as
// unkept. A preset of NUM_PRESETS or more changes nothing once a snapshot exists.
void VarnockFrm::KeepWindowValues(int preset)
{
    if (!kept_values || preset < 0) {
        kept_values.reset(new settings_snapshot(take_settings_snapshot()));
        return;
    }
    if (preset >= NUM_PRESETS) return;
    for (int s = 0; s < NUM_SETTINGS; ++s)
        std::memcpy(kept_values->slots[s][preset], current_settings[s][preset], SETTING_SLOT_SIZE);
}

// Compares a fresh snapshot with the kept one; without a kept one there is nothing to lose. This
// is not a pure query: pending edits are committed first, because a value still being typed would
// otherwise be missing from the comparison.
bool VarnockFrm::WindowValuesUnkept()
{
    if (!kept_values) return false;
    CommitPendingEdits();
    std::unique_ptr<settings_snapshot> now(new settings_snapshot(take_settings_snapshot()));
    return !compare_settings(*kept_values, *now).empty();
}

void VarnockFrm::MacDevTimerTimer(wxTimerEvent& WXUNUSED(event))
{
    // The port choice is left alone while a link is up; once connected is false again, after a
    // disconnect or a loss, the next tick resumes the refresh.
    if (connected) return;
    RefreshPortChoice(false);
}

// Runs every 1000 ms while connected, started by ConnectButtonClick1. A live link without a time
// reading shows the placeholder, a doubtful one leaves the display as it is, and only a lost one
// falls through to ReportLostLink.
void VarnockFrm::PollTimerTimer(wxTimerEvent& WXUNUSED(event))
{
    device_time_text time;
    bool time_read = false;
    switch (session->keep_alive(DEVICE_TAG_KEEPALIVE_ADMIN, &time, &time_read)) {
    case device_session::LINK_ALIVE: ShowDeviceTime(time_read ? &time.text : nullptr); return;
    case device_session::LINK_IN_DOUBT: return;   // the next tick tells
    case device_session::LINK_LOST: break;
    }

    ReportLostLink();
}

void VarnockFrm::ReportLostLink(const wxString& detail)
{
    // AbruptDisconnect stops the keep-alive first: no tick finds the link
    // gone again while the box is open. The semaphore is free before the
    // box runs.
    AbruptDisconnect();
    if (AuthDlg) AuthDlg->Hide();
    wxString text = wxT("Connection to device lost");
    // The detail follows the general message after a blank line; an empty one leaves just the
    // general message.
    if (!detail.empty()) text += wxT("\n\n") + detail;
    ovq_message_box(text, wxT("Communication error"), wxOK | wxICON_WARNING, this);
}

// An em dash, shown in place of the time when there is no reading.
const wxChar NO_DEVICE_TIME[] = wxT("\u2014");

// A null reading means that no current time is known. A reading of "12:30" gives the label "Device
// time: 12:30" and enables it. Without one, the label is rewritten only if it already starts with
// the prefix, so a label that has never shown a time keeps its initial text.
void VarnockFrm::ShowDeviceTime(const wxString* reading)
{
    const wxChar prefix[] = wxT("Device time: ");
    if (reading) {
        DeviceTimeString->SetLabel(prefix + *reading);
        DeviceTimeString->Enable();
        return;
    }
    // Nothing read since: the reading is no longer the device's time.
    if (DeviceTimeString->GetLabel().StartsWith(prefix)) DeviceTimeString->SetLabel(wxString(prefix) + NO_DEVICE_TIME);
    DeviceTimeString->Disable();
}

void VarnockFrm::RealtimeTimerTimer(wxTimerEvent& WXUNUSED(event))
{
    if (!rtc_use_realtime->IsChecked()) return;
    // The clock is read once so that all three controls show the same moment. Separate reads
    // around midnight could pair minute 59 with hour 0 of the next day.
    const wxDateTime now = wxDateTime::Now();
    rtc_minute->SetValue(now.GetMinute());
    rtc_hour->SetValue(now.GetHour());
    DatePicker->SetValue(now);
}

// The toggle button has already changed state when this runs, so its value is what the user wants:
// pressed means connect, released means disconnect. The access level is dropped first either way,
// so none carries over from an earlier session.
void VarnockFrm::ConnectButtonClick1(wxCommandEvent& WXUNUSED(event))
{
    auth_level = AUTH_LEVEL_NO_LINK;
    if (ConnectButton->GetValue()) {
        const device_session::connect_result result = session->connect();
        if (result == device_session::CONNECT_OK) {
            // Polling starts only after the handshake succeeded, so no keep-alive gets in between
            // its records.
            PollTimer->Start(1000, wxTIMER_CONTINUOUS);
            session->show_label(wxT("Disconnect"));
            connected = true;
            // The connection flag and hardware type are set before UpdatePermissions runs, so it
            // sees the new state.
            hw_type = get_hw_type();
            UpdatePermissions();
            if (AuthDlg) AuthDlg->Show();
            return;
        }
        // The session released the button. After a failed handshake the
        // permissions stay as they are, so "Reconnect" stays on the button.
        auth_level = AUTH_LEVEL_NO_LINK;
        connected = false;
        hw_type = HW_TYPE_NO_DEVICE;
        if (result == device_session::CONNECT_NO_PORT)
            UpdatePermissions();
        else
            WithdrawDialogs();
        return;
    }
    if (AuthDlg) AuthDlg->Hide();
    // Stopped before the link is closed; a later tick would poll a closed link and could report it
    // as lost.
    PollTimer->Stop();
    session->close_link();
    ShowDeviceTime(nullptr);
    auth_level = AUTH_LEVEL_NO_LINK;
    connected = false;
    hw_type = HW_TYPE_NO_DEVICE;
    UpdatePermissions();
}

// Brings the window into the disconnected state after the link has failed, using lose_link where a
// requested disconnect uses close_link. It shows no message; ReportLostLink adds that.
void VarnockFrm::AbruptDisconnect()
{
    if (PollTimer) PollTimer->Stop();
    session->lose_link();
    ShowDeviceTime(nullptr);
    connected = false;
    UpdatePermissions();
}

// Changes no state itself; the effect of the menu item is left to UpdatePermissions.
void VarnockFrm::Switch_Offline_Mode(wxCommandEvent& WXUNUSED(event))
{
    UpdatePermissions();
}

// The main window's life: construction, the three timers, connecting and
// disconnecting, the reaction to a lost link, the level meter's movement,
// help and closing.
#include "DORVAX_PellittFrm.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <chrono>

#include "LevelMeterPanel.h"
#include "PowerMeter.h"
#include "common/ProtocolGuardDlg.h"
#include "common/about_box.h"
#include "common/check_marks.h"
#include "common/device_session.h"
#include "common/help_document.h"
#include "common/ovq_cfg.h"
#include "common/program_icon.h"
#include "common/setting_binder.h"
#include "common/transfer_progress.h"
#include "common/ui_prompts.h"
#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "settings/preset_transfer.h"
#include "settings/settings_rules.h"
#include "settings/validation.h"
#include "status_rules.h"

// clang-format off
wxBEGIN_EVENT_TABLE(DORVAX_PellittFrm, wxFrame)
    EVT_CLOSE(DORVAX_PellittFrm::OnClose)
    EVT_TIMER(DORVAX_PellittFrm::ID_MAC_DEV_TIMER, DORVAX_PellittFrm::MacDevTimerTimer)
    EVT_TIMER(DORVAX_PellittFrm::ID_POLL_TIMER, DORVAX_PellittFrm::PollTimerTimer)
    EVT_TIMER(DORVAX_PellittFrm::ID_LEVEL_TIMER, DORVAX_PellittFrm::LevelTimerTimer)
    EVT_BUTTON(DORVAX_PellittFrm::ID_HELP_BUTTON, DORVAX_PellittFrm::HelpClick)
    EVT_MENU(DORVAX_PellittFrm::ID_MNU_HELP, DORVAX_PellittFrm::HelpClick)
    EVT_MENU(DORVAX_PellittFrm::ID_MNU_ABOUT, DORVAX_PellittFrm::MenuAboutClick)
    EVT_TOGGLEBUTTON(DORVAX_PellittFrm::ID_CONNECT_BUTTON, DORVAX_PellittFrm::ConnectButtonClick)
    EVT_BUTTON(DORVAX_PellittFrm::ID_SET_DATE_TIME_BUTTON, DORVAX_PellittFrm::SetDateTimeButtonClick)
    EVT_BUTTON(DORVAX_PellittFrm::ID_META_DATA_BTN, DORVAX_PellittFrm::MetaDataBtnClick)
    EVT_TOGGLEBUTTON(DORVAX_PellittFrm::ID_BTN_PRESET0, DORVAX_PellittFrm::BTN_PRESET1Click)
    EVT_COMMAND_RANGE(DORVAX_PellittFrm::ID_BTN_PRESET1, DORVAX_PellittFrm::ID_BTN_PRESET9, wxEVT_TOGGLEBUTTON,
                      DORVAX_PellittFrm::BTN_PRESET1Click)
wxEND_EVENT_TABLE()

namespace {

// The product line of the About box.
#define PELLITT_PRODUCT_LINE "oVq User Software"

const wxChar LOST_MESSAGE[] = wxT("Connection to device lost");
const wxChar CANCELLED_MESSAGE[] =
    wxT("Fetching the settings was cancelled: the program disconnected from the device and shows none of its "
        "settings.");
const wxChar CANCELLED_CAPTION[] = wxT("Fetching cancelled");
const wxChar LOST_CAPTION[] = wxT("Communication error");

// The level read of the meter waits one receive attempt (0.2 s of
// silence): a reply that does not come costs one meter step, not two seconds.
enum { LEVEL_READ_ATTEMPTS = 1 };

// The floor of the meter while there is nothing to show.
const float NO_LEVEL = -120.0f;

// No window of this frame erases its own background: the theme draws it.
// Said so, the toolkit does not set up a drawing context for an erase event
// nobody handles on every repaint (the meter's 20 a second repaint every
// panel around it).
void paint_backgrounds_by_theme(wxWindow* window)
{
    if ((dynamic_cast<wxPanel*>(window) || window->IsTopLevel()) && window->GetBackgroundStyle() == wxBG_STYLE_ERASE)
        window->SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    for (wxWindow* child : window->GetChildren()) paint_backgrounds_by_theme(child);
}

}  // namespace
// clang-format on

DORVAX_PellittFrm::DORVAX_PellittFrm(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                                     const wxSize& size, long style)
    : wxFrame(parent, id, title, position, size, style), default_attributes_(wxFrame::GetDefaultAttributes())
{
    TheParent = this;
    // No window of this program handles idle or interface-update events
    // (the metadata dialog turns the latter on while it runs); the 10 ms
    // level timer would otherwise send both to every control 100 times a second.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    install_protocol_guard();
    ovq_cfg_init();
    init_settings_mapping();
    for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);
    level_phase = 0;
    shown_level = NO_LEVEL;
    target_level = NO_LEVEL;
    // Before any box is built: the theme's marks then come from its PNG pictures.
    prefer_rendered_check_marks();
    CreateGUIControls();
    paint_backgrounds_by_theme(this);
    set_program_icon(this, wxT("org.tandrivel.Pellitt"));
    UpdateType(HW_TYPE_NO_DEVICE);
    StringSettingsToControls();
    // Until a device is read the window shows no values (the factory values
    // would pass for a device's).
    ShowNotCurrent();
    ShowPresetButtons();
    UpdateCapsulePic();
    Show();
    // The sizes as the realised controls report them.
    PatchControlsForMAC(this);
}

DORVAX_PellittFrm::~DORVAX_PellittFrm()
{
    for (wxTimer* timer : {LevelTimer, MacDevTimer, PollTimer})
        if (timer) timer->Stop();
    // A window destroyed without being closed still gives the port back.
    if (port_is_open()) close_port();
    connected = false;
    auth_level = AUTH_LEVEL_NO_LINK;
    ovq_cfg_done();

    // The descriptors forget their controls; the controls go with the window.
    for (wxWindow* c : check_box_list) unbind_setting_control(c);
    for (wxWindow* c : choice_list) unbind_setting_control(c);
    for (wxWindow* c : slider_list) unbind_setting_control(c);
    for (wxWindow* c : text_ctrl_list) unbind_setting_control(c);
    check_box_list.clear();
    choice_list.clear();
    slider_list.clear();
    text_ctrl_list.clear();
    preset_button_list.clear();

    delete AccuPower;
    delete BatteryPower;
    AccuPower = BatteryPower = nullptr;
    delete LevelTimer;
    delete MacDevTimer;
    delete PollTimer;
    LevelTimer = MacDevTimer = PollTimer = nullptr;
    if (TheParent == this) TheParent = nullptr;
    wxIdleEvent::SetMode(wxIDLE_PROCESS_ALL);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_ALL);
}

namespace {

long long steady_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}   // namespace

bool DORVAX_PellittFrm::SendIdleEvents(wxIdleEvent& event)
{
    const long long now = steady_ms();
    if (now - last_idle_walk_ < IDLE_WALK_MS) {
        OnInternalIdle();
        return false;
    }
    last_idle_walk_ = now;
    return wxFrame::SendIdleEvents(event);
}

// ---- Closing ------------------------------------------------------------------------

void DORVAX_PellittFrm::OnClose(wxCloseEvent& WXUNUSED(event))
{
    // A connected window disconnects as the released button would.
    wxCommandEvent released(wxEVT_TOGGLEBUTTON, ID_CONNECT_BUTTON);
    released.SetEventObject(ConnectButton);
    ConnectButton->SetValue(false);
    if (connected) ConnectButtonClick(released);
    for (wxTimer* timer : {LevelTimer, MacDevTimer, PollTimer}) timer->Stop();
    Destroy();
}

// ---- Connecting and disconnecting --------------------------------------------------

void DORVAX_PellittFrm::ConnectButtonClick(wxCommandEvent& WXUNUSED(event))
{
    if (ConnectButton->GetValue()) {
        if (!connected) Connect();
    } else if (connected) {
        Disconnect();
    }
}

void DORVAX_PellittFrm::Connect()
{
    // The session draws "Waiting for device" before it opens the port.
    const device_session::connect_result result = session->connect();
    if (result != device_session::CONNECT_OK) {
        connected = false;
        UpdateCapsulePic();
        return;
    }
    connected = true;
    link_in_doubt = false;
    mic_head_present = false;
    input_live = false;
    OutdateMemoryControls();
    // A device that answered the handshake but not the exchange after it is
    // gone again, unless a few quick probes find it answering (its reply was
    // lost on the line); reading ten presets from a gone device would only
    // keep the window waiting.
    if (link_in_doubt) {
        if (!link_answers()) {
            LoseLink();
            return;
        }
        link_in_doubt = false;
    }

    session->show_label(wxT("Fetching settings..."));
    read_progress fetched;
    {
        transfer_progress progress(this, wxT("Fetching settings..."));
        read_all_presets(progress, &fetched);
    }
    // The report is modal: the window may have been closed meanwhile. A
    // read that did not end changed nothing and reported nothing: a device
    // that stopped answering is a lost link, and nothing else is said.
    if (!connected) return;
    if (fetched.link_dead) {
        LoseLink();
        return;
    }
    if (fetched.cancelled) {
        Disconnect();
        ovq_message_box(CANCELLED_MESSAGE, CANCELLED_CAPTION, wxOK | wxICON_INFORMATION, this);
        return;
    }

    active_preset = get_active_preset();
    UpdatePresets();
    UpdateType(get_hw_type());
    level_phase = 0;
    shown_level = 0.0f;   // the meter starts at the top and falls to the first reading

    session->show_label(wxT("Disconnect"));
    CheckPermissions();
    PollTimer->Start(POLL_TIMER_MS, wxTIMER_CONTINUOUS);
    RunScript(DEVICE_SCRIPT_BUFFER_ON);
    RunScript(DEVICE_SCRIPT_MONITORING_ON);
    AutoSyncIfEnabled();
    UpdateCapsulePic();
}

void DORVAX_PellittFrm::Disconnect()
{
    PollTimer->Stop();
    // Locked first, so that nothing can be clicked while the device is told.
    connected = false;
    CheckPermissions();
    Update();
    RunDeviceScript(DEVICE_SCRIPT_MONITORING_OFF);
    RunDeviceScript(DEVICE_SCRIPT_BUFFER_OFF);
    session->close_link();
    link_in_doubt = false;
    CheckPermissions();
    UpdateType(HW_TYPE_NO_DEVICE);
    ShowNotCurrent();
    UpdateCapsulePic();
}

void DORVAX_PellittFrm::LoseLink()
{
    // The timer stops before the message, so the message comes once.
    PollTimer->Stop();
    session->lose_link();
    connected = false;
    link_in_doubt = false;
    CheckPermissions();
    UpdateType(HW_TYPE_NO_DEVICE);
    ShowNotCurrent();
    UpdateCapsulePic();
    ShowMessage(LOST_MESSAGE, LOST_CAPTION, wxOK | wxICON_ERROR);
}

int DORVAX_PellittFrm::ShowMessage(const wxString& message, const wxString& caption, long style)
{
    const bool outer = !message_open;
    message_open = true;
    const int answer = ovq_message_box(message, caption, style, this);
    if (outer) message_open = false;
    return answer;
}

// ---- Timers ----------------------------------------------------------------------------

void DORVAX_PellittFrm::MacDevTimerTimer(wxTimerEvent& WXUNUSED(event))
{
    if (connected) return;
    session->refresh_ports(false);
}

void DORVAX_PellittFrm::PollTimerTimer(wxTimerEvent& WXUNUSED(event))
{
    if (!connected) return;
    cycle_counter = (cycle_counter + 1) % POLL_PHASES;
    // While a message box is open nothing else goes to the device: a second
    // box (a lost link found meanwhile) would open over the first.
    if (message_open) return;
    // After an unanswered exchange the link is checked at once, whatever the
    // phase, with the quick probes: a device that answers none of them is
    // gone, without a handshake's full wait first.
    if (link_in_doubt) {
        if (!link_answers()) {
            LoseLink();
            return;
        }
        link_in_doubt = false;
        return;
    }
    switch (cycle_counter) {
    case 1: CheckLink(); break;
    case 2: UpdateMemoryBar(); break;
    case 4: UpdatePowerBars(); break;
    case 6: UpdateInputDetection(); break;
    case 7: UpdateCapsulePic(); break;
    default: break;
    }
}

bool DORVAX_PellittFrm::CheckLink()
{
    device_time_text time;
    bool time_read = false;
    switch (session->keep_alive(DEVICE_TAG_KEEPALIVE_USER, &time, &time_read)) {
    case device_session::LINK_LOST: LoseLink(); return false;
    case device_session::LINK_IN_DOUBT: link_in_doubt = true; return true;   // the next poll tick checks again
    case device_session::LINK_ALIVE: break;
    }
    link_in_doubt = false;
    if (time_read) {
        SetText(TimeText, time.time());
        SetText(DateText, time.date());
        TimeText->Enable();
        DateText->Enable();
    }
    return true;
}

void DORVAX_PellittFrm::LevelTimerTimer(wxTimerEvent& WXUNUSED(event))
{
    level_phase = (level_phase + 1) % LEVEL_PHASES;
    if (!connected || !input_live) {
        target_level = NO_LEVEL;
    } else if (level_phase == 1 && !message_open) {
        char text[RECORD_PAYLOAD_SIZE];
        float level = 0.0f;
        if (ReadDeviceText(DEVICE_DSP_LEVEL_FILE, text, sizeof text, LEVEL_READ_ATTEMPTS) &&
            level_from_text(text, &level))
            target_level = level;
    }
    const long long now = steady_ms();
    if (lastHere == 0) lastHere = now;
    const long long elapsed = now - lastHere;
    lastHere = now;
    shown_level = level_meter_step(shown_level, target_level, elapsed);
    LevelMeter->setValue(shown_level);
}

// ---- Help, scripts, clock -----------------------------------------------------------

void DORVAX_PellittFrm::HelpClick(wxCommandEvent& WXUNUSED(event))
{
    // The user program's own section of the shared document.
    open_help_document(HELP_SECTION_USER_PROGRAM);
}

void DORVAX_PellittFrm::MenuAboutClick(wxCommandEvent& WXUNUSED(event))
{
    // A device in doubt is not asked (it may be gone).
    const wxString firmware = connected && !link_in_doubt ? device_firmware_text() : wxString();
    show_about_box(this, wxT(PELLITT_PRODUCT_LINE), firmware);
}

void DORVAX_PellittFrm::SetDateTimeButtonClick(wxCommandEvent& WXUNUSED(event))
{
    SetDeviceClock();
}

void DORVAX_PellittFrm::RunScript(const char* name)
{
    if (!connected) return;
    RunDeviceScript(name);
}

void DORVAX_PellittFrm::AutoSyncIfEnabled()
{
    if (value_is_one(current_settings[rtc_autosync][active_preset])) SetDeviceClock();
}

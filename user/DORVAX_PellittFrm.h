// The main window of the user program: the device status, the settings the
// administrator allows in the active preset, the presets, the connection and
// the device clock.
//
// The window's methods live in several files:
//   DORVAX_PellittFrm.cpp           construction, event table, connection lifecycle, timers, help
//   DORVAX_PellittFrm_layout.cpp    CreateGUIControls, PatchControlsForMAC, the control table
//   DORVAX_PellittFrm_status.cpp    battery, memory, recording time, input and head displays
//   DORVAX_PellittFrm_settings.cpp  controls <-> settings <-> device, dependency rules, permissions, presets
//   DORVAX_PellittFrm_device.cpp    the window's exchanges with the device (guarded by the link state)
#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "common/TheParent.h"       // TheParent: set to the main window while it exists
#include "common/preset_button.h"   // T_PRESET_BTN
#include "settings/dorvax_settings.h"
#include "settings/permission_verdict.h"

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxPanel;
class wxSlider;
class wxStaticBitmap;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

class LevelMeterPanel;
class OverlayBitmap;
class PowerMeter;
class device_session;
struct T_COMMAND;

class DORVAX_PellittFrm : public wxFrame {
public:
    DORVAX_PellittFrm(wxWindow* parent, wxWindowID id = 1, const wxString& title = wxT("DORVAX User Settings"),
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    ~DORVAX_PellittFrm() override;

    // The frame's default font and colours, as the toolkit gave them when the
    // window was built. GTK draws the frame under every repaint of a control
    // (the level meter's 20 a second), and each drawing asks for them; asked
    // from the theme each time they cost more than the meter itself.
    wxVisualAttributes GetDefaultAttributes() const override { return default_attributes_; }
    // The toolkit's idle pass walks every window of the frame after every
    // batch of events, and the 10 ms level timer makes that 100 times a
    // second; the windows' own idle work (a deferred show, the tab order) is
    // done at most IDLE_WALK_MS later instead. The frame's own idle work runs
    // every time.
    bool SendIdleEvents(wxIdleEvent& event) override;

    // ---- Window ids --------------------------------------------------------------
    enum {
        ID_MAIN_PANEL = 1001,
        ID_STATUS_PANEL = 1002,
        ID_PRESET_PANEL = 1003,
        ID_LEVEL_PANEL = 1004,
        ID_CONNECTION_PANEL = 1102,
        ID_STATUS_BOX = 1016,
        ID_PRESET_BOX = 1015,
        ID_LEVEL_BOX = 1019,
        ID_CONNECTION_BOX = 1108,
        // status group
        ID_ACCU_BITMAP = 1126,
        ID_BATTERY_BITMAP = 1124,
        ID_MEMORY_BITMAP = 1123,
        ID_HEAD_BITMAP = 1078,
        ID_ACCU_POWER_LABEL = 1113,
        ID_BATTERY_POWER_LABEL = 1112,
        ID_MEMORY_METER_LABEL = 1127,
        ID_RECORD_TIME_LABEL = 1073,
        ID_RECORD_TIME_LEFT = 1042,
        ID_MEMORY_FREE_TEXT = 1043,
        ID_TOTAL_POWER_LABEL = 1035,
        ID_BATTERY_CAPTION = 1111,
        ID_MEMORY_LABEL = 1040,
        ID_HEAD_CAPTION = 1133,
        ID_MIC_TYPE_LABEL = 1134,
        ID_NO_MIC_TEXT = 1132,
        // preset profile
        ID_POWER_SOURCE = 1084,
        ID_POWER_SOURCE_SECOND = 1085,
        ID_OUTPUT_CHOOSER = 1050,
        ID_REC_SAMPLE_RATE = 1083,
        ID_REC_FORMAT_CHOOSER = 1051,
        ID_BITRATE_CHOOSER = 1052,
        ID_MIC_LABEL = 1058,
        ID_PRESET_NAME = 1068,
        ID_PREFIX_NAME = 1053,
        ID_REC_DATE_NAME = 1142,
        ID_MESSAGING_CHOOSER = 1069,
        ID_ILM_LI_ENABLE = 1120,
        ID_ILM_ROI_ENABLE = 1119,
        ID_REC_STEREO_FILE = 1136,
        ID_META_DATA_BTN = 1145,
        ID_BTN_PRESET0 = 1139,
        ID_BTN_PRESET1 = 1059,   // 1059 ... 1067 for presets 1 to 9
        ID_BTN_PRESET9 = 1067,
        ID_POWER_SOURCE_TEXT = 1087,
        ID_MIC_LABEL_TEXT = 1088,
        ID_SAMPLE_RATE_TEXT = 1089,
        ID_RECORD_FORMAT_TEXT = 1092,
        ID_OUTPUT_TEXT = 1093,
        ID_PREFIX_TEXT = 1094,
        ID_BITRATE_TEXT = 1095,
        ID_PRESET_NAME_TEXT = 1097,
        ID_LINEOUT_NOTE_TEXT = 1098,
        ID_TIMESTAMP_TEXT = 1141,
        // level settings
        ID_MIC_LEVEL = 1018,
        ID_LINE_LEVEL = 1079,
        ID_HP_LEVEL = 1081,
        ID_LINEOUT_LEVEL = 1116,
        ID_MIC_GAIN_TEXT = 1023,
        ID_LINE_LEVEL_TEXT = 1115,
        ID_HP_LEVEL_TEXT = 1114,
        ID_LINEOUT_LEVEL_TEXT = 1118,
        ID_GAIN_TEXT = 1021,
        ID_LINE_GAIN_CAPTION = 1080,
        ID_HEADPHONE_LEVEL_LABEL = 1082,
        ID_LINEOUT_CAPTION = 1117,
        ID_MIC_LINE_LABEL = 1020,
        ID_DEVICE_TIME_CAPTION = 1099,
        ID_TIME_TEXT = 1028,
        ID_DATE_TEXT = 1027,
        ID_SET_DATE_TIME_BUTTON = 1022,
        ID_METER_PLACEHOLDER = 1122,
        ID_OVER_TEXT = 1024,
        ID_ZERO_DB_TEXT = 1025,
        ID_M20DB_TEXT = 1129,
        ID_M30DB_TEXT = 1130,
        ID_M40DB_TEXT = 1131,
        ID_M60DB_TEXT = 1138,
        // connection
        ID_PORT_CHOICE = 1107,
        ID_CONNECT_BUTTON = 1106,
        ID_HELP_BUTTON = 1144,
        // timers
        ID_LEVEL_TIMER = 1048,
        ID_POLL_TIMER = 1074,
        ID_MAC_DEV_TIMER = 1143,
        // menu
        ID_MNU_HELP = 2001,
        ID_MNU_ABOUT = 2002,
    };

    // Periods of the timers, in milliseconds.
    enum {
        LEVEL_TIMER_MS = 10,
        MAC_DEV_TIMER_MS = 1000,
        POLL_TIMER_MS = 133,
        POLL_PHASES = 8,
        LEVEL_PHASES = 5,
        IDLE_WALK_MS = 100,
    };

    // ---- State ---------------------------------------------------------------
    bool connected = false;               // from a successful handshake until disconnect or loss of the link
    int active_preset = 1;                // preset shown and edited, 0 to 9; set from the device on connect
    uint8_t level_phase = 0;              // position in the level timer's five-step cycle
    float shown_level = -120.0f;          // dB drawn by the level meter
    float target_level = -120.0f;         // dB last read from the device
    bool mic_head_present = false;        // a microphone head is fitted
    bool input_live = false;              // the input is in use; the level is read only then
    bool memory_known = false;            // the memory figures were read since the last OutdateMemoryControls
    uint64_t free_bytes = 0;              // free recording memory
    int sample_rate_hz = 48000;           // last sample rate taken from the active preset
    int hw_type = HW_TYPE_NO_DEVICE;      // hardware type last passed to UpdateType
    bool preset_switch_allowed = false;   // the active preset permits switching presets
    bool all_presets_enabled = false;     // the active preset has all presets enabled
    // An exchange went unanswered: until a link check succeeds, the window
    // sends nothing but the link check, so a silent device cannot keep the
    // window waiting one exchange after another.
    bool link_in_doubt = false;
    // A message box of the window is open: the timers leave the device alone
    // until it is closed, so that one box never opens over another.
    bool message_open = false;
    int cycle_counter = 0;    // phase of the poll cycle, 0 to 7; kept across connections
    long long lastHere = 0;   // time of the previous level timer tick, ms (0: none yet)

    // The settings whose permission the window evaluates, and those together
    // with the user rights they refer to; both in ascending index.
    std::vector<int> user_settings;
    std::vector<int> shown_settings;

    // ---- Control lists (not owning; the controls belong to the window) -------------
    std::vector<T_PRESET_BTN> preset_button_list;   // DEFAULT, 1 .. 9
    std::vector<wxCheckBox*> check_box_list;
    std::vector<wxChoice*> choice_list;
    std::vector<wxSlider*> slider_list;
    std::vector<wxTextCtrl*> text_ctrl_list;

    // The port chooser, the connect sequence and the link check.
    std::unique_ptr<device_session> session;

    // ---- Timers ------------------------------------------------------------------
    wxTimer* LevelTimer = nullptr;    // 1048, 10 ms: level read and meter movement
    wxTimer* MacDevTimer = nullptr;   // 1143, 1000 ms: port list while not connected
    wxTimer* PollTimer = nullptr;     // 1074, 133 ms while connected: the eight phases

    // ---- Panels ------------------------------------------------------------------
    wxPanel* MainPanel = nullptr;         // 1001
    wxPanel* StatusPanel = nullptr;       // 1002, "Device Status"
    wxPanel* PresetPanel = nullptr;       // 1003, "Preset Profile"
    wxPanel* LevelPanel = nullptr;        // 1004, "Level Settings"
    wxPanel* ConnectionPanel = nullptr;   // 1102, "Connection"
    wxStaticBox* StatusBox = nullptr;
    wxStaticBox* PresetBox = nullptr;
    wxStaticBox* LevelBox = nullptr;
    wxStaticBox* ConnectionBox = nullptr;

    // ---- Status group --------------------------------------------------------------
    wxStaticBitmap* AccuBitmap = nullptr;      // placeholder of the internal battery gauge
    wxStaticBitmap* BatteryBitmap = nullptr;   // placeholder of the battery gauge
    wxStaticBitmap* MemoryBitmap = nullptr;
    wxStaticBitmap* HeadBitmap = nullptr;       // placeholder of the head pictures
    OverlayBitmap* NoBatteryBitmap = nullptr;   // crossed-out battery over the internal one
    OverlayBitmap* MuteHeadBitmap = nullptr;    // head overlays
    OverlayBitmap* NiereBitmap = nullptr;
    OverlayBitmap* SuperniereBitmap = nullptr;
    OverlayBitmap* KugelBitmap = nullptr;
    PowerMeter* AccuPower = nullptr;      // owned
    PowerMeter* BatteryPower = nullptr;   // owned
    wxStaticText* AccuPowerLabel = nullptr;
    wxStaticText* BatteryPowerLabel = nullptr;
    wxStaticText* MemoryMeterLabel = nullptr;
    wxStaticText* RecordTimeLabel = nullptr;
    wxStaticText* RecordTimeLeft = nullptr;
    wxStaticText* MemoryFreeText = nullptr;
    wxStaticText* TotalPowerLabel = nullptr;
    wxStaticText* BatteryCaption = nullptr;   // "BATTERY"
    wxStaticText* MemoryLabel = nullptr;
    wxStaticText* HeadCaption = nullptr;   // "HEAD:"
    wxStaticText* MicTypeLabel = nullptr;
    wxStaticText* NoMicText = nullptr;

    // ---- Preset profile --------------------------------------------------------------
    wxChoice* pm_prefered_power_source = nullptr;          // 1084, bound
    wxChoice* pm_prefered_power_source_second = nullptr;   // 1085, never enabled
    wxChoice* output_chooser = nullptr;
    wxChoice* rec_sample_rate = nullptr;
    wxChoice* rec_format_chooser = nullptr;
    wxChoice* bitrate_chooser = nullptr;
    wxTextCtrl* mic_label = nullptr;
    wxTextCtrl* preset_name = nullptr;
    wxTextCtrl* prefix_name = nullptr;
    wxChoice* RecDateName = nullptr;
    wxCheckBox* messaging_chooser = nullptr;
    wxCheckBox* ilm_li_enable = nullptr;
    wxCheckBox* ilm_roi_enable = nullptr;
    wxCheckBox* RecStereoFile = nullptr;
    wxButton* MetaDataBtn = nullptr;
    wxToggleButton* BTN_PRESET[NUM_PRESETS] = {};   // "DEFAULT", "1" .. "9"

    // ---- Level settings --------------------------------------------------------------
    wxSlider* MicLevel = nullptr;
    wxSlider* LineLevel = nullptr;
    wxSlider* HPLevel = nullptr;
    wxSlider* LineOutLevel = nullptr;
    wxStaticText* MicGainText = nullptr;
    wxStaticText* LineLevelText = nullptr;
    wxStaticText* HPLevelText = nullptr;
    wxStaticText* LineOutLevelText = nullptr;
    wxStaticText* MicLineLabel = nullptr;   // the level meter's caption: the input in use
    wxStaticText* TimeText = nullptr;
    wxStaticText* DateText = nullptr;
    wxButton* SetDateTimeButton = nullptr;
    wxPanel* MeterScalePanel = nullptr;    // holds the meter, its placeholder and the scale labels
    wxPanel* MeterPlaceholder = nullptr;   // 1122, hidden
    LevelMeterPanel* LevelMeter = nullptr;
    std::vector<wxStaticText*> scale_labels;   // in the order of the scale table

    // ---- Connection ----------------------------------------------------------------
    wxChoice* PortChoice = nullptr;
    wxToggleButton* ConnectButton = nullptr;
    wxButton* HelpButton = nullptr;

    // ---- Lifecycle and timers (DORVAX_PellittFrm.cpp) -----------------------------
    void OnClose(wxCloseEvent& event);
    void ConnectButtonClick(wxCommandEvent& event);
    void MacDevTimerTimer(wxTimerEvent& event);
    void PollTimerTimer(wxTimerEvent& event);
    void LevelTimerTimer(wxTimerEvent& event);
    void HelpClick(wxCommandEvent& event);
    // The About box: the program, its version and, while connected, the device's firmware.
    void MenuAboutClick(wxCommandEvent& event);
    void SetDateTimeButtonClick(wxCommandEvent& event);
    // Runs one device script ("/dorvax/scripts/NAME"); nothing when not connected.
    void RunScript(const char* name);
    // Sets the device clock when the active preset's rtc_autosync is 1.
    void AutoSyncIfEnabled();

    // ---- Layout (DORVAX_PellittFrm_layout.cpp) -------------------------------------
    void CreateGUIControls();
    // Layout pass: the toolkit's sizers place every control at the platform's
    // metrics; the pictures laid over placeholders follow them. Null: the
    // main window.
    void PatchControlsForMAC(wxWindow* window = nullptr);

    // ---- Status display (DORVAX_PellittFrm_status.cpp) -------------------------------
    void UpdatePowerBars();
    void UpdateMemoryBar();
    void OutdateMemoryControls();
    void UpdateMemoryControls();
    void UpdateRecordTime();
    void UpdateInputDetection();
    void UpdateCapsulePic();
    void UpdateType(int type);
    // Empties the status figures: "\u2014" greyed for the charges, the memory,
    // the recording time, the head and the device clock; no battery bars.
    void ShowStatusNotCurrent();
    // The settings panel and the status figures show that they are not a
    // device's values: before the first read, and after the link was closed
    // or lost (a read shows the device's values again).
    void ShowNotCurrent();

    // ---- Settings, permissions and presets (DORVAX_PellittFrm_settings.cpp) ----------
    void MapCommandEvent(wxCommandEvent& event);
    void Control_to_Settings(wxWindow* control);
    // Writes one setting of active_preset to the device; true when the device
    // took the value into its file.
    bool SettingToDevice(int setting);
    void UpdateIfLiveSetting(int setting);
    void UpdateDSP(int setting);
    void SettingToControl(int setting, int preset);
    void StringSettingsToControls();
    // Empties the settings panel: no text in the fields, no item chosen, no
    // box checked, "\u2014" for the level values.
    void ShowSettingsNotCurrent();
    void OnValueChanges(int setting, int preset, bool fromControl);
    void OnLineoutLevelChange();
    void CheckPermissions();
    // Enables control when wanted allows it and its setting (if bound) is
    // enabled in active_preset; while disabled its tooltip gives the reason
    // of the first of the two that refuses.
    void enable_control(wxWindow* control, const permission_verdict& wanted);
    void UpdatePresets();
    // Presses the active preset's button and releases the others; while
    // connected enables them as the active preset permits, else none.
    void ShowPresetButtons();
    void BTN_PRESET1Click(wxCommandEvent& event);
    void SetDeviceClock();
    void MetaDataBtnClick(wxCommandEvent& event);

private:
    wxVisualAttributes default_attributes_;
    long long last_idle_walk_ = 0;   // steady clock, ms

    // Connect and disconnect, the two halves of ConnectButtonClick.
    void Connect();
    void Disconnect();
    // The link went away: the state after a disconnect, auth_level 6, and
    // one "Connection to device lost".
    void LoseLink();
    // The poll cycle's link check with the device time; false when the link is gone.
    bool CheckLink();
    // Shows a message box (ovq_message_box) with message_open set.
    int ShowMessage(const wxString& message, const wxString& caption, long style);

    // Exchanges (DORVAX_PellittFrm_device.cpp). Each sends nothing when not
    // connected or while the link is in doubt, and puts the link in doubt when
    // its reply does not come.
    // A device file's text (code-2 reply only); attempts: receive attempts.
    bool ReadDeviceText(const char* path, char* text, int size, int attempts);
    // A shell line under a tag; true when the tagged reply came.
    bool RunDeviceCommand(const char* tag, const char* command_line);
    // The script without the connected check (the disconnect runs it after
    // the window has locked its controls).
    void RunDeviceScript(const char* name);

    // Shows one head picture (or none) and hides the others.
    void ShowHeadPicture(OverlayBitmap* picture);
    // Changes a label's text only when it differs: every new text makes GTK
    // lay the window out again, and most figures stay the same from one poll
    // to the next.
    static void SetText(wxStaticText* label, const wxString& text);

    // Layout helpers (DORVAX_PellittFrm_layout.cpp).
    void BuildStatusPanel();
    void BuildPresetPanel();
    void BuildLevelPanel();
    void BuildConnectionPanel();
    void BuildMeterScale();
    // The menu bar: "Help" with the items 2001 "oVq user help" (HelpClick)
    // and 2002 "About" (MenuAboutClick).
    void BuildHelpMenu();
    void CreateOverlays();
    // Lays the overlay pictures and the no-head notice over their placeholders.
    void PlaceOverlays();
    void BindControls();
    // Gives the controls without a label of their own their caption as the
    // name a screen reader announces.
    void NameControls();

    // Settings helpers (DORVAX_PellittFrm_settings.cpp).
    // Whether the user may change a setting in active_preset now (connected,
    // and the preset's rights permit it).
    bool SettingPermitted(int setting) const;
    // The same with its reason (user_setting_verdict).
    permission_verdict SettingVerdict(int setting) const;
    // "BWF Metadata": connected, and the format is "BWF".
    permission_verdict MetadataVerdict(const char* format) const;

    // Refills the bitrate and sample-rate choices for a record format.
    void FillFormatChoices(const char* format);

    wxDECLARE_EVENT_TABLE();
};

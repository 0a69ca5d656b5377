// The main window of the administration program: the preset strip, the port
// chooser and connect button, the notebook with the eight pages of bound
// controls, the menus, the three timers and the administration dialogs.
//
// The window's methods live in several files:
//   VarnockFrm.cpp         construction, connection lifecycle, timers, event table
//   VarnockFrm_layout.cpp  CreateGUIControls, PatchControlsForMAC, FillPresetChooser
//   binding.cpp            controls <-> current settings, preset strip, dependency rules
//   permissions.cpp        UpdatePermissions and the expert rows
//   ilm_rider.cpp          the level-rider page
//   device_clock.cpp       the Clock page
//   menu.cpp               preset transfers, dialogs, help, about, metadata
//   settings_files_ui.cpp  saving and loading settings files
//   backups_ui.cpp         automatic backups and the backups folder
//
// Static event table: one table, defined in VarnockFrm.cpp.
#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>
#include <string>
#include <vector>

#include "admin_window.h"
#include "common/TheParent.h"   // TheParent: set to the main window while it exists
#include "common/preset_button.h"
#include "settings/dorvax_settings.h"
#include "settings/permission_verdict.h"

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxDatePickerCtrl;
class wxMenu;
class wxMenuBar;
class wxNotebook;
class wxPanel;
class wxSlider;
class wxSpinButton;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticLine;
class wxStaticText;
class wxStatusBar;
class wxTextCtrl;
class wxToggleButton;

// What the Clock page shows for the device's time once no reading is current.
extern const wxChar NO_DEVICE_TIME[];   // "—"
class wxWindow;
class wxDateTime;

class MicSettings;
class AuthDialog;
class FirmwareUpdateDlg;
class SerialNoDlg;
class TestresultsDlg;
class ServiceNotesDlg;
class CreateUserDlg;
class DevInfoDialog;
class device_session;
struct permission_inputs;
struct settings_snapshot;

// The main window; the parent of dialogs opened from code without a window.
// TheParent (a wxWindow*, defined in common/) is set to the main window.
class VarnockFrm;

// One row of the level-rider page: the setting, the caption label above the
// control, the control (slider or spin button; for the two on/off check boxes
// the check box, caption and field null) and its read-only value field.
// After showing or hiding rows, call Pages[PAGE_QLX]->Layout().
struct T_ILM_ROW {
    int setting;   // T_SETTING_ELEMENTS
    wxStaticText* caption;
    wxWindow* control;
    wxTextCtrl* value_field;
};

class VarnockFrm : public wxFrame, public admin_window {
public:
    VarnockFrm(wxWindow* parent, wxWindowID id = 1, const wxString& title = wxT("oVQ Administration Software"),
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    ~VarnockFrm() override;

    // ---- Window ids ----------------------------------------------------------
    enum {
        // frame, panels, notebook
        ID_MAIN_PANEL = 1001,
        ID_NOTEBOOK = 1066,
        // top area
        ID_EDIT_PRESET_TEXT = 1076,
        ID_BTN_PRESET0 = 1263,
        ID_BTN_PRESET1 = 1049,   // 1049 ... 1057 for presets 1 to 9
        ID_BTN_PRESET9 = 1057,
        ID_MIC_LABEL_TEXT = 1258,
        ID_ACTIVE_PRESET_TEXT = 1412,
        ID_PRESET_NAME_TEXT = 1262,
        ID_MIC_LABEL = 1257,
        ID_ACTIVE_PRESET_CHOOSER = 1411,
        ID_PRESET_NAME = 1261,
        ID_COMBINE_LABEL_PREFIX = 1260,
        ID_PRESETS_ENABLED = 1264,
        ID_ALLOW_SET_PRESET = 1444,
        ID_PORT_CHOICE = 1286,
        ID_CONNECT_BUTTON = 1004,
        // page "User software"
        ID_ALLOW_SWITCH_ILM_ROI = 1086,
        ID_ALLOW_SET_TIME = 1090,
        ID_ALLOW_SET_MESSAGING = 1092,
        ID_ALLOW_SET_FILENAME_PREFIX = 1094,
        ID_ALLOW_SET_FORMAT = 1254,
        ID_ALLOW_SET_BITRATE = 1255,
        ID_ALLOW_SET_MIC_GAIN = 1256,
        ID_ALLOW_SET_HP_LEVEL = 1268,
        ID_ALLOW_SET_SAMPLE_RATE = 1269,
        ID_ALLOW_SET_LINE_GAIN = 1285,
        ID_ALLOW_SET_OUTPUT_SELECTION = 1408,
        ID_ALLOW_SET_LINEOUT_LEVEL = 1409,
        ID_ALLOW_SWITCH_ILM_LI = 1410,
        ID_ALLOW_SET_FILE_STEREO = 1436,
        ID_ALLOW_SET_FILENAME_DATE = 1437,
        ID_ALLOW_EDIT_META_DATA = 1447,
        // page "Record"
        ID_REC_MONITORING_WHILE_RECORD = 1266,
        ID_REC_MIC_LEVEL = 1107,
        ID_REC_LINE_LEVEL = 1271,
        ID_VAR_ON_AFTER_BOOT = 1109,
        ID_REC_VAR_START_THRESHOLD = 1111,
        ID_VAR_AUTO_STOP = 1282,
        ID_REC_VAR_STOP_THRESHOLD = 1278,
        ID_REC_VAR_HOLD_TIME = 1281,
        ID_REC_BREAK_MODE = 1383,
        ID_REC_BUFFER_ON = 1113,
        ID_REC_BUFFER_LENGTH = 1240,
        ID_PRES_FILTER_ON = 1118,
        ID_REC_PRESENCE_FILTER_GAIN = 1120,
        ID_HPF_ON = 1122,
        ID_HPF_FREQ = 1244,
        ID_REC_STOP_DOUBLE = 1440,
        // page "Encoding"
        ID_META_DATA_BTN = 1446,
        ID_REC_FORMAT = 1143,
        ID_REC_SAMPLE_RATE = 1140,
        ID_REC_COMPR_RATE = 1141,
        ID_REC_FILE_STEREO = 1434,
        ID_REC_FILENAME_PREFIX = 1144,
        ID_REC_FILENAME_DATE = 1442,
        // page "Playback"
        ID_PLAY_CONTINUOUS_PLAYBACK = 1441,
        ID_PLAY_START_AT = 1245,
        ID_PLAY_OUTPUT_SELECTION = 1246,
        ID_PLAY_HEADSET_LEVEL_SPIN = 1387,
        ID_PLAY_HEADSET_LEVEL_TEXT = 1386,
        ID_PLAY_LINEOUT_LEVEL_SPIN = 1388,
        ID_PLAY_LINEOUT_LEVEL_TEXT = 1389,
        // page "Messaging"
        ID_MESSAGING_ENABLED = 1265,
        ID_MESS_EMPTY_BATTERY = 1175,
        ID_MESS_FULL_MEMORY = 1176,
        ID_MESS_FILE_NR_ON_MODE = 1177,
        ID_MESS_FILE_NR_PLAY_MODE = 1178,
        ID_MESS_LEVEL_GROUP2_SPIN = 1395,
        ID_MESS_LEVEL_GROUP2_TEXT = 1394,
        // page "Power"
        ID_PM_PREFERED_POWER_SOURCE = 1274,
        ID_PM_SHUTDOWN_ENABLE_CHECKBOX = 1449,
        ID_PM_SHUTDOWN_TIME_EDIT = 1448,
        ID_PM_SHUTDOWN_TIME_SPIN = 1451,
        ID_PM_SHUTDOWN_ONVAR_CHECKBOX = 1450,
        // page "Clock"
        ID_DEVICE_TIME_STRING = 1284,
        ID_RTC_AUTOSYNC_ENABLE = 1238,
        ID_DATE_PICKER = 1249,
        ID_RTC_HOUR = 1250,
        ID_RTC_MINUTE = 1251,
        ID_RTC_SYNC_NOW = 1237,
        ID_RTC_USE_REALTIME = 1253,
        // page "QLX"
        ID_ROI_ENABLE_CHECKBOX = 1342,
        ID_HE_TH_SLIDER = 1325,
        ID_HE_TH_LABEL = 1340,
        ID_HE_PGA_DOWN_SPINBUTTON = 1328,
        ID_HE_PGA_DOWN_LABEL = 1339,
        ID_HE_STEP_TIMEOUT_SPINBUTTON = 1331,
        ID_HE_STEP_TIMEOUT_LABEL = 1338,
        ID_HE_MAX_OVERS_SPINBUTTON = 1334,
        ID_HE_MAX_OVERS_LABEL = 1337,
        ID_ROI_UP_TH_SLIDER = 1341,
        ID_ROI_UP_TH_LABEL = 1343,
        ID_ROI_PGA_DOWN_SPINBUTTON = 1344,
        ID_ROI_PGA_DOWN_LABEL = 1346,
        ID_ROI_PGA_DOWN_HOLD_SPINBUTTON = 1348,
        ID_ROI_PGA_DOWN_HOLD_LABEL = 1350,
        ID_ROI_ATT_SPINBUTTON = 1351,
        ID_ROI_ATT_LABEL = 1353,
        ID_ROI_LOW_TH_SLIDER = 1354,
        ID_ROI_LOW_TH_LABEL = 1356,
        ID_ROI_PGA_UP_SPINBUTTON = 1357,
        ID_ROI_PGA_UP_LABEL = 1359,
        ID_ROI_PGA_UP_HOLD_SPINBUTTON = 1360,
        ID_ROI_PGA_UP_HOLD_LABEL = 1362,
        ID_ROI_REL_SPINBUTTON = 1363,
        ID_ROI_REL_LABEL = 1364,
        ID_ROI_NO_TH_SLIDER = 1366,
        ID_ROI_NO_TH_LABEL = 1368,
        ID_LI_ENABLE_CHECKBOX = 1370,
        ID_LI_TH_SLIDER = 1371,
        ID_LI_TH_LABEL = 1373,
        ID_LI_ATT_SPINBUTTON = 1374,
        ID_LI_ATT_LABEL = 1376,
        ID_LI_REL_SPINBUTTON = 1377,
        ID_LI_REL_LABEL = 1378,
        ID_LI_ADV_SPINBUTTON = 1380,
        ID_LI_ADV_LABEL = 1381,
        // menus
        ID_MNU_OFFLINE_MODE = 1014,
        ID_MNU_LOAD_FROM_DEVICE = 1015,
        ID_MNU_SEND_TO_DEVICE = 1016,
        ID_MNU_SAVE_TO_PC = 1017,
        ID_MNU_LOAD_FROM_PC = 1018,
        ID_MNU_ENABLE_PRESETS = 1019,
        ID_MNU_SEND_SINGLE_PRESET = 1020,
        ID_MNU_READ_SINGLE_PRESET = 1021,
        ID_MNU_DEVICE_INFO = 1025,
        ID_MNU_UPDATE_FIRMWARE = 1026,
        ID_MNU_EDIT_USERS = 1027,
        ID_MNU_MIC_SETTINGS = 1030,
        ID_MNU_SERIAL_NUMBER = 1031,
        ID_MNU_TEST_RESULTS = 1032,
        ID_MNU_SERVICE_NOTES = 1033,
        ID_MNU_HELP = 1034,
        ID_MNU_ABOUT = 1036,
        ID_MNU_MIC_TYPE_A = 1037,   // "Type A" ... "Type L": 1037 ... 1048
        ID_MNU_MIC_TYPE_L = 1048,
        ID_MNU_MIC_TYPE_M = 1318,   // "Type M" ... "Type S": 1318 ... 1324
        ID_MNU_MIC_TYPE_S = 1324,
        ID_MNU_ADD_FEATURE = 1443,
        ID_MNU_COMPARE_FILE = 1460,
        ID_MNU_OPEN_BACKUPS = 1461,
        ID_MNU_VERIFY_AFTER_SEND = 1462,
        ID_MNU_RESTORE_BACKUP = 1463,
        ID_MNU_COMPARE_DEVICE = 1464,
        ID_MNU_COMPARE_FILES = 1465,
        ID_MNU_QUIT = 1466,
        // timers
        ID_POLL_TIMER = 1005,
        ID_REALTIME_TIMER = 1252,
        ID_MAC_DEV_TIMER = 1445,
    };
    // Positions of the menus in the menu bar (for wxMenuBar::EnableTop).
    enum {
        MENU_POS_FILE = 0,
        MENU_POS_PRESET,
        MENU_POS_DEVICE,
        MENU_POS_ADMINISTRATION,
        MENU_POS_SERVICE,
        MENU_POS_HELP,
    };
    // Notebook pages in order.
    enum {
        PAGE_USER_SOFTWARE = 0,
        PAGE_RECORD,
        PAGE_ENCODING,
        PAGE_PLAYBACK,
        PAGE_MESSAGING,
        PAGE_POWER,
        PAGE_CLOCK,
        PAGE_QLX,
        NUM_PAGES
    };

    // ---- State ----------------------------------------------------------------
    int edited_preset = 1;             // preset shown in and edited through the controls
    bool preset_mode = false;          // all ten presets may be edited
    bool connected = false;            // link up (from a successful connect to any disconnect)
    bool offline_mode = false;         // check state of "File" / "Offline mode" (set by UpdatePermissions)
    int hw_type = HW_TYPE_NO_DEVICE;   // T_HW_TYPE of the connected device

    // ---- Control lists (not owning; controls belong to the window) -------------
    std::vector<std::unique_ptr<T_PRESET_BTN>> preset_button_list;   // presets 0..9
    std::vector<wxSpinCtrl*> spin_ctrl_list;                         // 7
    std::vector<wxSpinButton*> spin_button_list;                     // 16
    std::vector<wxCheckBox*> check_box_list;                         // 37
    std::vector<wxChoice*> choice_list;                              // 10
    std::vector<wxTextCtrl*> text_ctrl_list;                         // 3
    std::vector<wxSlider*> slider_list;                              // 5
    // Level-rider page rows, in page order (see T_ILM_ROW).
    std::vector<T_ILM_ROW> ilm_rows;

    // The setting descriptor a bound control carries (null for other windows).
    static T_SETTING_TYPES* setting_of(const wxWindow* control);
    // What a user knows a setting by: the page and the label of its control
    // ("Encoding: Sample rate (Hz)"; the top area's fields without a page).
    // Empty for a setting that no control of the window shows.
    static wxString SettingCaption(int setting);

    // The port chooser, the connect sequence and the keep-alive.
    std::unique_ptr<device_session> session;

    // ---- Timers -------------------------------------------------------------
    wxTimer* RealtimeTimer = nullptr;   // 1252, 2000 ms: host time into the clock controls
    wxTimer* PollTimer = nullptr;       // 1005, 1000 ms while connected: keep-alive
    wxTimer* MacDevTimer = nullptr;     // 1445, 1000 ms: port detection

    // ---- Dialogs, created hidden at start, owned by the window -----------------
    MicSettings* MicSettingsDlg = nullptr;
    AuthDialog* AuthDlg = nullptr;
    FirmwareUpdateDlg* FirmwareUpdate = nullptr;
    SerialNoDlg* SerialNo = nullptr;
    TestresultsDlg* Testresults = nullptr;
    ServiceNotesDlg* ServiceNotes = nullptr;
    CreateUserDlg* CreateUser = nullptr;
    DevInfoDialog* DevInfo = nullptr;

    // ---- Menus --------------------------------------------------------------
    wxMenuBar* WxMenuBar1 = nullptr;
    wxMenu* FileMenu = nullptr;
    wxMenu* PresetMenu = nullptr;
    wxMenu* DeviceMenu = nullptr;
    wxMenu* AdministrationMenu = nullptr;
    wxMenu* ServiceMenu = nullptr;
    wxMenu* MicSettingsMenu = nullptr;   // submenu "Microphone settings" (1030)
    wxMenu* HelpMenu = nullptr;

    // ---- Panels ---------------------------------------------------------------
    wxPanel* BackgroundPanel = nullptr;
    wxPanel* MainPanel = nullptr;          // 1001
    wxPanel* TopPanel = nullptr;           // top area
    wxPanel* PresetStripPanel = nullptr;   // the ten preset buttons
    wxNotebook* WxNotebook1 = nullptr;     // 1066
    wxPanel* Pages[NUM_PAGES] = {};        // notebook pages in order
    wxPanel* MessagingPanel = nullptr;     // inner panel of the "Messaging" page

    // ---- Top area ----------------------------------------------------------
    wxStaticText* EditPresetText = nullptr;
    wxToggleButton* BTN_PRESET0 = nullptr;
    wxToggleButton* BTN_PRESET1 = nullptr;
    wxToggleButton* BTN_PRESET2 = nullptr;
    wxToggleButton* BTN_PRESET3 = nullptr;
    wxToggleButton* BTN_PRESET4 = nullptr;
    wxToggleButton* BTN_PRESET5 = nullptr;
    wxToggleButton* BTN_PRESET6 = nullptr;
    wxToggleButton* BTN_PRESET7 = nullptr;
    wxToggleButton* BTN_PRESET8 = nullptr;
    wxToggleButton* BTN_PRESET9 = nullptr;
    wxStaticText* mic_label_text = nullptr;
    wxStaticText* active_preset_text = nullptr;
    wxStaticText* preset_name_text = nullptr;
    wxTextCtrl* mic_label = nullptr;
    wxChoice* ActivePresetChooser = nullptr;
    wxTextCtrl* preset_name = nullptr;
    wxCheckBox* combine_label_prefix = nullptr;
    wxCheckBox* presets_enabled = nullptr;
    wxCheckBox* allow_set_preset = nullptr;
    wxChoice* PortChoice = nullptr;
    wxToggleButton* ConnectButton = nullptr;

    // ---- Page "User software" ------------------------------------------------
    wxCheckBox* allow_switch_ilm_roi = nullptr;
    wxCheckBox* allow_set_time = nullptr;
    wxCheckBox* allow_set_messaging = nullptr;
    wxCheckBox* allow_set_filename_prefix = nullptr;
    wxCheckBox* allow_set_format = nullptr;
    wxCheckBox* allow_set_bitrate = nullptr;
    wxCheckBox* allow_set_mic_gain = nullptr;
    wxCheckBox* allow_set_hp_level = nullptr;
    wxCheckBox* allow_set_sample_rate = nullptr;
    wxCheckBox* allow_set_line_gain = nullptr;
    wxCheckBox* allow_set_output_selection = nullptr;
    wxCheckBox* allow_set_lineout_level = nullptr;
    wxCheckBox* allow_switch_ilm_li = nullptr;
    wxCheckBox* allow_set_file_stereo = nullptr;
    wxCheckBox* allow_set_filename_date = nullptr;
    wxCheckBox* allow_edit_meta_data = nullptr;

    // ---- Page "Record" ---------------------------------------------------------
    wxCheckBox* rec_monitoring_while_record = nullptr;
    wxSpinCtrl* rec_mic_level = nullptr;
    wxSpinCtrl* rec_line_level = nullptr;
    wxCheckBox* var_on_after_boot = nullptr;
    wxStaticText* Exclamation1 = nullptr;
    wxSpinCtrl* rec_var_start_threshold = nullptr;
    wxCheckBox* var_auto_stop = nullptr;
    wxSpinCtrl* rec_var_stop_threshold = nullptr;
    wxSpinCtrl* rec_var_hold_time = nullptr;
    wxStaticLine* RecordDivider = nullptr;
    wxChoice* rec_break_mode = nullptr;
    wxCheckBox* rec_buffer_on = nullptr;
    wxSpinCtrl* rec_buffer_length = nullptr;
    wxCheckBox* pres_filter_on = nullptr;
    wxSpinCtrl* rec_presence_filter_gain = nullptr;
    wxCheckBox* hpf_on = nullptr;
    wxChoice* hpf_freq = nullptr;
    wxCheckBox* rec_stop_double = nullptr;

    // ---- Page "Encoding" -------------------------------------------------------
    wxButton* MetaDataBtn = nullptr;
    wxChoice* rec_format = nullptr;
    wxChoice* rec_sample_rate = nullptr;
    wxStaticText* Exclamation2 = nullptr;
    wxChoice* rec_compr_rate = nullptr;
    wxCheckBox* rec_file_stereo = nullptr;
    wxTextCtrl* rec_filename_prefix = nullptr;
    wxChoice* rec_filename_date = nullptr;

    // ---- Page "Playback" ---------------------------------------------------
    wxChoice* play_continuous_playback = nullptr;
    wxChoice* play_start_at = nullptr;
    wxChoice* play_output_selection = nullptr;
    wxSpinButton* play_headset_level_spin = nullptr;
    wxTextCtrl* play_headset_level_text = nullptr;
    wxSpinButton* play_lineout_level_spin = nullptr;
    wxTextCtrl* play_lineout_level_text = nullptr;

    // ---- Page "Messaging" ------------------------------------------------------
    wxCheckBox* messaging_enabled = nullptr;
    wxCheckBox* mess_empty_battery = nullptr;
    wxCheckBox* mess_full_memory = nullptr;
    wxCheckBox* mess_file_nr_on_mode = nullptr;
    wxCheckBox* mess_file_nr_play_mode = nullptr;
    wxSpinButton* mess_level_group2_spin = nullptr;
    wxTextCtrl* mess_level_group2_text = nullptr;

    // ---- Page "Power" ----------------------------------------------------------
    wxStaticText* pm_prefered_power_source_text = nullptr;   // "Preferred power source"
    wxChoice* pm_prefered_power_source = nullptr;
    wxCheckBox* pm_shutdown_enable_checkbox = nullptr;
    wxTextCtrl* pm_shutdown_time_edit = nullptr;
    wxSpinButton* pm_shutdown_time_spin = nullptr;
    wxCheckBox* pm_shutdown_onvar_checkbox = nullptr;
    wxStaticText* Exclamation3 = nullptr;

    // ---- Page "Clock" ----------------------------------------------------------
    wxStaticText* DeviceTimeString = nullptr;
    wxCheckBox* rtc_autosync_enable = nullptr;
    wxDatePickerCtrl* DatePicker = nullptr;
    wxSpinCtrl* rtc_hour = nullptr;     // 1250, 0..23, wraps
    wxSpinCtrl* rtc_minute = nullptr;   // 1251, 0..59
    wxButton* rtc_sync_now = nullptr;
    wxCheckBox* rtc_use_realtime = nullptr;

    // ---- Page "QLX" (caption labels above the controls: <name>_caption) -------
    wxCheckBox* roi_enable_checkbox = nullptr;
    wxSlider* he_th_slider = nullptr;
    wxTextCtrl* he_th_label = nullptr;
    wxSpinButton* he_pga_down_spinbutton = nullptr;
    wxTextCtrl* he_pga_down_label = nullptr;
    wxSpinButton* he_step_timeout_spinbutton = nullptr;
    wxTextCtrl* he_step_timeout_label = nullptr;
    wxSpinButton* he_max_overs_spinbutton = nullptr;
    wxTextCtrl* he_max_overs_label = nullptr;
    wxSlider* roi_up_th_slider = nullptr;
    wxTextCtrl* roi_up_th_label = nullptr;
    wxSpinButton* roi_pga_down_spinbutton = nullptr;
    wxTextCtrl* roi_pga_down_label = nullptr;
    wxSpinButton* roi_pga_down_hold_spinbutton = nullptr;
    wxTextCtrl* roi_pga_down_hold_label = nullptr;
    wxSpinButton* roi_att_spinbutton = nullptr;
    wxTextCtrl* roi_att_label = nullptr;
    wxSlider* roi_low_th_slider = nullptr;
    wxTextCtrl* roi_low_th_label = nullptr;
    wxSpinButton* roi_pga_up_spinbutton = nullptr;
    wxTextCtrl* roi_pga_up_label = nullptr;
    wxSpinButton* roi_pga_up_hold_spinbutton = nullptr;
    wxTextCtrl* roi_pga_up_hold_label = nullptr;
    wxSpinButton* roi_rel_spinbutton = nullptr;
    wxTextCtrl* roi_rel_label = nullptr;
    wxSlider* roi_no_th_slider = nullptr;
    wxTextCtrl* roi_no_th_label = nullptr;
    wxCheckBox* li_enable_checkbox = nullptr;
    wxSlider* li_th_slider = nullptr;
    wxTextCtrl* li_th_label = nullptr;
    wxSpinButton* li_att_spinbutton = nullptr;
    wxTextCtrl* li_att_label = nullptr;
    wxSpinButton* li_rel_spinbutton = nullptr;
    wxTextCtrl* li_rel_label = nullptr;
    wxSpinButton* li_adv_spinbutton = nullptr;
    wxTextCtrl* li_adv_label = nullptr;

    // ---- Start and connection lifecycle (VarnockFrm.cpp) ---------------------
    void OnClose(wxCloseEvent& event);
    void MacDevTimerTimer(wxTimerEvent& event);
    void PollTimerTimer(wxTimerEvent& event);
    void RealtimeTimerTimer(wxTimerEvent& event);
    void ConnectButtonClick1(wxCommandEvent& event);
    // Drops the link without any message.
    void AbruptDisconnect();
    // The link is gone, found by the keep-alive or by a command's exchange:
    // AbruptDisconnect, the login window hidden, then the one message box
    // "Connection to device lost" (caption "Communication error"), followed
    // by `detail` (what the command did and did not do) when given.
    void ReportLostLink(const wxString& detail = wxString());
    // The Clock page's device time: a fresh reading, or (nullptr) none came
    // on this tick or the link ended, so the last one is no longer current:
    // its time is replaced by NO_DEVICE_TIME and the label greyed.
    void ShowDeviceTime(const wxString* reading);
    void Switch_Offline_Mode(wxCommandEvent& event);
    // Rebuilds "PortChoice" from a fresh enumeration when the number of ports
    // changed (force: always) and selects the remembered port.
    void RefreshPortChoice(bool force);

    // ---- Layout (VarnockFrm_layout.cpp) ----------------------------------------
    void CreateGUIControls();
    // Layout pass (toolkit sizing). Null while the controls are built; the
    // frame once it is shown, when GTK reports the true sizes (a page or
    // panel: its sizes again after a change).
    void PatchControlsForMAC(wxWindow* parent);
    // "DEFAULT", "PRESET 1" and, when all, "PRESET 2" ... "PRESET 9".
    void FillPresetChooser(bool all);

    // ---- Binding (binding.cpp) -----------------------------------------------
    void MapSpinEvent(wxSpinEvent& event);
    void MapCommandEvent(wxCommandEvent& event);
    // Control value -> current settings of preset (-1: edited_preset).
    void Control_to_Settings(wxWindow* control, int preset);
    // Current settings -> control.
    void SettingToControl(int setting, int preset);
    // All settings of preset (negative: edited_preset) into the controls.
    void StringSettingsToControls(int preset);
    void OnValueChanges(int setting, int preset, bool fromControl);
    // Enables control when wanted allows it and its setting is enabled in
    // edited_preset; while disabled its tooltip gives the reason of the
    // first of the two that refuses.
    void enable_control(wxWindow* control, const permission_verdict& wanted);
    // Takes what the enabled number fields show into the current settings of
    // edited_preset (and the clock fields into their own values): a typed
    // number counts before Tab or Enter. Every command that reads the
    // controls or the current settings calls this first.
    void CommitPendingEdits();
    void SelectPreset(wxToggleButton* button);
    void UpdateAllPresets();
    void BTN_PRESET1Click(wxCommandEvent& event);
    void Enable_Preset_Mode(wxCommandEvent& event);
    void var_on_after_bootClick1(wxCommandEvent& event);
    void ShowOutCodecLevel(wxTextCtrl* field, wxSpinButton* spin);
    void OnLineoutLevelChange();
    void UpdateShutdownTimeEdit();
    void play_level_update_labels_notify();
    void play_headset_level_spinUpdated(wxSpinEvent& event);
    void play_lineout_level_spinUpdated(wxSpinEvent& event);
    void mess_level_group2_spinUpdated(wxSpinEvent& event);
    void pm_shutdown_time_spinUpdated(wxSpinEvent& event);

    // ---- Permissions, level rider, clock (permissions.cpp, ilm_rider.cpp, device_clock.cpp)
    void UpdatePermissions();
    void ilm_sample_rate_notify(unsigned rate);
    void ilm_update_labels_notify();
    // After a successful login (called by AuthDialog), before UpdatePermissions.
    void InitialRTCUpdate();

    // permissions.cpp: shows or hides the row of one expert level-rider
    // setting; true when a widget of the row changed its visibility.
    bool UpdateIlmPermissions(T_SETTING_TYPES* descriptor, int level);
    // The inputs of the permission table at this moment.
    permission_inputs PermissionInputs() const;
    // The permission table allows the menu item with this id, and every menu
    // it sits in, at this moment (a submenu's item, the menu bar's menu).
    bool MenuItemAllowed(int id) const;
    // Closes every administration window whose menu item the state of this
    // moment does not allow; each forgets what its session read or typed.
    void WithdrawDialogs();

    // ilm_rider.cpp: own handlers of the level-rider page.
    void he_th_sliderScroll(wxScrollEvent& event);
    void roi_up_th_sliderScroll(wxScrollEvent& event);
    void roi_low_th_sliderScroll(wxScrollEvent& event);
    void roi_no_th_sliderScroll(wxScrollEvent& event);
    void li_th_sliderScroll(wxScrollEvent& event);
    void he_pga_down_spinbuttonUpdated(wxSpinEvent& event);
    void he_step_timeout_spinbuttonUpdated(wxSpinEvent& event);
    void he_max_overs_spinbuttonUpdated(wxSpinEvent& event);
    void roi_pga_down_spinbuttonUpdated(wxSpinEvent& event);
    void roi_pga_down_hold_spinbuttonUpdated(wxSpinEvent& event);
    void roi_att_spinbuttonUpdated(wxSpinEvent& event);
    void roi_pga_up_spinbuttonUpdated(wxSpinEvent& event);
    void roi_pga_up_hold_spinbuttonUpdated(wxSpinEvent& event);
    void roi_rel_spinbuttonUpdated(wxSpinEvent& event);
    void li_att_spinbuttonUpdated(wxSpinEvent& event);
    void li_rel_spinbuttonUpdated(wxSpinEvent& event);
    void li_adv_spinbuttonUpdated(wxSpinEvent& event);
    void roi_enable_checkboxClick(wxCommandEvent& event);
    void li_enable_checkboxClick(wxCommandEvent& event);
    // The widgets of a level-rider setting (null when it is not on the page).
    const T_ILM_ROW* ilm_row(int setting) const;
    // Writes the value text of a level-rider setting's control into its field.
    void ilm_refresh_field(int setting);

    // device_clock.cpp
    void rtc_sync_nowClick(wxCommandEvent& event);
    // Sets the device clock to a local date and time; nothing while not connected.
    void SetDeviceClock(wxDateTime* when);

    // menu.cpp: preset transfers and the menu commands.
    bool PresetToDevice(int preset, bool single);
    void PresetFromDevice(int preset);
    void OnSendSettingsToDevice(wxCommandEvent& event);
    void OnReadSettingsFromDevice(wxCommandEvent& event);
    void SendSinglePresetToDevice(wxCommandEvent& event);
    void ReadSinglePresetFromDevice(wxCommandEvent& event);
    void DisplayFW(wxCommandEvent& event);
    void OpenFWDial(wxCommandEvent& event);
    void RunUpgrade(wxCommandEvent& event);
    void OpenCreateUser(wxCommandEvent& event);
    void OpenMicSettings(wxCommandEvent& event);
    void OpenSNDialog(wxCommandEvent& event);
    void OpenTestResDial(wxCommandEvent& event);
    void OpenServiceNotes(wxCommandEvent& event);
    void menu_help_adminhelp(wxCommandEvent& event);
    void Menu_Help_About(wxCommandEvent& event);
    void MetaDataBtnClick(wxCommandEvent& event);

    // settings_files_ui.cpp
    void Save_to_PC(wxCommandEvent& event);
    // "Save settings to PC"; true when the file was saved.
    bool SaveSettingsToPC();
    void Load_from_PC(wxCommandEvent& event);

    // backups_ui.cpp
    // After a full load from the device: the current settings saved as the
    // device's automatic backup; the outcome shown in the status bar
    // (BACKUP_STATUS_FIELD), never in a message box.
    void SaveAutomaticBackup();
    // "File" / "Open backups folder": makes the folder and opens it in the
    // file browser.
    void OnOpenBackupsFolder(wxCommandEvent& event);

    // settings_files_ui.cpp: "File" / "Compare with settings file...": the
    // window's settings (as a send takes them) against a chosen file, the
    // differences in a dialog.
    void OnCompareWithFile(wxCommandEvent& event);
    // menu.cpp: "Preset" / "Verify after send" (check item, remembered in oVq.cfg).
    void OnVerifyAfterSend(wxCommandEvent& event);
    bool VerifyAfterSend() const;
    // Reads presets first..last back and shows what the device does not hold
    // of `sent` (or that every value was verified).
    void ShowVerification(const settings_snapshot& sent, int first_preset, int last_preset);
    // "Load settings from device" (a read that did not end complete changed
    // nothing and is said).
    load_result LoadAllFromDevice();

    // settings_files_ui.cpp: "File" / "Compare with device...": the window's
    // settings against what the device holds now (read, never loaded).
    void OnCompareWithDevice(wxCommandEvent& event);
    // "File" / "Compare two settings files...": two chosen files, the window
    // left alone.
    void OnCompareTwoFiles(wxCommandEvent& event);
    // "File" / "Restore backup...": one of the connected device's automatic
    // backups, chosen in a list, loaded as "Load settings from computer" does.
    void OnRestoreBackup(wxCommandEvent& event);
    // A settings file given to the program (its command line, a file
    // manager's "open with"): loaded as LoadSettingsFile loads it; a name the
    // system cannot take is said as the load says it.
    void OpenSettingsFile(const wxString& path);
    // Loads a settings file into the window as "Load settings from computer"
    // does: the protocol guard report for repaired values, the load's message
    // for a refused file. True when the window took the file's values.
    bool LoadSettingsFile(const std::string& path);

    // "File" / "Quit": closes the window as its close button does.
    void OnQuit(wxCommandEvent& event);
    // Marks the window's values (all presets, or one) as matching something
    // outside it: what was loaded from or sent to the device, or a settings
    // file. Closing asks only about values changed since.
    void KeepWindowValues(int preset = -1);
    // True when a value of the window differs from what was last kept.
    bool WindowValuesUnkept();
    std::unique_ptr<settings_snapshot> kept_values;

    // The label of a menu item of the menu table as it shows for a verdict:
    // its caption, the reason in brackets while disabled (GTK shows no help
    // for a disabled item), and its shortcut. Empty for other items.
    static wxString MenuItemLabel(int id, const permission_verdict& verdict);

    // The status bar: what became of the last automatic backup, and what the
    // last command did on the device (show_status).
    enum { BACKUP_STATUS_FIELD = 0, FEEDBACK_STATUS_FIELD = 1, NUM_STATUS_FIELDS };
    wxStatusBar* BackupStatus = nullptr;
    void show_status(const wxString& text) override;

    // ---- What the dialogs may ask of the window (admin_window) ----------------
    bool may_run(admin_action action) const override;
    void drop_link() override { AbruptDisconnect(); }
    void login_succeeded() override;
    load_result load_settings_from_device() override;
    bool save_settings_to_pc() override;
    wxWindow* main_window() override { return this; }

private:
    // Builds the controls of one notebook page / the top area from the
    // control table (VarnockFrm_layout.cpp).
    void BuildTopArea(wxWindow* parent, wxBoxSizer* sizer);
    void BuildPages();
    void BuildMenus();
    void CreateDialogs();
    void BindControls();

    wxDECLARE_EVENT_TABLE();
};

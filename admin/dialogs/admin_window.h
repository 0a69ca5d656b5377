// What the administration dialogs may ask of the main window. The dialogs
// hold this interface, never the window itself, so that they cannot reach
// into its controls or fabricate its menu events.
#pragma once

#include "serial-link/utils.h"

class wxString;
class wxWindow;

// What a dialog does on the device. Each belongs to the menu item that opens
// its window; the main window's permission table decides who may run it.
enum admin_action {
    ADMIN_ACTION_DEVICE_INFO,       // "Display device information"
    ADMIN_ACTION_FIRMWARE_UPDATE,   // "Update firmware"
    ADMIN_ACTION_SYSTEM_UPGRADE,    // "Add Feature"
    ADMIN_ACTION_ACCOUNTS,          // "Edit users"
    ADMIN_ACTION_MIC_SETTINGS,      // "Microphone settings"
    ADMIN_ACTION_SERIAL_NUMBER,     // "Read and write serial number"
    ADMIN_ACTION_TEST_RESULTS,      // "Read production test results"
    ADMIN_ACTION_SERVICE_NOTES,     // "Store and read service notes"
};

class admin_window {
public:
    virtual ~admin_window() = default;
    // May the action reach the device now: the link is up and the level of
    // this moment allows the action's menu item. Asked before every exchange
    // (a dialog outlives the session that opened it).
    virtual bool may_run(admin_action action) const = 0;
    // The device goes away (installation started, login cancelled): drop the
    // link without a message.
    virtual void drop_link() = 0;
    // A login succeeded and auth_level holds the new level: the one clock
    // sync the device may ask for, then the permissions of the new level.
    virtual void login_succeeded() = 0;
    // "Load settings from device" and "Save settings to PC", as the menu runs
    // them. The save is true when the file was saved.
    enum load_result {
        LOAD_COMPLETE,         // every value came from the device
        LOAD_STOPPED,          // the read did not end (device silent, cancelled): the window
                               // kept its values, and the user was told
        LOAD_VALUES_MISSING,   // some values never came: the window holds defaults for them
    };
    virtual load_result load_settings_from_device() = 0;
    virtual bool save_settings_to_pc() = 0;
    // Says in the main window's status bar what a command did on the device
    // (what reached it and what did not); stays until the next such text.
    virtual void show_status(const wxString& text) = 0;
    // The window itself: parent of message boxes, and where the focus goes back.
    virtual wxWindow* main_window() = 0;
};

// A dialog's check before it sends anything. A dialog built without a main
// window (on its own, as in its tests) checks the link only.
inline bool may_run_now(const admin_window* owner, admin_action action)
{
    return owner ? owner->may_run(action) : port_is_open();
}

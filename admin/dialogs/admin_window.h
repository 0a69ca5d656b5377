// What the administration dialogs may ask of the main window. The dialogs
// hold this interface, never the window itself, so that they cannot reach
// into its controls or fabricate its menu events.
#pragma once

class wxWindow;

class admin_window {
public:
    virtual ~admin_window() = default;
    // The window's connected flag: a link that the window still holds.
    virtual bool link_connected() const = 0;
    // The device goes away (installation started, login cancelled): drop the
    // link without a message.
    virtual void drop_link() = 0;
    // A login succeeded and auth_level holds the new level: the one clock
    // sync the device may ask for, then the permissions of the new level.
    virtual void login_succeeded() = 0;
    // "Load settings from device" and "Save settings to PC", as the menu runs them.
    virtual void load_settings_from_device() = 0;
    virtual void save_settings_to_pc() = 0;
    // The window itself: parent of message boxes, and where the focus goes back.
    virtual wxWindow* main_window() = 0;
};

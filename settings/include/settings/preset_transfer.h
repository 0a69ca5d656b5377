// Moving presets between the current settings and the device, and the
// device's active preset. No window code: a window passes an observer for
// its busy indicator and its failure message.
#pragma once

#include <cstddef>

// What a window shows while a transfer runs. Each call below that transfers
// anything calls busy(true) once before and busy(false) once after (never
// nested); the report of a read is presented after busy(false).
struct transfer_observer {
    virtual ~transfer_observer() = default;
    // on: label "Busy" and button disabled; off: label back, button enabled.
    virtual void busy(bool on) { (void)on; }
    // A write was not acknowledged: show "An error occured while transfering
    // settings to the device." (caption "Communication error"). Called at
    // most once per command, while still busy, with COMPORT released.
    virtual void transfer_failed() {}
    // Whether the link is still up (the window's connected flag); asked after
    // the transfer, since timers may have run during a message box.
    virtual bool connected() { return true; }
};

// Texts a window shows around the transfers.
extern const char TRANSFER_ERROR_MESSAGE[];   // "An error occured while transfering settings to the device."
extern const char TRANSFER_ERROR_CAPTION[];   // "Communication error"
extern const char SEND_CONFIRM_MESSAGE[];     // "This overwrites all settings on the device.\nAre you sure?"
extern const char SEND_CONFIRM_CAPTION[];     // "Confirm action"
extern const char READ_ACTION[];              // "loading from device"

// The device file of one setting of one preset, "/dorvax/settings/P/NAME",
// into out (size bytes; RECORD_NAME_SIZE always fits).
void setting_path(char* out, size_t size, int preset, int setting);

// The device's active preset from "/dorvax/settings/current_preset"; 1 when it
// cannot be read, does not parse, or lies outside 0..9.
int get_active_preset();
// Runs "/dorvax/scripts/set_preset P" (tag "SETPRESET"). True when the tagged
// reply arrived (callers may ignore it).
bool set_active_preset(int preset);

// Sends every setting of one preset in table order, each value cleaned. With
// single, an all-presets setting goes into all ten preset folders. A setting
// whose write level is below auth_level gets the message
// "permission denied writing setting NAME\n" (code 6) instead of the write.
// Stops at the first unacknowledged exchange and then calls
// observer->transfer_failed(). True when every exchange was acknowledged.
// observer may be null; when given, busy() brackets the transfer.
bool preset_to_device(int preset, bool single, transfer_observer* observer = nullptr);

// Reads one preset: preload_preset_backup, then every setting in table order
// through write_setting_value; a value the device does not deliver is
// reported missing and gets its default. The caller brackets it with
// write_setting_init / write_setting_done. Once a request is left unanswered,
// one loopback test checks the link; when that fails too, every remaining
// value of this load (this and later presets until the next
// write_setting_init) is filled with its default and reported missing without
// asking the device. observer may be null (the user program's read).
void preset_from_device(int preset, transfer_observer* observer = nullptr);
// True when the running load (since the last write_setting_init) found the
// device gone.
bool device_read_found_link_dead();

// The four menu commands below their window.
// "Send settings to device", after the window's confirmation: presets from 1
// (auth_level > 3) or 0 to 9, stopping at the first failure; when all were
// sent, set_active_preset(active_preset) (a negative active_preset leaves the
// device's active preset alone). True when all were sent.
bool send_all_presets(int active_preset, transfer_observer& observer);
// "Send single preset to device": preset_to_device(edited_preset, true) when
// edited_preset > 0 or auth_level <= 3; then, when observer.connected(),
// set_active_preset(active_preset) whatever the transfer did (not when
// active_preset is negative). True unless a transfer ran and failed.
bool send_single_preset(int edited_preset, int active_preset, transfer_observer& observer);
// "Load settings from device": write_setting_init("loading from device"),
// presets 0..9, busy off, write_setting_done (the report goes to the
// presenter). Returns get_active_preset() (1 without asking when the device
// was found gone); the window then refreshes its controls and selects it.
int read_all_presets(transfer_observer& observer);
// "Read single preset from device": init, preset_from_device(edited_preset),
// done. Returns get_active_preset() for the chooser.
int read_single_preset(int edited_preset, transfer_observer& observer);

// Moving presets between the current settings and the device, and the
// device's active preset. No window code: a window passes an observer for
// its busy indicator and its failure message.
#pragma once

#include <cstddef>
#include <vector>

#include "serial-link/file_exchange.h"

// What a window shows while a transfer runs. Each call below that transfers
// anything calls busy(true) once before and busy(false) once after (never
// nested); the report of a read is presented after busy(false).
struct transfer_observer {
    virtual ~transfer_observer() = default;
    // on: label "Busy" and button disabled; off: label back, button enabled.
    virtual void busy(bool on) { (void)on; }
    // A write was not acknowledged: the window says so with its own message.
    // Called at most once per command, while still busy, with COMPORT released.
    virtual void transfer_failed() {}
    // Whether the link is still up (the window's connected flag); asked after
    // the transfer, since timers may have run during a message box.
    virtual bool connected() { return true; }
};

// The action the validation report of a read names.
extern const char READ_ACTION[];   // "loading from device"

// The device file of one setting of one preset, "/dorvax/settings/P/NAME",
// into out (size bytes; RECORD_NAME_SIZE always fits).
void setting_path(char* out, size_t size, int preset, int setting);

// The device's active preset from "/dorvax/settings/current_preset"; 1 when it
// cannot be read, does not parse, or lies outside 0..9.
int get_active_preset();
// Runs "/dorvax/scripts/set_preset P" (tag "SETPRESET"). True when the tagged
// reply arrived (callers may ignore it).
bool set_active_preset(int preset);

// How far a send got, for a caller that says what was written. Presets
// first_preset .. failed_preset - 1 were sent completely; of failed_preset the
// settings before failed_setting (in table order) were written, failed_setting
// itself perhaps, the rest not; later presets were not sent at all.
struct send_progress {
    int first_preset = -1;     // the first preset the command sent; -1 when it sent none
    int failed_preset = -1;    // -1 when every exchange was acknowledged
    int failed_setting = -1;   // the setting whose write failed in failed_preset
    bool link_dead = false;    // the link check after that write found the device gone
};

// Sends every setting of one preset in table order, each value cleaned. With
// single, an all-presets setting goes into all ten preset folders. A setting
// whose write level is below auth_level gets the message
// "permission denied writing setting NAME\n" (code 6) instead of the write.
// A write whose acknowledgement was lost is sent again while the device still
// answers (device_write_file_repeated, at most FILE_EXCHANGE_TRIES requests).
// A message line is sent once; when its acknowledgement is lost and the link
// check finds the device still there, the send goes on (the setting's file is
// unchanged either way); when the device is gone, the send stops.
// Stops at the first write that stays unacknowledged (or a gone device) and
// then calls observer->transfer_failed(). True when every write was
// acknowledged. observer may be null; when given, busy() brackets the
// transfer. progress, when given, records where it stopped (its
// first_preset is left to the caller).
bool preset_to_device(int preset, bool single, transfer_observer* observer = nullptr,
                      send_progress* progress = nullptr);

// One setting file of one preset from the device, asked again after a lost
// reply (device_ask_file_repeated). On FILE_EXCHANGE_DONE, *readable tells
// whether the device delivered the content (code 2); then text
// (RECORD_PAYLOAD_SIZE bytes) holds it as it came, zero-terminated.
file_exchange_result read_setting_file(int preset, int setting, char* text, bool* readable);

// Reads one preset: preload_preset_backup, then every setting in table order
// through write_setting_value. A read whose reply was lost is asked again
// while the device still answers (device_ask_file_repeated, at most
// FILE_EXCHANGE_TRIES requests). A value the device refuses (another code than
// 2), or that stays unanswered after all tries, is reported missing and gets
// its default; an unanswered one is also listed by device_read_unanswered().
// The caller brackets it with write_setting_init / write_setting_done. Once
// the link check after an unanswered request fails, every remaining value of
// this load (this and later presets until the next write_setting_init) is
// filled with its default, reported missing and listed as unanswered without
// asking the device. observer may be null (the user program's read).
void preset_from_device(int preset, transfer_observer* observer = nullptr);
// True when the running load (since the last write_setting_init) found the
// device gone.
bool device_read_found_link_dead();
// One value of one preset.
struct preset_setting {
    int preset;
    int setting;
};
// The values of the running load that did not arrive from the device
// (unanswered after all tries, or not asked because the device was gone), in
// the order they were read. Values the device refused are not among them.
std::vector<preset_setting> device_read_unanswered();

// The four menu commands below their window.
// "Send settings to device", after the window's confirmation: presets from 1
// (auth_level > 3) or 0 to 9, stopping at the first failure; when all were
// sent, set_active_preset(active_preset) (a negative active_preset leaves the
// device's active preset alone). True when all were sent. progress, when
// given, tells which presets were sent (first_preset is the first of them).
bool send_all_presets(int active_preset, transfer_observer& observer, send_progress* progress = nullptr);
// "Send single preset to device": preset_to_device(edited_preset, true) when
// edited_preset > 0 or auth_level <= 3; then, when observer.connected(),
// set_active_preset(active_preset) whatever the transfer did (not when
// active_preset is negative). True unless a transfer ran and failed.
// progress, when given, tells how far the transfer got (first_preset is
// edited_preset when it ran).
bool send_single_preset(int edited_preset, int active_preset, transfer_observer& observer,
                        send_progress* progress = nullptr);
// "Load settings from device": write_setting_init("loading from device"),
// presets 0..9, busy off, write_setting_done (the report goes to the
// presenter). Returns get_active_preset() (1 without asking when the device
// was found gone); the window then refreshes its controls and selects it.
int read_all_presets(transfer_observer& observer);
// "Read single preset from device": init, preset_from_device(edited_preset),
// done. Returns get_active_preset() for the chooser.
int read_single_preset(int edited_preset, transfer_observer& observer);

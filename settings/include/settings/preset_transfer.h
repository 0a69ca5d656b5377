// Moving presets between the current settings and the device, and the
// device's active preset. No window code: a window passes an observer for
// its busy indicator and its failure message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "serial-link/file_exchange.h"

// Where a transfer stands, told before each of its exchanges.
struct transfer_position {
    int done;     // values exchanged so far
    int total;    // values the transfer exchanges in all
    int preset;   // the preset the next exchange belongs to
};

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
    // Before each exchange of a transfer, COMPORT released: the window may
    // show it and take the input that can stop the transfer (nothing else).
    virtual void progress(const transfer_position& at) { (void)at; }
    // A reply was lost and its request is sent again ("asking again"); called
    // before the repeat, with COMPORT held: show it, start nothing.
    virtual void asking_again() {}
    // Asked after each progress(): true stops the transfer before that
    // exchange (the user's Cancel). Once true it stays true for the call.
    virtual bool stop_requested() { return false; }
};

// The exchanges of one command, told to its observer: progress() and
// stop_requested() before each, and the repeats of lost replies while the
// run exists. A null observer is told nothing and never stops the command.
class transfer_run : public file_exchange_listener {
public:
    transfer_run(transfer_observer* observer, int total);
    ~transfer_run() override;
    transfer_run(const transfer_run&) = delete;
    transfer_run& operator=(const transfer_run&) = delete;

    // Before an exchange of preset: false when the observer stopped the
    // command (now or before).
    bool next(int preset);
    // After an exchange.
    void exchanged() { ++done_; }
    bool stopped() const { return stopped_; }
    void asking_again() override;

private:
    transfer_observer* observer_;
    file_exchange_listener* outer_ = nullptr;
    int total_;
    int done_ = 0;
    bool stopped_ = false;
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
// itself perhaps (not when the send was cancelled), the rest not; later
// presets were not sent at all.
struct send_progress {
    int first_preset = -1;     // the first preset the command sent; -1 when it sent none
    int failed_preset = -1;    // -1 when every exchange was acknowledged
    int failed_setting = -1;   // the setting whose write failed (or was not made) in failed_preset
    bool link_dead = false;    // the link check after that write found the device gone
    bool cancelled = false;    // the observer stopped the send before failed_setting
};

// The lines that say what a stopped send wrote ("Presets written
// completely: 1 2", "Preset written in part: 3 (settings before NAME)",
// "Presets not written: 4 5 6 7 8 9"), each without a line end; empty when
// every exchange was acknowledged. last_preset is the last the command
// would have sent.
std::vector<std::string> send_progress_lines(const send_progress& progress, int last_preset);

// How far a read got. A read that did not end complete changed nothing in
// the current settings and presented no report.
struct read_progress {
    int first_preset = -1;   // the first preset the command read
    int last_preset = -1;    // the last preset it would have read
    int presets_read = 0;    // presets read completely, from first_preset on
    bool link_dead = false;  // the device stopped answering
    bool cancelled = false;  // the observer stopped the read
    bool complete() const { return !link_dead && !cancelled; }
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
// transfer, progress() comes before each exchange and stop_requested() ends
// the send there (then false, without transfer_failed()). progress, when
// given, records where it stopped (its first_preset is left to the caller).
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
// asking the device. observer may be null; when given, busy() brackets the
// read. This stores every value as it comes: the two commands below keep
// the current settings unless their read is complete.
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
// device's active preset alone). True when all were sent. progress() comes
// before each exchange and stop_requested() ends the send there (the active
// preset is then left alone). progress, when given, tells which presets
// were sent (first_preset is the first of them).
bool send_all_presets(int active_preset, transfer_observer& observer, send_progress* progress = nullptr);
// "Send single preset to device": preset_to_device(edited_preset, true) when
// edited_preset > 0 or auth_level <= 3; then, when observer.connected(),
// set_active_preset(active_preset) whatever the transfer did (not when
// active_preset is negative, nor after a cancelled transfer). True unless a
// transfer ran and failed or was cancelled.
// progress, when given, tells how far the transfer got (first_preset is
// edited_preset when it ran).
bool send_single_preset(int edited_preset, int active_preset, transfer_observer& observer,
                        send_progress* progress = nullptr);
// "Load settings from device": write_setting_init("loading from device"),
// presets 0..9 into the current settings, busy off, write_setting_done (the
// report goes to the presenter). Before each exchange progress() tells
// where the read stands and stop_requested() may end it. A read that ends
// because the device stopped answering (the link check failed) or the
// observer stopped it puts back the current settings as they were before
// and presents no report; progress then says which presets were read. On
// a complete read returns get_active_preset() (the window then refreshes its
// controls and selects it); else 1 without asking.
int read_all_presets(transfer_observer& observer, read_progress* progress = nullptr);
// "Read single preset from device": the same for edited_preset alone.
int read_single_preset(int edited_preset, transfer_observer& observer, read_progress* progress = nullptr);
// The text that says why a read did not end complete and that the window
// kept its values: the device stopped answering, or the read was cancelled
// (and which presets it had read and which not). Empty for a complete read.
std::string read_stopped_text(const read_progress& progress);
// A preset as the windows name it: "DEFAULT", "PRESET 1" .. "PRESET 9".
std::string preset_caption(int preset);

// Presets to and from the device, one file exchange per setting, and the
// device's active preset.
#include "settings/preset_transfer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "serial-link/comport.h"
#include "serial-link/file_exchange.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/transactions.h"
#include "serial-link/whole_number.h"
#include "settings/dorvax_settings.h"
#include "settings/settings_compare.h"
#include "settings/settings_rules.h"
#include "settings/validation.h"

// Moves presets between the current settings and the device, one file exchange per setting. A send
// goes through send_preset and send_setting; a read goes through read_preset, which hands each
// text to write_setting_value for checking and storing. transfer_run is asked before each
// exchange, reports progress and remembers a stop. read_all_presets and read_single_preset restore
// a snapshot when they do not complete, while preset_from_device keeps what it got. The marks for
// a dead link and for unanswered values count only within the load whose report generation they
// carry.
const char READ_ACTION[] = "loading from device";

namespace {
// The load (report generation) in which the device was found gone.
bool link_dead = false;
// Starting a new report makes the mark outdated by itself, so nothing has to reset link_dead.
unsigned link_dead_generation = 0;

// The values of the load unanswered_generation that did not arrive.
bool unanswered[NUM_PRESETS][NUM_SETTINGS];
unsigned unanswered_generation = 0;

bool dead_in_this_load()
{
    return link_dead && link_dead_generation == report_generation();
}

void mark_unanswered(int preset, int setting, bool missing)
{
    // The first mark of a new load clears those of the load before.
    if (unanswered_generation != report_generation()) {
        std::memset(unanswered, 0, sizeof unanswered);
        unanswered_generation = report_generation();
    }
    // Also stores false, so reading a value again within the same load removes its earlier mark.
    unanswered[preset][setting] = missing;
}


// One exchange of a send: the write, or the refusal message in its place.
// True when the send may go on.
bool send_setting(int preset, int setting, const char* value, send_progress* progress)
{
    char path[RECORD_NAME_SIZE];
    setting_path(path, sizeof path, preset, setting);
    file_exchange_result result;
    // A lower number means more rights. A setting beyond the account's rights costs one exchange
    // too, so the total counted beforehand holds.
    if (settings_mapping[setting].write_level < auth_level) {
        char message[RECORD_PAYLOAD_SIZE];
        std::snprintf(message, sizeof message, "permission denied writing setting %s\n", setting_name(setting));
        result = device_send_message_checked(path, message);
        // The file stays as it was whether or not the device kept the message.
        if (result == FILE_EXCHANGE_UNANSWERED) result = FILE_EXCHANGE_DONE;
    } else {
        result = device_write_file_repeated(path, value);
    }
    if (result == FILE_EXCHANGE_DONE) return true;
    // An unanswered write also ends the send, but leaves link_dead false.
    if (progress) progress->link_dead = result == FILE_EXCHANGE_LINK_DEAD;
    return false;
}

class busy_scope {
public:
    explicit busy_scope(transfer_observer* observer) : observer_(observer)
    {
        // The destructor sends the matching busy(false) on every way out of the scope, early
        // returns included.
        if (observer_) observer_->busy(true);
    }
    ~busy_scope()
    {
        if (observer_) observer_->busy(false);
    }
    // A copy would report busy(false) a second time.
    busy_scope(const busy_scope&) = delete;
    busy_scope& operator=(const busy_scope&) = delete;

private:
    transfer_observer* observer_;
};

// Exchanges of one preset's send: each setting once, an all-presets setting
// of a single send once per preset folder.
int send_exchanges(bool single)
{
    int n = 0;
    // With ten presets, 50 settings of which 3 are all-presets ones take 47 + 3 * 10 = 77
    // exchanges in a single send and 50 otherwise.
    for (int s = 0; s < NUM_SETTINGS; ++s) n += single && settings_mapping[s].all_presets ? NUM_PRESETS : 1;
    return n;
}

// One preset's send, counted by run. False when a write failed or run stopped.
bool send_preset(int preset, bool single, transfer_run& run, send_progress* progress)
{
    bool ok = true;
    for (int s = 0; s < NUM_SETTINGS && ok; ++s) {
        // The cleaning works on a copy, so the stored value keeps its text.
        char value[SETTING_VALUE_SIZE];
        copy_value(value, current_settings[s][preset]);
        clean_device_string(value, false);

        // A single send visits no other preset, so a value for the whole device has to be put into
        // each preset folder here, or the folders would disagree.
        const bool everywhere = single && settings_mapping[s].all_presets;
        const int first = everywhere ? 0 : preset;
        const int last = everywhere ? NUM_PRESETS - 1 : preset;
        for (int d = first; d <= last && ok; ++d) {
            // next comes first: once a stop is requested, nothing more is written. Progress names
            // the preset being sent, not the folder d.
            ok = run.next(preset) && send_setting(d, s, value, progress);
            run.exchanged();
        }
        if (!ok && progress) {
            progress->failed_preset = preset;
            // The loop ends before s advances, so s is the setting that was not written; those
            // before it were.
            progress->failed_setting = s;
            progress->cancelled = run.stopped();
        }
    }
    return ok;
}

// One preset's read into the current settings, counted by run. False when
// run stopped (the preset is then read in part).
bool read_preset(int preset, transfer_run& run)
{
    // The rules between settings may look at settings not yet read; they then find defaults and
    // not values of an earlier load.
    preload_preset_backup(preset);
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        char text[RECORD_PAYLOAD_SIZE] = "";
        bool readable = false;
        bool answered = false;
        // Once the link is found dead, the remaining settings take their defaults without an
        // exchange or a wait.
        if (!dead_in_this_load()) {
            if (!run.next(preset)) return false;
            const file_exchange_result result = read_setting_file(preset, s, text, &readable);
            run.exchanged();
            if (result == FILE_EXCHANGE_LINK_DEAD) {
                link_dead = true;
                link_dead_generation = report_generation();
            }
            answered = result == FILE_EXCHANGE_DONE;
        }
        // Answered is not the same as readable: a device that replies without delivering the file
        // leaves the value missing, but not unanswered.
        mark_unanswered(preset, s, !answered);
        if (!readable) {
            write_setting_missadd(s, preset, backup_settings[s]);
            // The default takes the same way through write_setting_value as a read value, so the
            // rules between settings apply to it too.
            copy_value(text, backup_settings[s]);
        }
        write_setting_value(s, preset, text);
    }
    return true;
}

// Presets first..last into the current settings, whole or not at all.
int read_presets(int first, int last, transfer_observer& observer, read_progress* progress)
{
    read_progress local;
    // A caller without interest may pass null; the code below then fills the local record.
    read_progress& at = progress ? *progress : local;
    at = read_progress();
    at.first_preset = first;
    at.last_preset = last;
    // A read that does not end complete leaves the values as they were.
    std::unique_ptr<settings_snapshot> kept(new settings_snapshot(take_settings_snapshot()));
    {
        // The block ends before the report is shown, so the observer hears busy(false) and gets
        // its old listener back first.
        busy_scope busy(&observer);
        transfer_run run(&observer, (last - first + 1) * NUM_SETTINGS);
        // Must come before the first exchange: it starts the generation that the dead-link and
        // unanswered marks are tied to.
        write_setting_init(READ_ACTION);
        for (int p = first; p <= last; ++p) {
            if (!read_preset(p, run)) break;
            // The preset in which the link died does not count as read, nor do those filled with
            // defaults after it.
            if (!dead_in_this_load()) ++at.presets_read;
        }
        at.cancelled = run.stopped();
        at.link_dead = dead_in_this_load();
    }
    if (!at.complete()) {
        restore_settings_snapshot(*kept);
        return 1;   // the unreadable fallback, without another wait
    }
    write_setting_done();
    return get_active_preset();
}

std::string preset_list(int from, int to)
{
    std::string text;
    for (int p = from; p <= to; ++p) text += (text.empty() ? "" : " ") + std::to_string(p);
    return text;
}

std::string caption_list(int from, int to)
{
    std::string text;
    for (int p = from; p <= to; ++p) text += (text.empty() ? "" : ", ") + preset_caption(p);
    return text;
}

}   // namespace

transfer_run::transfer_run(transfer_observer* observer, int total) : observer_(observer), total_(total)
{
    // The previous listener is kept and put back by the destructor, so runs can be nested. Without
    // an observer the listener is left alone.
    if (observer_) outer_ = set_file_exchange_listener(this);
}

transfer_run::~transfer_run()
{
    if (observer_) set_file_exchange_listener(outer_);
}

bool transfer_run::next(int preset)
{
    // A stop is final: the observer is not asked again and every later call refuses. Without an
    // observer the run never stops.
    if (!observer_ || stopped_) return !stopped_;
    observer_->progress(transfer_position{done_, total_, preset});
    stopped_ = observer_->stop_requested();
    return !stopped_;
}

void transfer_run::asking_again()
{
    if (observer_) observer_->asking_again();
}

void setting_path(char* out, size_t size, int preset, int setting)
{
    std::snprintf(out, size, "%s%d/%s", DORVAX_SETTINGS, preset, setting_name(setting));
}

int get_active_preset()
{
    char text[RECORD_PAYLOAD_SIZE];
    // Preset 1 is also the answer when reading or parsing fails, so callers cannot tell that from
    // a device set to preset 1.
    if (!device_read_text(DORVAX_CURRENT_PRESET, text, sizeof text)) return 1;   // trimmed already
    long long preset = 1;
    if (!parse_whole_number(text, WHOLE_NUMBER_LEADING, 0, NUM_PRESETS - 1, &preset)) return 1;
    return static_cast<int>(preset);
}

bool set_active_preset(int preset)
{
    char command[RECORD_PAYLOAD_SIZE];
    std::snprintf(command, sizeof command, DEVICE_SET_PRESET_FORMAT, preset);
    return device_run_command(DEVICE_TAG_SET_PRESET, command, true);
}

bool preset_to_device(int preset, bool single, transfer_observer* observer, send_progress* progress)
{
    if (preset < 0 || preset >= NUM_PRESETS) return false;
    if (progress) {
        // first_preset is not reset here; the caller fills it in.
        progress->failed_preset = -1;
        progress->failed_setting = -1;
        progress->link_dead = false;
        progress->cancelled = false;
    }
    bool ok = true;
    {
        busy_scope busy(observer);
        transfer_run run(observer, send_exchanges(single));
        ok = send_preset(preset, single, run, progress);
        // A stop by the user is not announced as a failed transfer.
        if (!ok && !run.stopped() && observer) observer->transfer_failed();
    }
    return ok;
}

file_exchange_result read_setting_file(int preset, int setting, char* text, bool* readable)
{
    char path[RECORD_NAME_SIZE];
    setting_path(path, sizeof path, preset, setting);
    T_COMMAND reply;
    std::memset(&reply, 0, sizeof reply);
    *readable = false;
    const file_exchange_result result = device_ask_file_repeated(path, &reply);
    // text is written only when the device acknowledged the file, so callers must give it a value
    // of their own for the other cases.
    if (result != FILE_EXCHANGE_DONE) return result;
    *readable = reply.code == CMD_ACK;
    if (*readable) {
        // A payload may fill the record without a terminator, so the last byte is forced to zero.
        // text must have room for RECORD_PAYLOAD_SIZE bytes.
        reply.payload[RECORD_PAYLOAD_SIZE - 1] = '\0';
        std::memcpy(text, reply.payload, RECORD_PAYLOAD_SIZE);
    }
    return result;
}

void preset_from_device(int preset, transfer_observer* observer)
{
    if (preset < 0 || preset >= NUM_PRESETS) return;
    busy_scope busy(observer);
    transfer_run run(observer, NUM_SETTINGS);
    // Starts no report of its own: repairs and marks go to the one already running.
    read_preset(preset, run);
}

std::vector<preset_setting> device_read_unanswered()
{
    std::vector<preset_setting> out;
    // When a new report has begun and no value was read since, the marks belong to an older load
    // and do not count.
    if (unanswered_generation != report_generation()) return out;
    // In read order: a full read goes preset by preset.
    for (int p = 0; p < NUM_PRESETS; ++p)
        for (int s = 0; s < NUM_SETTINGS; ++s)
            if (unanswered[p][s]) out.push_back({p, s});
    return out;
}

bool device_read_found_link_dead()
{
    return dead_in_this_load();
}

bool send_all_presets(int active_preset, transfer_observer& observer, send_progress* progress)
{
    const int first = first_preset_sent(auth_level);
    send_progress local;
    send_progress& at = progress ? *progress : local;
    at = send_progress();
    bool ok = true;
    {
        busy_scope busy(&observer);
        transfer_run run(&observer, (NUM_PRESETS - first) * send_exchanges(false));
        for (int p = first; p < NUM_PRESETS && ok; ++p) ok = send_preset(p, false, run, &at);
        if (!ok && !run.stopped()) observer.transfer_failed();
    }
    at.first_preset = first;
    // The preset is selected only after a complete send; a negative number leaves the device's
    // choice as it is.
    if (ok && active_preset >= 0) set_active_preset(active_preset);
    return ok;
}

bool send_single_preset(int edited_preset, int active_preset, transfer_observer& observer, send_progress* progress)
{
    bool ok = true;
    send_progress local;
    send_progress& at = progress ? *progress : local;
    at = send_progress();
    // When the account may not send this preset, nothing is written, ok stays true and the active
    // preset is still selected below.
    if (preset_sent_singly(edited_preset, auth_level)) {
        ok = preset_to_device(edited_preset, true, &observer, &at);
        at.first_preset = edited_preset;
    }
    // Unlike send_all_presets, this selects the preset after a failed write too, as long as the
    // device is connected and nobody cancelled.
    if (observer.connected() && active_preset >= 0 && !at.cancelled) set_active_preset(active_preset);
    return ok;
}

int read_all_presets(transfer_observer& observer, read_progress* progress)
{
    return read_presets(0, NUM_PRESETS - 1, observer, progress);
}

int read_single_preset(int edited_preset, transfer_observer& observer, read_progress* progress)
{
    if (edited_preset < 0 || edited_preset >= NUM_PRESETS) edited_preset = 0;
    return read_presets(edited_preset, edited_preset, observer, progress);
}

std::vector<std::string> send_progress_lines(const send_progress& progress, int last_preset)
{
    std::vector<std::string> lines;
    const int failed = progress.failed_preset;
    if (failed < 0) return lines;
    // A send cancelled before the first write of a preset wrote none of it.
    const bool untouched = progress.cancelled && progress.failed_setting <= 0;
    // For a send from preset 1, a cancel in preset 4 before its first setting leaves 1 to 3
    // complete and 4 to 9 not written. A failure later in preset 4 makes that one partial and the
    // unwritten ones 5 to 9.
    const int first_unwritten = untouched ? failed : failed + 1;
    if (failed > progress.first_preset)
        lines.push_back("Presets written completely: " + preset_list(progress.first_preset, failed - 1));
    if (!untouched)
        lines.push_back("Preset written in part: " + std::to_string(failed) + " (settings before " +
                        setting_name(progress.failed_setting) + ")");
    if (first_unwritten <= last_preset)
        lines.push_back("Presets not written: " + preset_list(first_unwritten, last_preset));
    return lines;
}

std::string read_stopped_text(const read_progress& progress)
{
    if (progress.complete()) return std::string();
    std::string text = progress.cancelled ? "Loading from the device was cancelled."
                                          : "The device stopped answering while the settings were loaded.";
    text += " The window keeps the values it had; nothing read was taken into it.";
    // Presets are read in ascending order, so the count is enough: from preset 0 with 4 read, 0 to
    // 3 are listed as read and 4 is the first unread.
    const int first_unread = progress.first_preset + progress.presets_read;
    if (progress.presets_read > 0)
        text += "\nRead from the device: " + caption_list(progress.first_preset, first_unread - 1) + ".";
    if (first_unread <= progress.last_preset)
        text += "\nNot read: " + caption_list(first_unread, progress.last_preset) + ".";
    return text;
}

std::string preset_caption(int preset)
{
    return preset == 0 ? std::string("DEFAULT") : "PRESET " + std::to_string(preset);
}

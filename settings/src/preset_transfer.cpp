// Presets to and from the device, one file exchange per setting, and the
// device's active preset.
#include "settings/preset_transfer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "serial-link/comport.h"
#include "serial-link/file_exchange.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/transactions.h"
#include "serial-link/whole_number.h"
#include "settings/dorvax_settings.h"
#include "settings/settings_rules.h"
#include "settings/validation.h"

const char READ_ACTION[] = "loading from device";

namespace {
// The load (report generation) in which the device was found gone.
bool link_dead = false;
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
    if (unanswered_generation != report_generation()) {
        std::memset(unanswered, 0, sizeof unanswered);
        unanswered_generation = report_generation();
    }
    unanswered[preset][setting] = missing;
}


// One exchange of a send: the write, or the refusal message in its place.
// True when the send may go on.
bool send_setting(int preset, int setting, const char* value, send_progress* progress)
{
    char path[RECORD_NAME_SIZE];
    setting_path(path, sizeof path, preset, setting);
    file_exchange_result result;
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
    if (progress) progress->link_dead = result == FILE_EXCHANGE_LINK_DEAD;
    return false;
}

class busy_scope {
public:
    explicit busy_scope(transfer_observer* observer) : observer_(observer)
    {
        if (observer_) observer_->busy(true);
    }
    ~busy_scope()
    {
        if (observer_) observer_->busy(false);
    }
    busy_scope(const busy_scope&) = delete;
    busy_scope& operator=(const busy_scope&) = delete;

private:
    transfer_observer* observer_;
};
}   // namespace

void setting_path(char* out, size_t size, int preset, int setting)
{
    std::snprintf(out, size, "%s%d/%s", DORVAX_SETTINGS, preset, setting_name(setting));
}

int get_active_preset()
{
    char text[RECORD_PAYLOAD_SIZE];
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
        progress->failed_preset = -1;
        progress->failed_setting = -1;
        progress->link_dead = false;
    }
    bool ok = true;
    {
        busy_scope busy(observer);
        for (int s = 0; s < NUM_SETTINGS && ok; ++s) {
            char value[SETTING_VALUE_SIZE];
            copy_value(value, current_settings[s][preset]);
            clean_device_string(value, false);

            const bool everywhere = single && settings_mapping[s].all_presets;
            const int first = everywhere ? 0 : preset;
            const int last = everywhere ? NUM_PRESETS - 1 : preset;
            for (int d = first; d <= last && ok; ++d) ok = send_setting(d, s, value, progress);
            if (!ok && progress) {
                progress->failed_preset = preset;
                progress->failed_setting = s;
            }
        }
        if (!ok && observer) observer->transfer_failed();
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
    if (result != FILE_EXCHANGE_DONE) return result;
    *readable = reply.code == CMD_ACK;
    if (*readable) {
        reply.payload[RECORD_PAYLOAD_SIZE - 1] = '\0';
        std::memcpy(text, reply.payload, RECORD_PAYLOAD_SIZE);
    }
    return result;
}

void preset_from_device(int preset, transfer_observer* observer)
{
    if (preset < 0 || preset >= NUM_PRESETS) return;
    busy_scope busy(observer);
    preload_preset_backup(preset);
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        char text[RECORD_PAYLOAD_SIZE] = "";
        bool readable = false;
        bool answered = false;
        if (!dead_in_this_load()) {
            const file_exchange_result result = read_setting_file(preset, s, text, &readable);
            if (result == FILE_EXCHANGE_LINK_DEAD) {
                link_dead = true;
                link_dead_generation = report_generation();
            }
            answered = result == FILE_EXCHANGE_DONE;
        }
        mark_unanswered(preset, s, !answered);
        if (!readable) {
            write_setting_missadd(s, preset, backup_settings[s]);
            copy_value(text, backup_settings[s]);
        }
        write_setting_value(s, preset, text);
    }
}

std::vector<preset_setting> device_read_unanswered()
{
    std::vector<preset_setting> out;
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
    bool ok = true;
    {
        busy_scope busy(&observer);
        for (int p = first; p < NUM_PRESETS && ok; ++p) ok = preset_to_device(p, false, nullptr, progress);
        if (!ok) observer.transfer_failed();
    }
    if (progress) progress->first_preset = first;
    if (ok && active_preset >= 0) set_active_preset(active_preset);
    return ok;
}

bool send_single_preset(int edited_preset, int active_preset, transfer_observer& observer, send_progress* progress)
{
    bool ok = true;
    if (progress) *progress = send_progress();
    if (preset_sent_singly(edited_preset, auth_level)) {
        ok = preset_to_device(edited_preset, true, &observer, progress);
        if (progress) progress->first_preset = edited_preset;
    }
    if (observer.connected() && active_preset >= 0) set_active_preset(active_preset);
    return ok;
}

int read_all_presets(transfer_observer& observer)
{
    {
        busy_scope busy(&observer);
        write_setting_init(READ_ACTION);
        for (int p = 0; p < NUM_PRESETS; ++p) preset_from_device(p, nullptr);
    }
    write_setting_done();
    if (dead_in_this_load()) return 1;   // the unreadable fallback, without another wait
    return get_active_preset();
}

int read_single_preset(int edited_preset, transfer_observer& observer)
{
    write_setting_init(READ_ACTION);
    preset_from_device(edited_preset, &observer);
    write_setting_done();
    if (dead_in_this_load()) return 1;
    return get_active_preset();
}

/*
 * Carries out the subcommands that list ports, check, dump, back up, restore and compare settings,
 * and turns each outcome into an exit code. Loads and device reads go through one shared working
 * set of settings values, so code that needs two sets at once takes snapshots and puts them back.
 * A device command connects, does its reading or writing, and disconnects on its failure paths
 * too. A restore chains most of the pieces: load, password, connect, login, backup, send, verify.
 * For several devices, cmd_fleet prepares arguments and input once and hands the runs to
 * run_fleet.
 */
#include "commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "device_link.h"
#include "exit_codes.h"
#include "file_guards.h"
#include "fleet.h"
#include "messages.h"
#include "output_json.h"
#include "password_input.h"
#include "port_details.h"
#include "progress_line.h"
#include "serial-link/device_accounts.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/system_shims.h"
#include "serial-link/utils.h"
#include "settings/device_verify.h"
#include "settings/dorvax_settings.h"
#include "settings/preset_transfer.h"
#include "settings/settings_backups.h"
#include "settings/settings_compare.h"
#include "settings/settings_file.h"
#include "settings/settings_rules.h"
#include "settings/validation.h"
#include "settings_input.h"

namespace {

// What became of a backup that could not be made.
void print_backup_not_saved(const std::string& target)
{
    std::error_code ec;
    // The error_code overload does not throw: if the path cannot be examined, exists gives false
    // and the shorter message is printed. Standard output has no earlier content to reassure
    // about.
    if (target != STANDARD_STREAM_PATH && std::filesystem::exists(file_path(target), ec))
        print_error("the backup was not saved; " + target + " is left as it was");
    else
        print_error("the backup was not saved");
}

// Before a restore writes: a full read of the device saved as its automatic
// backup. False when the read failed (nothing may be written then); a
// backup that could not be saved is only said.
bool backup_before_writing()
{
    std::unique_ptr<settings_snapshot> device(new settings_snapshot);
    if (!read_device_settings(device.get(), nullptr)) {
        print_error(
            "the device's settings could not be read for the backup; nothing was written "
            "(--no-backup restores without a backup)");
        return false;
    }
    // save_device_backup is given no values, so the device's have to be in the working set while
    // it runs. The file's values are set aside first and put back afterwards; without the second
    // swap the restore would send the device its own settings.
    std::unique_ptr<settings_snapshot> file_values(new settings_snapshot(take_settings_snapshot()));
    restore_settings_snapshot(*device);
    const backup_outcome backup = save_device_backup();
    restore_settings_snapshot(*file_values);
    // A failed save still returns true: only a failed read stops the restore.
    if (!backup.saved) print_error(backup.error + " The restore goes on without a backup.");
    return true;
}

// After a restore: the presets it wrote, read back and compared with what
// was sent. The values the device should hold and does not go to standard
// output under a heading; the values the account may not write (the device
// keeps its own) to standard error, labelled with the level they need. The
// exit code: clean, reported (a value the device should hold and does not)
// or refused (read failed).
int verify_restore(const settings_snapshot& sent)
{
    progress_line observer("verifying");
    observer.busy(true);
    const verify_outcome outcome =
        verify_device_holds(sent, first_preset_sent(auth_level), NUM_PRESETS - 1, &observer);
    observer.busy(false);
    std::vector<setting_difference> not_held, not_written;
    // A negative needs_level marks a value the account could write but the device does not hold;
    // zero or more marks one that needs that level. So -1 goes to not_held and 2 to not_written.
    for (const setting_difference& d : outcome.differences) (d.needs_level < 0 ? not_held : not_written).push_back(d);
    if (output.json) {
        // The JSON object keeps both kinds of difference in one list and is printed even when the
        // read back failed, with "verified" false.
        std::printf("{\"verified\":%s,\"differences\":%s}\n", outcome.read ? "true" : "false",
                    json_differences(outcome.differences, "sent", "device", true).c_str());
    } else {
        if (!not_held.empty())
            std::printf("Values the device does not hold after the restore (preset:name: sent -> device):\n");
        for (const setting_difference& d : not_held) std::printf("%s\n", difference_line(d).c_str());
        if (!not_written.empty())
            print_error("values the account may not write, kept by the device as they were (preset:name: sent -> "
                        "device):");
        for (const setting_difference& d : not_written)
            std::fprintf(stderr, "%s (%s)\n", difference_line(d).c_str(), not_written_note(d).c_str());
    }
    // Checked after the printing, so differences found before the link was lost are still shown.
    if (!outcome.read) {
        print_error("connection to the device lost while verifying the restore");
        return EXIT_REFUSED;
    }
    // Values the account may not write do not affect the exit code.
    return not_held.empty() ? EXIT_CLEAN : EXIT_REPORTED;
}

// Says which presets a send that stopped wrote, in part, or not at all.
void print_send_progress(const send_progress& progress)
{
    // A negative failed_preset means no preset failed, so there is no partial progress to
    // describe.
    if (progress.failed_preset < 0) return;
    for (const std::string& line : send_progress_lines(progress, NUM_PRESETS - 1)) print_error(line);
    if (progress.link_dead) print_error("connection to the device lost");
    print_error("The active preset was not changed.");
}

// One side of a comparison: a settings file, or the connected device (an
// empty path). The exit code of getting it.
int diff_side(const std::string& path, const std::string& port, settings_snapshot* out)
{
    if (!path.empty()) {
        const int code = snapshot_of_settings_input(path, out);
        // A file whose load repaired values is still comparable, so its code becomes clean.
        // cmd_diff takes any nonzero code as a failure to get the side.
        return code == EXIT_REFUSED ? EXIT_REFUSED : EXIT_CLEAN;
    }
    if (!connect_device(port)) return connect_failure_code();
    const bool read = read_device_settings(out, stderr);
    // The port is closed before the result is looked at, so a failed read does not leave it open,
    // and a second device side can connect anew.
    disconnect_device();
    if (!read) return EXIT_REFUSED;
    // The device as it is: a value the load replaced is the device's own
    // value, not its replacement, and one it did not have is missing.
    for (const value_repair& r : report_repairs()) {
        out->missing[r.setting][r.preset] = r.missing;
        if (!r.missing) copy_value(out->slots[r.setting][r.preset], r.invalid.c_str());
    }
    return EXIT_CLEAN;
}

}   // namespace

int cmd_ports()
{
    const int count = get_num_ports();
    // A negative count is a failed enumeration, which differs from zero: with no ports the JSON is
    // still printed as {"ports":[]} and the code is reported rather than refused.
    if (count < 0) {
        print_error("could not enumerate the serial ports");
        return EXIT_REFUSED;
    }
    if (output.json) {
        std::string list;
        for (int i = 0; i < count; ++i) {
            const port_details details = details_of_port(bsdDevicePaths[i]);
            // Details that are empty become JSON null, not an empty string, so a reader can tell
            // that nothing is known.
            auto text_or_null = [](const std::string& text) { return text.empty() ? "null" : json_string(text); };
            list += std::string(i ? "," : "") + "{\"port\":" + json_string(port_label(i)) +
                    ",\"path\":" + json_string(bsdDevicePaths[i]) +
                    ",\"simulator\":" + (details.simulator ? "true" : "false") +
                    ",\"usb_serial\":" + text_or_null(details.usb_serial) +
                    ",\"vendor_id\":" + text_or_null(details.vendor_id) +
                    ",\"product_id\":" + text_or_null(details.product_id) + "}";
        }
        std::printf("{\"ports\":[%s]}\n", list.c_str());
    } else {
        for (int i = 0; i < count; ++i) std::fprintf(stdout, "%s %s\n", port_label(i).c_str(), bsdDevicePaths[i]);
    }
    if (count == 0) {
        print_error("no device found");
        return EXIT_REPORTED;
    }
    return EXIT_CLEAN;
}

namespace {

// The JSON of a load: the file, the report, and the values when asked for.
void print_load_json(const std::string& file, bool with_values)
{
    std::printf("{\"file\":%s,\"report\":%s", json_string(file).c_str(), json_report(report_repairs()).c_str());
    if (with_values) std::printf(",\"values\":%s", json_values().c_str());
    std::printf("}\n");
}

}   // namespace

int cmd_check(const std::string& file)
{
    // With --json the report lines are not printed as text; they go into the JSON object instead,
    // so standard output stays one parseable document. A refused load prints no object.
    const int code = load_settings_input(file, output.json ? nullptr : stdout);
    if (code != EXIT_REFUSED && output.json) print_load_json(file, false);
    return code;
}

int cmd_dump(const std::string& file)
{
    // Report lines go to standard error here, unlike in cmd_check, because standard output carries
    // the settings text and may be redirected into a file.
    const int code = load_settings_input(file, output.json ? nullptr : stderr);
    if (code == EXIT_REFUSED) return code;
    if (output.json)
        print_load_json(file, true);
    else
        std::fputs(build_settings_file_content().c_str(), stdout);
    return code;
}

int cmd_backup(const std::string& port, const std::string& file, bool name_by_serial)
{
    // With name_by_serial the argument is a folder, so even "-" is then taken as a folder name and
    // not as standard output.
    const bool to_stdout = file == STANDARD_STREAM_PATH && !name_by_serial;
    std::string target = to_stdout ? file : settings_file_name_with_extension(file);
    if (!to_stdout) {
        // The checks run before connecting, so an unusable target costs no device read. With
        // name_by_serial only the folder can be checked yet.
        const std::string refusal = name_by_serial ? folder_refusal(file) : save_target_refusal(target);
        if (!refusal.empty()) {
            print_refusal(name_by_serial ? file : target, refusal + "; the device was not read");
            return EXIT_REFUSED;
        }
    }
    if (!connect_device(port)) return connect_failure_code();
    if (name_by_serial) {
        std::string serial;
        read_device_serial_number(&serial);
        // A device without a serial number is named by its port as well.
        std::string name = backup_folder_name(serial);
        // rfind gives npos when there is no slash, and npos + 1 wraps to 0, so the whole port
        // string is used; from "/dev/ttyUSB0" the part used is "ttyUSB0". Two devices without
        // serial numbers thus do not both claim the bare placeholder name.
        if (name == UNKNOWN_SERIAL_FOLDER) name += "-" + backup_folder_name(port.substr(port.rfind('/') + 1));
        target = file + "/" + name + SETTINGS_FILE_EXTENSION;
        // The full path is known only once the serial number has been read, so this check needs
        // the open link and has to close it when it refuses.
        const std::string refusal = save_target_refusal(target);
        if (!refusal.empty()) {
            disconnect_device();
            print_refusal(target, refusal + "; the device was not read");
            return EXIT_REFUSED;
        }
    }
    stream_presenter presenter(stderr);
    // The presenter is a local object, so the registration must be cleared before this function
    // returns, or a later report would use a dangling pointer.
    set_report_presenter(&presenter);
    progress_line observer("reading");
    read_all_presets(observer);
    set_report_presenter(nullptr);
    // The results of the read are copied into locals before the disconnect; the messages and the
    // save below work from these.
    const bool lost = device_read_found_link_dead();
    const std::vector<preset_setting> unread = device_read_unanswered();
    const bool reported = !wxStrErrList.empty();
    disconnect_device();
    if (lost) print_error("connection to the device lost");
    if (lost || !unread.empty()) {
        // Defaults in place of values that never came would look like a backup.
        if (!unread.empty()) print_unread_list(unread);
        print_backup_not_saved(target);
        return EXIT_REFUSED;
    }
    if (to_stdout) {
        const std::string text = build_settings_file_text();
        // fwrite may only fill the stdio buffer, so a full disk or closed pipe can show up as late
        // as the flush. Both are checked before the backup counts as written.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            print_refusal("standard output", std::strerror(errno));
            return EXIT_REFUSED;
        }
    } else {
        std::string error;
        if (save_settings_file_as(target, &error) != SETTINGS_FILE_SAVED) {
            print_refusal(target, "could not save the settings file: " + error);
            print_backup_not_saved(target);
            return EXIT_REFUSED;
        }
        // The caller named just a folder, so the file name chosen here is reported.
        if (name_by_serial) std::printf("saved %s\n", target.c_str());
    }
    return reported ? EXIT_REPORTED : EXIT_CLEAN;
}

// The file is loaded and judged, and the password obtained, before the port is opened, so a bad
// file or missing password never touches the device. After the login comes the backup, which must
// precede the send, then the read back, which needs the link still open.
int cmd_restore(const restore_request& request)
{
    const int loaded = load_settings_input(request.file, stderr);
    if (loaded == EXIT_REFUSED) return loaded;
    const int repaired = values_repaired_by_last_load();
    // Exactly MOST_VALUES_REPAIRED repairs still pass; one more is refused unless forced. This
    // keeps a file that is mostly filler from overwriting a device.
    if (repaired > MOST_VALUES_REPAIRED && !request.force) {
        print_refusal(request.file, "the load replaced or filled " + std::to_string(repaired) + " of " +
                                        std::to_string(NUM_SETTINGS * NUM_PRESETS) +
                                        " values (listed above): this is no settings set to send; nothing was "
                                        "written (--force sends it)");
        return EXIT_REFUSED;
    }

    std::string password;
    const bool have_password = request.password_file.empty()
                                   ? password_from_terminal(&password)
                                   : password_from_file(request.password_file, request.insecure_password_file,
                                                        &password);
    if (!have_password) return EXIT_REFUSED;

    if (!connect_device(request.port)) {
        // Wiped here because login, which wipes it otherwise, is not reached on this path.
        wipe_secret(password);
        return connect_failure_code();
    }
    if (!login(request.port, request.user, password)) {
        disconnect_device();
        return EXIT_REFUSED;
    }
    if (request.backup && !backup_before_writing()) {
        disconnect_device();
        return EXIT_REFUSED;
    }
    // Taken after the backup step, when the working set holds the file's values again. The read
    // back is compared with this copy of what was to be sent.
    std::unique_ptr<settings_snapshot> sent_values(new settings_snapshot(take_settings_snapshot()));
    progress_line observer("writing");
    send_progress progress;
    const bool sent = send_all_presets(request.active, observer, &progress);
    // A send that stopped is not verified; the clean code set here is then unused, as the branch
    // below returns refused.
    const int verified = sent && request.verify ? verify_restore(*sent_values) : EXIT_CLEAN;
    disconnect_device();
    if (!sent) {
        print_error("An error occurred while transferring settings to the device.");
        print_send_progress(progress);
        return EXIT_REFUSED;
    }
    // The worse of the two outcomes wins: a repaired load with a clean read back gives reported.
    // This relies on worse outcomes having larger exit codes.
    return std::max(loaded, verified);
}

int cmd_diff(const std::string& a, const std::string& b, const std::string& port)
{
    std::unique_ptr<settings_snapshot> first(new settings_snapshot), second(new settings_snapshot);
    // The sides are fetched one after the other, and the first failure ends the comparison with
    // its code, before the second side is touched.
    if (const int failed = diff_side(a, port, first.get())) return failed;
    if (const int failed = diff_side(b, port, second.get())) return failed;
    const std::vector<setting_difference> differences = compare_settings(*first, *second);
    if (output.json)
        std::printf("{\"equal\":%s,\"differences\":%s}\n", differences.empty() ? "true" : "false",
                    json_differences(differences, "a", "b", false).c_str());
    else
        for (const setting_difference& d : differences) std::fprintf(stdout, "%s\n", difference_line(d).c_str());
    return differences.empty() ? EXIT_CLEAN : EXIT_REPORTED;
}

int cmd_fleet(const std::string& subcommand, const std::vector<std::string>& args,
              const std::vector<fleet_device>& devices, const restore_request& request)
{
    std::vector<std::string> extra;
    std::string input;
    if (subcommand == "backup") {
        // Checked once for all devices, before any run starts, instead of failing separately in
        // each.
        const std::string refusal = folder_refusal(request.file);
        if (!refusal.empty()) {
            print_refusal(request.file, refusal + " (the folder for the backups); no device was read");
            return EXIT_REFUSED;
        }
        // Makes each run treat FILE as a folder and name its own backup, since one shared file
        // name would have the runs overwrite one another.
        extra = {"--name-by-serial"};
    } else if (subcommand == "restore") {
        // The runs go on at once and could not share a terminal prompt, so the password is
        // obtained here a single time.
        const bool have_password = request.password_file.empty()
                                       ? password_from_terminal(&input)
                                       : password_from_file(request.password_file, request.insecure_password_file,
                                                            &input);
        if (!have_password) return EXIT_REFUSED;
        // The runs read the password from standard input as a line, so it gets a line end, and the
        // added option points them there.
        input += "\n";
        extra = {"--password-file", STANDARD_STREAM_PATH};
    }
    std::vector<std::vector<std::string>> member_args;
    // member_args is built in the order of devices, so entry i belongs to device i.
    for (const fleet_device& d : devices) member_args.push_back(fleet_member_args(args, subcommand, d.path, extra));
    const int code = run_fleet(devices, member_args, input);
    // Wiped once the runs are over; for backup and diff it is empty.
    wipe_secret(input);
    return code;
}

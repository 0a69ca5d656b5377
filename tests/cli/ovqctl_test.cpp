// ovqctl as scripts use it: exit codes, standard output and standard error.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "common/program_version.h"
#include "ovqctl_fixture.h"
#include "serial-link/serial_port.h"
#include "serial-link/utils.h"


// Runs the ovqctl program as a script would and compares its exit status, standard output,
// standard error and the files it leaves behind with what is expected. Tests that need a device
// start a simulator whose settings are plain files in a state directory, so they set the device up
// by writing those files and read them back to see what a command changed. Status 0 is success, 1
// a result with something to report, 2 a refusal or failure, and 3 a port in use. Order counts
// within a test: device state and saved files carry over from one command to the next.
TEST_F(ovqctl_test, usage)
{
    // Built from the same constant as the program's own version, so a new version number needs no
    // change to this test.
    const std::string version = std::string("ovqctl (oVq) ") + OVQ_PROGRAM_VERSION + "\n";
    // The expected texts are searched for as parts of the output. An empty one is found at
    // position 0 of whatever was printed, so it leaves that stream unchecked rather than demanding
    // silence.
    struct {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--help"}, 0, "restore", ""},
        {{"--version"}, 0, version, ""},
        {{"version"}, 0, version, ""},
        {{"restore", "--help"}, 0, "--password-file FILE", ""},
        {{"help", "restore"}, 0, "Usage: ovqctl restore [OPTIONS] FILE", ""},
        {{"restore", "--help"}, 0, "--active N ", ""},
        {{"backup", "--help"}, 0, "--port PORT", ""},
        {{"restore", "--help"}, 0, "--no-verify", ""},
        {{"diff", "--help"}, 0, "Usage: ovqctl diff [OPTIONS] [A] [B]", ""},
        {{"diff"}, 2, "", "ovqctl: diff compares two settings sets: two files, or a file and --device\n"
                          "Usage: ovqctl diff [--port PORT ... | --all] [--json] {A|--device} {B|--device}\n"},
        {{}, 2, "", "Usage: ovqctl [--trace FILE]"},
        {{"check"}, 2, "", "ovqctl: FILE is required\nUsage: ovqctl check [--json] FILE\n"},
        {{"check", "--bogus", "f.oVq"}, 2, "", "Usage: ovqctl check"},
        {{"restore", "--user", "boss", "--password", "x", "f.oVq"}, 2, "", "Usage: ovqctl restore"},
        {{"restore", "--user", "boss", "--active", "10", "f.oVq"}, 2, "", "Usage: ovqctl restore"},
        {{"bakup", "x"}, 2, "", "ovqctl: unknown subcommand \"bakup\"; did you mean \"backup\"?\n"},
        {{"--trace", "t", "retsore"}, 2, "", "did you mean \"restore\"?"},
        {{"help", "dfif"}, 2, "", "ovqctl: no subcommand \"dfif\"; did you mean \"diff\"?\n"},
        {{"frobnicate"}, 2, "", "ovqctl: unknown subcommand \"frobnicate\"\nUsage: ovqctl [--trace FILE]"},
    };
    for (const auto& c : cases) {
        const run_result r = run(c.args);
        // The row without arguments has no args[0] to read, so it gets a label of its own.
        const std::string label = c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(r.code, c.code) << label << "\n" << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << label << "\n" << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << label << "\n" << r.err;
        // Usage errors have to leave standard output empty, or a script that captures it would
        // take the message for data.
        if (c.code == 2) {
            EXPECT_EQ(r.out, "") << label;
        }
    }
    EXPECT_EQ(run({"--help"}).out.find("TEXT"), std::string::npos) << "placeholders say what they stand for";
    EXPECT_EQ(run({"restore", "--help"}).out.find("INT"), std::string::npos);
}

// The two commands use the streams differently. For check the repair report is the result and goes
// to standard output. For dump the values are the result, so the same report moves to standard
// error. A file that cannot be read gives status 2 and the same error from both.
TEST_F(ovqctl_test, check_and_dump)
{
    const std::string clean = hand_made({});
    // Both replaced values break the settings rules but the file still loads, hence status 1 and
    // not 2. In the file "&a" stands for a-umlaut, so "M&arker" is reported as the UTF-8 bytes C3
    // A4 between "M" and "rker", and the repair puts "marker" back.
    const std::string repaired = hand_made(
        {{"2:rec_mic_level=25", "2:rec_mic_level=75"}, {"3:rec_break_mode=marker", "3:rec_break_mode=M&arker"}});
    std::string corrupted = clean;
    // The search stops at the equals sign, so one further on is the digit 2: the first "=25"
    // becomes "=35". Nothing else in the file is adjusted to match, which is why it must be
    // refused as corrupted instead of being repaired.
    corrupted[corrupted.find("=25\n") + 1] = '3';
    const std::string report =
        "    parameter: \"rec_mic_level\" preset: #2 invalid_value: \"75\" new value: \"25\"\n"
        "    parameter: \"rec_break_mode\" preset: #3 invalid_value: \"M\xC3\xA4rker\" new value: \"marker\"\n";
    write_all(dir + "/clean.oVq", clean);
    write_all(dir + "/repaired.oVq", repaired);
    write_all(dir + "/corrupted.oVq", corrupted);
    write_all(dir + "/format.oVq", "hello\n");
    // What dump prints is the file without its first line. The same text serves for the repaired
    // file, because its two repairs restore exactly the values the clean file has.
    const std::string values = clean.substr(clean.find('\n') + 1);

    struct {
        const char* file;
        int code;
        std::string check_out;
        std::string error;
    } cases[] = {
        {"clean.oVq", 0, "", ""},
        {"repaired.oVq", 1, report, ""},
        {"corrupted.oVq", 2, "", "corrupted.oVq: The settings file has been corrupted and cannot be read.\n"},
        {"format.oVq", 2, "", "format.oVq: The settings file has an invalid format and cannot be read.\n"},
        {"absent.oVq", 2, "", "absent.oVq: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const std::string file = dir + "/" + c.file;
        const run_result check = run({"check", file});
        EXPECT_EQ(check.code, c.code) << c.file;
        EXPECT_EQ(check.out, c.check_out) << c.file;
        // The rows hold just the file name and the reason; the program name and folder are added
        // here. An empty error stays empty, so the exact comparison below then demands a silent
        // standard error.
        const std::string error = c.error.empty() ? "" : "ovqctl: " + dir + "/" + c.error;
        EXPECT_EQ(check.err, error) << c.file;

        const run_result dump = run({"dump", file});
        EXPECT_EQ(dump.code, c.code) << c.file;
        EXPECT_EQ(dump.err, c.code == 2 ? error : c.check_out) << c.file;
        EXPECT_EQ(dump.out, c.code == 2 ? "" : values) << c.file << " (repairs are dumped repaired)";
    }

    // The same as JSON: the report as data, and with dump every value.
    const std::string repaired_json = "{\"file\":\"" + dir +
                                      "/repaired.oVq\",\"report\":[{\"preset\":2,\"name\":\"rec_mic_level\",\"found\":"
                                      "\"75\",\"value\":\"25\"},{\"preset\":3,\"name\":\"rec_break_mode\",\"found\":"
                                      "\"M\xC3\xA4rker\",\"value\":\"marker\"}]";
    // The expected text stops short of the closing brace because the two commands go on
    // differently from there: check closes the object at once, while dump adds a "values" list
    // first.
    const run_result check = run({"check", "--json", dir + "/repaired.oVq"});
    EXPECT_EQ(check.code, 1);
    EXPECT_EQ(check.out, repaired_json + "}\n");
    EXPECT_EQ(check.err, "");
    const run_result dump = run({"dump", "--json", dir + "/repaired.oVq"});
    EXPECT_EQ(dump.code, 1);
    EXPECT_EQ(dump.out.substr(0, repaired_json.size()), repaired_json);
    EXPECT_NE(dump.out.find(",\"values\":[{\"preset\":0,\"name\":\"mic_label\",\"value\":\"Station_ID\"},"),
              std::string::npos);
    // The two entries of the repair report start with the same key as the values do, hence the 2
    // on top of one entry for each setting in each preset.
    EXPECT_EQ(count_occurrences(dump.out, "{\"preset\":"), NUM_SETTINGS * NUM_PRESETS + 2);
    EXPECT_EQ(dump.out.substr(dump.out.size() - 3), "]}\n");
    EXPECT_EQ(run({"check", "--json", dir + "/corrupted.oVq"}).out, "") << "a refusal is said on standard error";
}

// Finding no port is status 1, not a failure with status 2. A script can therefore tell an empty
// list from a command that went wrong.
TEST_F(ovqctl_test, ports)
{
    run_result r = run({"ports"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ovqctl: no device found\n");
    // As JSON the empty result is still a complete object on standard output, so a script can
    // parse it without a special case; the status stays 1.
    r = run({"ports", "--json"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "{\"ports\":[]}\n");
    start(sim_a, dir + "/state_a");
    r = run({"ports"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "COM1 " + sim_a.port_path() + "\n");
    // The option is accepted in front of the subcommand as well as behind it, as in the call
    // above. A simulator has no USB identity, so those three fields are null rather than left out.
    r = run({"--json", "ports"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "{\"ports\":[{\"port\":\"COM1\",\"path\":\"" + sim_a.port_path() +
                         "\",\"simulator\":true,\"usb_serial\":null,\"vendor_id\":null,\"product_id\":null}]}\n");
}

// Settings travel from one device into a file, from there to a second device, and back into a
// second file. Any value that is changed or lost on the way shows up as a difference between the
// two files.
TEST_F(ovqctl_test, backup_restore_backup)
{
    const std::string state_a = dir + "/state_a", state_b = dir + "/state_b";
    start(sim_a, state_a);
    // A device whose settings differ from the factory's, in values that a level-3 account may write.
    write_all(state_a + "/dorvax/settings/0/rec_mic_level", "33");
    // The device holds one byte per character, FC and DF for u-umlaut and sharp s. In the file
    // these become "&u" and "&z", and a plain ampersand is doubled, so this value is saved as
    // "Gr&u&z && co".
    write_all(state_a + "/dorvax/settings/7/rec_meta_cc", "Gr\xFC\xDF & co");
    for (int p = 0; p < NUM_PRESETS; ++p)
        write_all(state_a + "/dorvax/settings/" + std::to_string(p) + "/mic_label", "Reporter_2");
    write_all(state_a + "/dorvax/settings/5/rec_highpass_freq", "loud");   // repaired, reported

    const run_result first = run({"backup", "--port", sim_a.port_path(), dir + "/first"});
    // Status 1 does not mean that nothing was saved: the file is written with 80 in place of
    // "loud", and the status points to the report.
    EXPECT_EQ(first.code, 1) << first.err;
    EXPECT_NE(
        first.err.find("    parameter: \"rec_highpass_freq\" preset: #5 invalid_value: \"loud\" new value: \"80\"\n"),
        std::string::npos)
        << first.err;
    EXPECT_EQ(first.out, "");
    const std::string saved = read_all(dir + "/first.oVq");
    ASSERT_FALSE(saved.empty()) << "the .oVq extension is added";
    EXPECT_NE(saved.find("\n7:rec_meta_cc=Gr&u&z && co\n"), std::string::npos);
    sim_a.stop();

    // The second device is COM1 now: the only port.
    start(sim_b, state_b);
    write_secret(dir + "/password", "s3cret pass\n");
    // The wrong password is the beginning of the right one, so comparing only a leading part would
    // let it through. Searching the device's trace for this shared word further down covers both
    // attempts.
    write_secret(dir + "/wrong", "s3cret\n");
    const run_result wrong = run({"restore", "--user", "boss", "--password-file", dir + "/wrong", dir + "/first.oVq"});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_NE(wrong.err.find("Wrong username or password!\n"), std::string::npos) << wrong.err;

    const run_result restored =
        run({"restore", "--user", "boss", "--password-file", dir + "/password", "--active", "4", dir + "/first.oVq"});
    EXPECT_EQ(restored.code, 0) << restored.err;
    // Only the first character is compared, so a line end after the digit in the device's file
    // does not matter.
    EXPECT_EQ(read_all(state_b + "/dorvax/settings/current_preset").substr(0, 1), "4");
    EXPECT_EQ(read_all(state_b + ".trace").find("s3cret"), std::string::npos) << "the password is not in the trace";

    const run_result second = run({"backup", "--port", "COM1", dir + "/second.oVq"});
    // The first backup ended with 1 because of the value "loud". The restore has written the
    // repaired 80 to this device, so there is nothing left to report and the status is 0.
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(read_all(dir + "/second.oVq"), saved);
}

// No simulator is started in this test, so even COM1 names no device. Each row must end with
// status 2, say why on standard error and leave standard output empty.
TEST_F(ovqctl_test, device_failures)
{
    write_all(dir + "/clean.oVq", hand_made({}));
    write_secret(dir + "/password", "x");
    struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"backup", "--port", dir + "/no-such-port", dir + "/out"},
         "ovqctl: " + dir + "/no-such-port: could not open the port: No such file or directory\n"},
        {{"backup", "--port", "COM3", dir + "/out"}, "ovqctl: COM3: no device found"},
        {{"restore", "--port", "COM1", "--user", "boss", "--password-file", dir + "/password", dir + "/clean.oVq"},
         "ovqctl: COM1: no device found"},
        {{"restore", "--user", "boss", dir + "/clean.oVq"}, "ovqctl: no password file given"},   // no terminal to ask
    };
    for (const auto& c : cases) {
        const run_result r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::ifstream(dir + "/out.oVq").good()) << "nothing saved";

    // The link's own diagnostics go to standard error with --verbose only.
    const std::string diagnostic = "[utils] ERROR: open-port - open FAILED " + dir + "/no-such-port";
    // The same failing command runs twice and differs only in --verbose, so the diagnostic line
    // can be put down to that option alone.
    run_result r = run({"backup", "--port", dir + "/no-such-port", dir + "/out"});
    EXPECT_EQ(r.err.find(diagnostic), std::string::npos) << r.err;
    r = run({"backup", "--verbose", "--port", dir + "/no-such-port", dir + "/out"});
    EXPECT_NE(r.err.find(diagnostic), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// --trace FILE before or after the subcommand: every record of the run, no
// password; a trace that cannot be opened stops the tool before it does anything.
TEST_F(ovqctl_test, trace)
{
    const std::string state = dir + "/state_a";
    start(sim_a, state);
    const std::string before = dir + "/before.trace", after = dir + "/after.trace";
    const run_result backup = run({"--trace", before, "backup", "--port", sim_a.port_path(), dir + "/saved"});
    EXPECT_EQ(backup.code, 0) << backup.err;
    const std::string backup_trace = read_all(before);
    EXPECT_NE(backup_trace.find("# trace opened by ovqctl"), std::string::npos) << backup_trace;
    EXPECT_NE(backup_trace.find(" out code=4 name=\"LOOPBACKTEST\" value="), std::string::npos);
    EXPECT_NE(backup_trace.find(" in code=4 name=\"LOOPBACKTEST\" value="), std::string::npos);
    // A read request is "out" in the tool's trace and "in" in the simulator's. The two are
    // recorded on opposite ends of the line, so equal counts show that the tool's trace leaves out
    // none of the requests the device received.
    EXPECT_EQ(count_occurrences(backup_trace, " out code=1 name=\"/dorvax/settings/"),
              count_occurrences(read_all(state + ".trace"), " in code=1 name=\"/dorvax/settings/"));
    struct stat st;
    ASSERT_EQ(stat(before.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions. The trace holds what was
    // exchanged with the device, so only its owner may read or write it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    write_secret(dir + "/password", "s3cret pass\n");
    const run_result restore =
        run({"restore", "--user", "boss", "--password-file", dir + "/password", dir + "/saved.oVq", "--trace", after});
    EXPECT_EQ(restore.code, 0) << restore.err;
    const std::string restore_trace = read_all(after);
    // The login record stays in the trace with the user's name, and only its text is replaced by
    // asterisks. Code 0, searched for below, is a write request.
    EXPECT_NE(restore_trace.find(" out code=12 name=\"/dorvax/users/boss\" text=*** (login)"), std::string::npos)
        << restore_trace;
    EXPECT_NE(restore_trace.find(" out code=0 name=\"/dorvax/settings/"), std::string::npos);
    EXPECT_EQ(restore_trace.find("s3cret"), std::string::npos) << "the password is not in the trace";

    // Taken after the backup and the restore have ended. The simulator's trace records the
    // requests it receives, so an unchanged size after the refused commands shows that none of
    // them got as far as the device.
    const size_t device_trace_size = read_all(state + ".trace").size();
    const std::string unwritable = dir + "/no-such-folder/trace";
    struct {
        std::vector<std::string> args;
        const char* created;   // a file the command would have written, or null
    } refused[] = {
        {{"--trace", unwritable, "backup", "--port", sim_a.port_path(), dir + "/refused"}, "/refused.oVq"},
        {{"check", dir + "/saved.oVq", "--trace", unwritable}, nullptr},
    };
    for (const auto& c : refused) {
        const run_result r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
        EXPECT_NE(r.err.find("ovqctl: cannot open the trace " + unwritable + ": "), std::string::npos) << r.err;
        // The check row writes no file of its own and so has none to look for.
        if (c.created) {
            EXPECT_TRUE(read_all(dir + c.created).empty()) << c.created;
        }
    }
    EXPECT_EQ(read_all(state + ".trace").size(), device_trace_size) << "nothing was sent to the device";
}

namespace {

// The backups saved in the tool's data area for the simulator's serial number.
std::vector<std::string> backups_of(const std::string& data_dir, const std::string& state)
{
    // The folder is named after the bare serial number, so the line end that the device's file may
    // carry has to go before the path is put together.
    std::string serial = read_all(state + "/dorvax/serialnumber");
    while (!serial.empty() && (serial.back() == '\n' || serial.back() == '\r')) serial.pop_back();
    std::vector<std::string> files;
    const std::string folder = data_dir + "/Tandrivel/backups/" + serial;
    // A missing folder gives an empty list and not an error. The test of a failed backup read
    // depends on this, since there the folder may never have been made.
    if (DIR* d = opendir(folder.c_str())) {
        while (struct dirent* e = readdir(d))
            if (e->d_name[0] != '.') files.push_back(folder + "/" + e->d_name);
        closedir(d);
    }
    // The order in which readdir returns names is not defined; sorting makes the result the same
    // on every run.
    std::sort(files.begin(), files.end());
    return files;
}

}   // namespace

TEST_F(ovqctl_test, restore_backs_the_device_up_before_writing)
{
    const std::string state = dir + "/state_a";
    start(sim_a, state);
    // Three different values tell the sources apart: 33 is on the device, 40 is in the file to
    // restore, and 25 is what the hand-made file has by default. The backup must therefore hold 33
    // and the device must end with 40.
    write_all(state + "/dorvax/settings/3/rec_mic_level", "33");
    write_secret(dir + "/password", "s3cret pass\n");
    write_all(dir + "/forty.oVq", hand_made({{"3:rec_mic_level=25", "3:rec_mic_level=40"}}));

    const run_result restored =
        run({"restore", "--user", "boss", "--password-file", dir + "/password", dir + "/forty.oVq"});
    EXPECT_EQ(restored.code, 0) << restored.err;
    EXPECT_EQ(restored.out, "");
    EXPECT_EQ(read_all(state + "/dorvax/settings/3/rec_mic_level"), "40");
    std::vector<std::string> backups = backups_of(dir + "/data", state);
    ASSERT_EQ(backups.size(), 1u);
    const std::string backup = read_all(backups[0]);
    EXPECT_NE(backup.find("\n3:rec_mic_level=33\n"), std::string::npos) << "the device as it was before the write";
    EXPECT_EQ(run({"check", backups[0]}).code, 0) << "a settings file like any other";

    const run_result unbacked =
        run({"restore", "--no-backup", "--user", "boss", "--password-file", dir + "/password", dir + "/forty.oVq"});
    EXPECT_EQ(unbacked.code, 0) << unbacked.err;
    // The count is still 1, the backup from the first restore: --no-backup has added none.
    EXPECT_EQ(backups_of(dir + "/data", state).size(), 1u);
}

TEST_F(ovqctl_test, restore_writes_nothing_when_the_backup_read_fails)
{
    const std::string state = dir + "/state_a";
    start(sim_a, state, "die-after=60");   // the cable goes while the device is read
    write_secret(dir + "/password", "s3cret pass\n");
    write_all(dir + "/forty.oVq", hand_made({{"3:rec_mic_level=25", "3:rec_mic_level=40"}}));

    const run_result r = run({"restore", "--user", "boss", "--password-file", dir + "/password", dir + "/forty.oVq"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    // One unchanged value would not rule out a write to another setting. The search of the
    // device's trace for a write request covers them all.
    EXPECT_EQ(read_all(state + "/dorvax/settings/3/rec_mic_level"), "25");
    EXPECT_EQ(read_all(state + ".trace").find("in code=0 "), std::string::npos) << "no write request";
    // The part that was read before the line broke must not be kept as a backup, since it could
    // later be mistaken for a complete one.
    EXPECT_TRUE(backups_of(dir + "/data", state).empty());
}

// The device keeps other values than those sent: a refused write (mic_label
// needs level 3), and two preset files that are one file on the device.
TEST_F(ovqctl_test, restore_verifies_what_it_wrote)
{
    const std::string state = dir + "/state_a";
    start(sim_a, state);
    const std::string two = state + "/dorvax/settings/2/rec_mic_level",
                      five = state + "/dorvax/settings/5/rec_mic_level";
    // The old file has to go first, because link() fails when the new name already exists. From
    // then on both names lead to the same file: the restore writes 30 for preset 2, then 40 for
    // preset 5, and preset 2 reads back as 40. Preset 5 holds what was sent, so only
    // "2:rec_mic_level: 30 -> 40" is reported.
    ASSERT_EQ(unlink(five.c_str()), 0);
    ASSERT_EQ(link(two.c_str(), five.c_str()), 0);
    write_secret(dir + "/boss", "s3cret pass\n");
    write_secret(dir + "/admin", "other\n");
    std::string label = read_all(state + "/dorvax/settings/9/mic_label");
    write_all(dir + "/linked.oVq",
              hand_made({{"2:rec_mic_level=25", "2:rec_mic_level=30"}, {"5:rec_mic_level=25", "5:rec_mic_level=40"}}));
    write_all(dir + "/label.oVq", hand_made({{"9:mic_label=" + label, "9:mic_label=Other"}}));
    // The file changes the label of preset 9 only, yet the differences expected here are those of
    // presets 1 to 9. Preset 0 is not among them, so the loop starts at 1.
    std::string label_lines;
    for (int p = 1; p < NUM_PRESETS; ++p)
        label_lines += std::to_string(p) + ":mic_label: Other -> " + label + " (not written: needs level 3)\n";
    const std::string heading = "Values the device does not hold after the restore (preset:name: sent -> device):\n";
    const std::string not_written_heading =
        "ovqctl: values the account may not write, kept by the device as they were (preset:name: sent -> device):\n";

    struct {
        const char* what;
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err;   // what standard error holds (a part of it)
    } cases[] = {
        {"linked files",
         {"--user", "boss", "--password-file", dir + "/boss", dir + "/linked.oVq"},
         1,
         heading + "2:rec_mic_level: 30 -> 40\n",
         ""},
        {"linked files, unverified",
         {"--no-verify", "--user", "boss", "--password-file", dir + "/boss", dir + "/linked.oVq"},
         0,
         "",
         ""},
        // The account may not write them: apart, labelled, and no fault of the device.
        {"refused writes",
         {"--user", "admin", "--password-file", dir + "/admin", dir + "/label.oVq"},
         0,
         "",
         not_written_heading + label_lines},
        {"refused writes, as JSON",
         {"--json", "--user", "admin", "--password-file", dir + "/admin", dir + "/label.oVq"},
         0,
         "{\"verified\":true,\"differences\":[{\"preset\":1,\"name\":\"mic_label\",\"sent\":\"Other\",\"device\":\"" +
             label + "\",\"needs_level\":3}",
         ""},
        {"linked files, as JSON",
         {"--json", "--user", "boss", "--password-file", dir + "/boss", dir + "/linked.oVq"},
         1,
         "{\"verified\":true,\"differences\":[{\"preset\":2,\"name\":\"rec_mic_level\",\"sent\":\"30\",\"device\":"
         "\"40\",\"needs_level\":null}]}\n",
         ""},
    };
    for (const auto& c : cases) {
        // Backups are switched off for each row, as this test is about the comparison after the
        // write.
        std::vector<std::string> args = {"restore", "--no-backup"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const run_result r = run(args);
        EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err;
        // Compares the beginning only, because the JSON row for refused writes spells out just the
        // first of its differences. An empty expected text passes here whatever was printed, which
        // is why the text rows are compared in full below.
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << c.what << "\n" << r.out;
        // The word "JSON" in a row's name selects the looser comparison, so a new or renamed JSON
        // row has to keep it.
        if (std::string(c.what).find("JSON") == std::string::npos) {
            EXPECT_EQ(r.out, c.out) << c.what;
        }
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << "\n" << r.err;
    }
}

TEST_F(ovqctl_test, diff_files_and_the_device)
{
    const std::string state = dir + "/state_a";
    write_all(dir + "/plain.oVq", hand_made({}));
    write_all(dir + "/same.oVq", hand_made({}));
    write_all(dir + "/changed.oVq", hand_made({{"2:rec_mic_level=25", "2:rec_mic_level=30"},
                                               {"7:preset_name=Factory_settings", "7:preset_name=Gr&u&zen"}}));
    std::string corrupted = hand_made({});
    corrupted[corrupted.find("=25\n") + 1] = '3';
    write_all(dir + "/corrupted.oVq", corrupted);
    // The arrow runs from the first argument to the second, and the file's "&u&z" is printed as
    // UTF-8. The literal is split before "en" because "e" is a hexadecimal digit: without the
    // break the compiler would read it as part of the escape \x9F.
    const std::string changed_lines =
        "2:rec_mic_level: 25 -> 30\n"
        "7:preset_name: Factory_settings -> Gr\xC3\xBC\xC3\x9F"
        "en\n";

    // These rows have to run before the simulator starts, since the last one expects that no
    // device is found. Here standard output must match exactly, while the error text only has to
    // occur.
    struct {
        std::vector<std::string> args;
        int code;
        std::string out;
        const char* err;
    } offline[] = {
        {{dir + "/plain.oVq", dir + "/same.oVq"}, 0, "", ""},
        {{dir + "/plain.oVq", dir + "/changed.oVq"}, 1, changed_lines, ""},
        {{dir + "/plain.oVq", dir + "/corrupted.oVq"}, 2, "", "has been corrupted"},
        {{dir + "/plain.oVq", dir + "/absent.oVq"}, 2, "", "absent.oVq: No such file or directory"},
        {{dir + "/plain.oVq"}, 2, "", "Usage: ovqctl diff"},
        {{"--device", "--device"}, 2, "", "Usage: ovqctl diff"},
        {{"--device", dir + "/plain.oVq"}, 2, "", "ovqctl: COM1: no device found"},
    };
    for (const auto& c : offline) {
        std::vector<std::string> args = {"diff"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const run_result r = run(args);
        EXPECT_EQ(r.code, c.code) << c.args.back() << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.args.back();
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }

    start(sim_a, state);
    write_all(state + "/dorvax/settings/2/rec_mic_level", "30");
    // The same pair is compared in both directions. The device holds 30 and the file 25, so
    // changing the order of the arguments must turn the arrow round, wherever the port option
    // stands.
    struct {
        std::vector<std::string> args;
        int code;
        std::string out;
    } online[] = {
        {{"--device", dir + "/plain.oVq"}, 1, "2:rec_mic_level: 30 -> 25\n"},
        {{dir + "/plain.oVq", "--port", sim_a.port_path(), "--device"}, 1, "2:rec_mic_level: 25 -> 30\n"},
    };
    for (const auto& c : online) {
        std::vector<std::string> args = {"diff"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const run_result r = run(args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
    // Asserted, because the comparisons that follow need this file. It is saved before the sample
    // rate is changed, so it keeps the valid 48000.
    ASSERT_EQ(run({"backup", dir + "/device"}).code, 0);
    EXPECT_EQ(run({"diff", dir + "/device.oVq", "--device"}).code, 0);

    // A value the load replaces is the device's difference all the same:
    // the device holds 99999, not the 48000 that the load puts in its place.
    write_all(state + "/dorvax/settings/0/rec_sample_rate", "99999");
    // The file holds the very value the load would put in. If the repaired value were compared,
    // both sides would be 48000 and the status 0; the difference shows only when the device's own
    // 99999 is used.
    const run_result replaced = run({"diff", "--device", dir + "/device.oVq"});
    EXPECT_EQ(replaced.code, 1) << replaced.err;
    EXPECT_EQ(replaced.out, "0:rec_sample_rate: 99999 -> 48000\n");
    EXPECT_NE(replaced.err.find("invalid_value: \"99999\""), std::string::npos) << "the load's report as well";
    // The keys "a" and "b" follow the order of the arguments, so "a" is the device here.
    const run_result as_json = run({"diff", "--json", "--device", dir + "/device.oVq"});
    EXPECT_EQ(as_json.code, 1);
    EXPECT_EQ(as_json.out,
              "{\"equal\":false,\"differences\":[{\"preset\":0,\"name\":\"rec_sample_rate\",\"a\":\"99999\",\"b\":"
              "\"48000\"}]}\n");
    EXPECT_EQ(run({"diff", "--json", dir + "/device.oVq", dir + "/device.oVq"}).out,
              "{\"equal\":true,\"differences\":[]}\n");
}

// A port the account may not open: the tool says why and how to fix it.
// Run as an unprivileged account, since root opens any port.
TEST_F(ovqctl_test, a_port_refused_for_its_permissions_is_explained)
{
    int master = -1, terminal = -1;
    char name[128];
    ASSERT_EQ(openpty(&master, &terminal, name, nullptr, nullptr), 0);
    // Only the owner and the group may open the terminal now. The tool runs below under another
    // user and group, so it is refused by the permissions and by nothing else about the port.
    ASSERT_EQ(fchmod(terminal, 0660), 0);
    struct stat info;
    ASSERT_EQ(stat(name, &info), 0);
    const struct group* owner = getgrgid(info.st_gid);
    ASSERT_NE(owner, nullptr);
    // Copied into a string because getgrgid returns a pointer to storage that a later lookup may
    // overwrite.
    const std::string group = owner->gr_name;
    // Additional groups are dropped too, since one of them might be the port's group and would let
    // the tool in. Changing to another account takes privileges, so the test itself has to run
    // with them.
    const run_result r = run({"backup", "--port", name, "/tmp/never-written"},
                             {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    // Both ends stay open until the tool has finished. Closing the master earlier would take the
    // terminal away, and the tool would meet a different error from the refused permission.
    close(terminal);
    close(master);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(std::string("ovqctl: ") + name + ": could not open the port: Permission denied"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the port belongs to the group " + group), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("sudo adduser $USER " + group), std::string::npos) << r.err;
}

// A port another program holds: every command that needs the device says so
// and exits with its own status, writes nothing, and the port stays listed;
// once the holder lets go, the same command works.
TEST_F(ovqctl_test, a_port_held_by_another_program_is_said_to_be_in_use)
{
    start(sim_a, dir + "/state_a");
    write_all(dir + "/clean.oVq", hand_made({}));
    write_all(dir + "/password", "s3cret pass\n");
    ASSERT_EQ(chmod((dir + "/password").c_str(), 0600), 0);
    ASSERT_GE(open_port_at(sim_a.port_path()), 0);
    // Takes the port just opened out of the link's current slot without closing it. The test
    // process now holds it through this pointer and has to close it itself, which it does further
    // down to let the port go.
    serial_port* holder = exchange_current_port(nullptr);   // held as another program would
    // In each row the port is the third argument: the trace label and the expected message both
    // use args[2], so a new row has to keep it there.
    const std::vector<std::vector<std::string>> commands = {
        {"backup", "--port", "COM1", dir + "/out"},
        {"backup", "--port", sim_a.port_path(), dir + "/out"},
        {"restore", "--port", "COM1", "--user", "boss", "--password-file", dir + "/password", dir + "/clean.oVq"},
        {"diff", "--port", "COM1", "--device", dir + "/clean.oVq"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[2]);
        const run_result r = run(args);
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_NE(r.err.find("ovqctl: " + args[2] + ": could not open the port: Device or resource busy\n"
                             "ovqctl: The device is in use by another program\n"),
                  std::string::npos)
            << r.err;
        // A busy port must not be reported as a device that fails to answer, since the remedy is a
        // different one.
        EXPECT_EQ(r.err.find("could not establish a link"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::ifstream(dir + "/out.oVq").good()) << "nothing saved";
    EXPECT_EQ(run({"ports"}).out, "COM1 " + sim_a.port_path() + "\n");

    // From here on the port is free. The backup that follows repeats a command that has just
    // failed with status 3, so the holder was the only obstacle.
    EXPECT_EQ(serial_port_close(holder), 0);
    const run_result r = run({"backup", "--port", "COM1", dir + "/out"});
    EXPECT_EQ(r.code, 0) << r.err;
}

// "-" for standard input and output: a pipe of scripts.
TEST_F(ovqctl_test, standard_input_and_output)
{
    const std::string state = dir + "/state_a";
    start(sim_a, state);
    write_all(state + "/dorvax/settings/4/rec_mic_level", "40");
    const run_result backup = run({"backup", "--port", sim_a.port_path(), "-"});
    EXPECT_EQ(backup.code, 0) << backup.err;
    ASSERT_EQ(run({"backup", "--port", sim_a.port_path(), dir + "/saved"}).code, 0);
    // Nothing changes on the device between the two backups, so the bytes sent to standard output
    // and those in the file must be the same.
    EXPECT_EQ(backup.out, read_all(dir + "/saved.oVq")) << "the file's bytes on standard output";
    // A dash taken as a name would get the extension added, like other targets, and end up as
    // "-.oVq".
    EXPECT_FALSE(std::ifstream(dir + "/-.oVq").good());

    // The last argument of run is the file given to the tool as standard input; the empty list
    // before it means no wrapper command.
    const run_result check = run({"check", "-"}, {}, dir + "/saved.oVq");
    EXPECT_EQ(check.code, 0) << check.err;
    const run_result dump = run({"dump", "-"}, {}, dir + "/saved.oVq");
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_NE(dump.out.find("\n4:rec_mic_level=40\n"), std::string::npos);

    // Puts another value on the device first, so that the 40 read back at the end can only come
    // from the restore.
    write_all(state + "/dorvax/settings/4/rec_mic_level", "25");
    write_all(dir + "/password", "s3cret pass\n");   // as a pipe would bring it: its mode does not count
    const run_result restore =
        run({"restore", "--no-backup", "--user", "boss", "--password-file", "-", dir + "/saved.oVq"}, {},
            dir + "/password");
    EXPECT_EQ(restore.code, 0) << restore.err;
    EXPECT_EQ(read_all(state + "/dorvax/settings/4/rec_mic_level"), "40");
}

// On a line that loses replies: one summary line by default, the link's
// diagnostics with --verbose or in the trace, nothing with --quiet.
TEST_F(ovqctl_test, lost_replies_are_summed_up)
{
    const std::string diagnostic = "serial_link::protocol::recv_command 444 bytes expected, 0 bytes read\n";
    const std::string trace = dir + "/link.trace";
    struct {
        std::vector<std::string> options;
        bool summary;
        bool diagnostics;
    } cases[] = {
        {{}, true, false},
        {{"--verbose"}, true, true},
        {{"--quiet", "--trace", trace}, false, false},
    };
    for (const auto& c : cases) {
        // A fresh device each time: the same replies are lost.
        sim_a.stop();
        remove_tree(dir + "/state_a");
        start(sim_a, dir + "/state_a", "drop=0.003");
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"backup", "--port", sim_a.port_path(), dir + "/saved"});
        const run_result r = run(args);
        // Lost replies are asked for again, so the backup still succeeds with status 0, whatever
        // the options say about reporting.
        EXPECT_EQ(r.code, 0) << r.err;
        const size_t summary = r.err.find(" replies were lost and asked again\n");
        EXPECT_EQ(summary != std::string::npos, c.summary) << r.err;
        EXPECT_EQ(r.err.find(diagnostic) != std::string::npos, c.diagnostics) << r.err;
        if (!c.diagnostics) {
            // Either nothing was printed, and no line end is found, or the first line end is also
            // the last character. For "ab\n" the search gives 2, which is the size 3 less 1; a
            // second line would put the first line end earlier.
            EXPECT_EQ(r.err.find('\n'), r.err.empty() ? std::string::npos : r.err.size() - 1)
                << "one line at most\n"
                << r.err;
        }
        if (c.summary) {
            // The program name must stand at the very start of the summary's line. That start is
            // one past the last line end before it. When there is none, rfind returns npos, and
            // adding 1 wraps round to 0, the start of the text.
            EXPECT_EQ(r.err.rfind("ovqctl: ", summary), r.err.rfind('\n', summary) + 1) << r.err;
        }
    }
    // The last row ran with --quiet, so the trace keeps the diagnostics even when standard error
    // shows none.
    EXPECT_NE(read_all(trace).find(" # diagnostic: " + diagnostic), std::string::npos);
}

// The bash completion offers subcommands, their options and the COM names
// that `ovqctl ports` lists.
TEST_F(ovqctl_test, bash_completion)
{
    start(sim_a, dir + "/state_a");
    // Does by hand what bash does on a Tab key: offer puts the words into COMP_WORDS, points
    // COMP_CWORD at the last one, calls the completion function and prints COMPREPLY on one line.
    // For "ovqctl ba" there are two words, so the index is 1. The parts are joined by &&, so a
    // script that fails to load ends the run with an error.
    const std::string script = std::string("cd '") + dir + "' && source '" OVQCTL_COMPLETION
                               "' && offer() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _ovqctl; "
                               "echo \"${COMPREPLY[*]}\"; } && "
                               "offer '" OVQCTL_PATH "' ba && "
                               "offer '" OVQCTL_PATH "' --trace t.trace re && "
                               "offer '" OVQCTL_PATH "' restore --no && "
                               "offer '" OVQCTL_PATH "' diff --port C && "
                               "offer '" OVQCTL_PATH "' help d && "
                               "offer '" OVQCTL_PATH "' restore --active ''";
    const std::string out_path = dir + "/completion.out", err_path = dir + "/completion.err";
    const pid_t pid = start_tool({"bash", "-c", script}, dir + "/data", out_path, err_path);
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_all(err_path);
    // One line for each offer, in order. The second shows that --trace and its file name are
    // passed over when the subcommand is looked for, and the fourth needs the simulator started
    // above to be listed as COM1.
    EXPECT_EQ(read_all(out_path),
              "backup\n"
              "restore\n"
              "--no-backup --no-verify\n"
              "COM1\n"
              "dump diff\n"
              "0 1 2 3 4 5 6 7 8 9\n");
}

// Progress goes to standard error while it is a terminal, one line
// rewritten in place and cleared at the end; never into a file.
TEST_F(ovqctl_test, progress_only_on_a_terminal)
{
    start(sim_a, dir + "/state_a");
    const run_result to_file = run({"backup", "--port", sim_a.port_path(), dir + "/first"});
    EXPECT_EQ(to_file.code, 0);
    EXPECT_EQ(to_file.err, "");

    int master = -1, terminal = -1;
    char name[128];
    ASSERT_EQ(openpty(&master, &terminal, name, nullptr, nullptr), 0);
    // The name of the terminal is given as the path for standard error, while standard output goes
    // to a file, so what is read from the master is the progress and messages alone.
    const pid_t pid = start_tool({OVQCTL_PATH, "backup", "--port", sim_a.port_path(), dir + "/second"}, dir + "/data",
                                 dir + "/stdout", name);
    ASSERT_GT(pid, 0);
    // The test's own copy has to be closed: while any end of the terminal is open, the read loop
    // below would go on waiting after the tool has ended.
    close(terminal);
    std::string seen;
    int status = 0;
    // The output is drained before waiting for the child. In the other order the terminal's buffer
    // could fill up, and the tool would block on writing while the test waits for it to end.
    for (;;) {
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);   // ends with EIO once the child is gone
        if (n <= 0) break;
        seen.append(buffer, static_cast<size_t>(n));
    }
    waitpid(pid, &status, 0);
    close(master);
    EXPECT_EQ(WEXITSTATUS(status), 0) << seen;
    // Each update goes back to the start of the line and erases it before writing. The counter
    // gives the values already read: 0 of 860 at the start, and 859 while the last one is still to
    // come.
    EXPECT_NE(seen.find("\r\033[Kovqctl: reading preset 1/10, 0/860 values"), std::string::npos) << seen.substr(0, 200);
    EXPECT_NE(seen.find("\r\033[Kovqctl: reading preset 10/10, 859/860 values"), std::string::npos);
    // The erasing sequence is four characters long: carriage return, escape, bracket and K. With
    // nothing after it, the terminal is left with an empty line.
    EXPECT_EQ(seen.substr(seen.size() - 4), "\r\033[K") << "the line is cleared at the end";
    EXPECT_EQ(read_all(dir + "/second.oVq"), read_all(dir + "/first.oVq"));
}

// One value of a file, read and changed by the settings rules; the file is
// saved again with its checksum, or left as it was when a value is refused.
TEST_F(ovqctl_test, get_and_set_values)
{
    const std::string file = dir + "/set.oVq";
    write_all(file, hand_made({}));
    // The string is split before "e" for the same reason as in the diff test: the letter would
    // otherwise be read as part of the escape. Values are given and printed as UTF-8, so get
    // returns the same bytes that set was given.
    const run_result set = run({"set", file, "3:rec_mic_level=40", "7:mic_label=Gr\xC3\xBC\xC3\x9F" "e"});
    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(run({"check", file}).code, 0) << "sealed with its checksum";
    EXPECT_EQ(run({"get", file, "3:rec_mic_level"}).out, "40\n");
    EXPECT_EQ(run({"get", file, "7:mic_label"}).out, "Gr\xC3\xBC\xC3\x9F" "e\n");
    EXPECT_EQ(run({"get", "--json", file, "3:rec_mic_level"}).out,
              "{\"preset\":3,\"name\":\"rec_mic_level\",\"value\":\"40\"}\n");
    EXPECT_EQ(run({"get", "-", "3:rec_mic_level"}, {}, file).out, "40\n");

    // Taken after the accepted changes, so each refused command below has to leave exactly these
    // bytes, checksum included.
    const std::string before = read_all(file);
    // Each row breaks one rule. A value that would be repaired on loading is refused here instead:
    // 999 is not quietly turned into 25. Presets end at 9, so 12 is out of range. The bytes E2 82
    // AC are the euro sign, which the device's character set lacks, and 60 letters are one more
    // than the 59 allowed.
    struct {
        std::string assignment;
        std::string reason;
    } refused[] = {
        {"3:rec_mic_level=999", "not a valid value (the settings rules would make it \"25\")"},
        {"3:no_such_thing=1", "no setting named \"no_such_thing\""},
        {"12:rec_mic_level=30", "not PRESET:NAME with a preset from 0 to 9"},
        {"3:rec_mic_level", "not PRESET:NAME=VALUE"},
        {"3:mic_label=\xE2\x82\xAC", "holds a character the device does not have"},
        {"3:mic_label=" + std::string(60, 'x'), "longer than 59 characters"},
    };
    for (const auto& c : refused) {
        // A valid change beside it is not saved either.
        const run_result r = run({"set", file, "4:rec_mic_level=30", c.assignment});
        EXPECT_EQ(r.code, 2) << c.assignment;
        EXPECT_NE(r.err.find("ovqctl: " + c.assignment + ": " + c.reason + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(read_all(file), before) << c.assignment;
    }
    EXPECT_EQ(run({"get", file, "3:nothing"}).err, "ovqctl: 3:nothing: no setting named \"nothing\"\n");
    // The link gives the device a name that looks like an ordinary settings file, so the tool has
    // to look at what the name leads to and not at the name itself.
    ASSERT_EQ(symlink("/dev/null", (dir + "/null.oVq").c_str()), 0);
    EXPECT_EQ(run({"set", dir + "/null.oVq", "3:rec_mic_level=30"}).err,
              "ovqctl: " + dir + "/null.oVq: is a device, not a regular file\n");
}

TEST_F(ovqctl_test, info)
{
    const std::string state = dir + "/state_a";
    start(sim_a, state);
    // The line end belongs to the file and not to the number: the JSON check below expects the
    // closing quote right after "SN-4711".
    write_all(state + "/dorvax/serialnumber", "SN-4711\n");
    write_all(state + "/tmp/power_accu", "89");
    const run_result text = run({"info", "--port", sim_a.port_path()});
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("serial number: SN-4711\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("internal battery (%): 89\n"), std::string::npos);
    EXPECT_NE(text.out.find("active preset: "), std::string::npos);
    const run_result json = run({"info", "--json", "--port", sim_a.port_path()});
    EXPECT_EQ(json.code, 0);
    // With a start position of 0, rfind tries no place but the beginning, so this checks that the
    // output starts with the text. The fields that follow depend on the simulator and are checked
    // one by one.
    EXPECT_EQ(json.out.rfind("{\"port\":\"" + sim_a.port_path() + "\",\"serial_number\":\"SN-4711\",", 0), 0u)
        << json.out;
    // The battery level is a string in the JSON, while the hardware type on the next check is a
    // number; a script that reads them depends on these types.
    EXPECT_NE(json.out.find(",\"internal_battery\":\"89\","), std::string::npos);
    EXPECT_NE(json.out.find(",\"hardware_type\":2,\"active_preset\":"), std::string::npos);
    // With its only device gone, the command without --port falls back to COM1 and has to point to
    // the command that lists the ports.
    sim_a.stop();
    EXPECT_EQ(run({"info"}).err, "ovqctl: COM1: no device found (ovqctl ports lists none)\n");
}

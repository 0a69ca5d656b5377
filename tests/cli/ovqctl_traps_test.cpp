// ovqctl given paths and files that are traps: it writes only in place of a
// regular file, reads every input bounded, says which file and why, and
// checks all that before it reads or writes the device.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ovqctl_fixture.h"

namespace {

// A run that would wait forever ends here instead (and its code is then 124).
const std::vector<std::string> WATCHDOG = {"timeout", "60"};

mode_t kind_of(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

}   // namespace

class ovqctl_traps_test : public ovqctl_test {
protected:
    // Things that stand where a file is expected, each named NAME.oVq in the
    // test folder, with the reason the tool gives for it.
    struct trap {
        std::string path;
        std::string reason;
    };
    std::vector<trap> make_traps()
    {
        const std::string t = dir + "/traps";
        EXPECT_EQ(mkdir(t.c_str(), 0700), 0);
        EXPECT_EQ(mkfifo((t + "/fifo.oVq").c_str(), 0600), 0);   // no writer, no reader
        // A device node of the test's own (the null device), so that nothing
        // outside the test folder is at stake.
        EXPECT_EQ(mknod((t + "/device.oVq").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
        EXPECT_EQ(symlink("device.oVq", (t + "/to-device.oVq").c_str()), 0);
        EXPECT_EQ(symlink("fifo.oVq", (t + "/to-fifo.oVq").c_str()), 0);
        EXPECT_EQ(symlink("nothing-here", (t + "/dangling.oVq").c_str()), 0);
        EXPECT_EQ(symlink("loop.oVq", (t + "/loop.oVq").c_str()), 0);
        EXPECT_EQ(mkdir((t + "/folder.oVq").c_str(), 0700), 0);
        return {
            {t + "/fifo.oVq", "is a FIFO, not a regular file"},
            {t + "/device.oVq", "is a device, not a regular file"},
            {t + "/to-device.oVq", "is a device, not a regular file"},
            {t + "/to-fifo.oVq", "is a FIFO, not a regular file"},
            {t + "/dangling.oVq", "is a link to nothing"},
            {t + "/loop.oVq", "is a link loop"},
            {t + "/folder.oVq", "is a folder, not a regular file"},
        };
    }
};

// check, dump, diff and restore read a settings file; restore reads a
// password file. None of them waits, reads without end or reads a device.
TEST_F(ovqctl_traps_test, inputs_that_are_no_files_are_refused_at_once)
{
    std::vector<trap> traps = make_traps();
    // A token line followed by NUL bytes far beyond any settings file.
    const std::string huge = dir + "/huge.oVq";
    write_all(huge, "security_token=0\n");
    ASSERT_EQ(truncate(huge.c_str(), 64 << 20), 0);
    traps.push_back({huge, "is larger than any settings file (more than 1 MiB)"});
    const std::string clean = dir + "/clean.oVq";
    write_all(clean, hand_made({}));
    write_secret(dir + "/password", "s3cret pass\n");

    for (const trap& t : traps) {
        const std::vector<std::vector<std::string>> commands = {
            {"check", t.path},
            {"dump", t.path},
            {"diff", clean, t.path},
            {"restore", "--user", "boss", "--password-file", dir + "/password", t.path},
        };
        for (const auto& args : commands) {
            const run_result r = run(args, WATCHDOG);
            EXPECT_EQ(r.code, 2) << args[0] << " " << t.path << "\n" << r.err;
            EXPECT_EQ(r.out, "") << args[0] << " " << t.path;
            EXPECT_NE(r.err.find("ovqctl: " + t.path + ": " + t.reason + "\n"), std::string::npos)
                << args[0] << "\n"
                << r.err;
        }
    }

    // Password files: the same traps, and files that hold no one password.
    std::vector<trap> passwords(traps.begin(), traps.end() - 1);
    write_secret(dir + "/two-lines", "s3cret pass\nsecond line\n");
    write_secret(dir + "/long-line", std::string(5000, 'x'));
    write_all(dir + "/readable", "s3cret pass\n");
    ASSERT_EQ(chmod((dir + "/readable").c_str(), 0644), 0);
    passwords.push_back({dir + "/two-lines", "holds more than one line"});
    passwords.push_back({dir + "/long-line", "is longer than one line of a password"});
    passwords.push_back({dir + "/readable", "may be read or written by others"});
    passwords.push_back({"/dev/zero", "is a device, not a regular file"});
    for (const trap& t : passwords) {
        const run_result r = run({"restore", "--user", "boss", "--password-file", t.path, clean}, WATCHDOG);
        EXPECT_EQ(r.code, 2) << t.path << "\n" << r.err;
        EXPECT_NE(r.err.find("ovqctl: " + t.path + ": " + t.reason), std::string::npos) << r.err;
    }
    // Standard input is bounded too.
    const run_result zeros = run({"restore", "--user", "boss", "--password-file", "-", clean}, WATCHDOG, "/dev/zero");
    EXPECT_EQ(zeros.code, 2);
    EXPECT_NE(zeros.err.find("ovqctl: the password from standard input: is longer than one line of a password"),
              std::string::npos)
        << zeros.err;
    const run_result endless = run({"check", "-"}, WATCHDOG, "/dev/zero");
    EXPECT_EQ(endless.code, 2);
    EXPECT_EQ(endless.err, "ovqctl: standard input: is larger than any settings file (more than 1 MiB)\n");
}

// The target of a backup is checked before the device is read; what is
// there stays what it was.
TEST_F(ovqctl_traps_test, a_backup_writes_only_in_place_of_a_regular_file)
{
    std::vector<trap> traps = make_traps();
    traps.push_back({dir + "/no-such-folder/x.oVq", "its folder " + dir + "/no-such-folder: No such file or directory"});
    write_all(dir + "/plain", "");
    traps.push_back({dir + "/plain/x.oVq", "Not a directory"});
    const std::string state = dir + "/state_a";
    start(sim_a, state);
    const size_t device_trace_size = read_all(state + ".trace").size();

    for (const trap& t : traps) {
        const mode_t kind = kind_of(t.path);
        const run_result r = run({"backup", "--port", sim_a.port_path(), t.path}, WATCHDOG);
        EXPECT_EQ(r.code, 2) << t.path << "\n" << r.err;
        EXPECT_EQ(r.err, "ovqctl: " + t.path + ": " + t.reason + "; the device was not read\n") << t.path;
        EXPECT_EQ(kind_of(t.path), kind) << t.path << " is left as it was";
    }
    EXPECT_FALSE(std::ifstream(dir + "/traps/nothing-here").good()) << "a dangling link makes no file";
    EXPECT_EQ(read_all(state + ".trace").size(), device_trace_size) << "the device was not asked anything";

    // A link to a regular file: the file it names is replaced, the link stays.
    write_all(dir + "/real.oVq", "earlier\n");
    ASSERT_EQ(symlink("real.oVq", (dir + "/link.oVq").c_str()), 0);
    const run_result linked = run({"backup", "--port", sim_a.port_path(), dir + "/link.oVq"});
    EXPECT_EQ(linked.code, 0) << linked.err;
    EXPECT_EQ(kind_of(dir + "/link.oVq"), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(run({"check", dir + "/real.oVq"}).code, 0);
}

// A folder the account may not write is refused before the device is read
// (as an unprivileged account, since root writes anywhere).
TEST_F(ovqctl_traps_test, a_backup_into_a_read_only_folder_is_refused_first)
{
    const std::string folder = dir + "/read-only";
    ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0711), 0);
    const run_result r = run({"backup", "--port", "/dev/null", folder + "/x"},
                             {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "ovqctl: " + folder + "/x.oVq: its folder " + folder +
                         ": Permission denied; the device was not read\n");
}

// A disk that fills while the file is written (a file size limit stands in
// for it): the error names the file and the system's reason, the earlier
// file stays, no temporary file is left.
TEST_F(ovqctl_traps_test, a_full_disk_is_named_and_leaves_the_earlier_file)
{
    const std::string state = dir + "/state_a";
    start(sim_a, state);
    const std::string out = dir + "/out";
    ASSERT_EQ(mkdir(out.c_str(), 0700), 0);
    write_all(out + "/full.oVq", "earlier\n");
    const run_result r = run({"backup", "--port", sim_a.port_path(), out + "/full.oVq"}, {"prlimit", "--fsize=8192"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("ovqctl: " + out + "/full.oVq: could not save the settings file: File too large\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_all(out + "/full.oVq"), "earlier\n");
    EXPECT_EQ(folder_entries(out), std::vector<std::string>{"full.oVq"});
}

// --trace appends only to a regular file, and a trace that could not be
// written is an error at the end of the run.
TEST_F(ovqctl_traps_test, a_trace_is_a_regular_file_that_is_written_whole)
{
    std::vector<trap> traps = make_traps();
    traps.push_back({"/dev/full", "is a device, not a regular file"});
    write_all(dir + "/clean.oVq", hand_made({}));
    for (const trap& t : traps) {
        if (t.path.find("/loop.oVq") != std::string::npos) continue;   // refused as the others are; kept short
        const mode_t kind = kind_of(t.path);
        const run_result r = run({"--trace", t.path, "check", dir + "/clean.oVq"}, WATCHDOG);
        EXPECT_EQ(r.code, 2) << t.path;
        EXPECT_EQ(r.err, "ovqctl: cannot open the trace " + t.path + ": " + t.reason + "\n") << t.path;
        EXPECT_EQ(kind_of(t.path), kind) << t.path;
    }
    EXPECT_FALSE(std::ifstream(dir + "/traps/nothing-here").good()) << "a dangling link makes no file";

    const std::string state = dir + "/state_a";
    start(sim_a, state);
    const std::string trace = dir + "/limited.trace";
    const run_result r = run({"--trace", trace, "diff", "--port", sim_a.port_path(), "--device", dir + "/clean.oVq"},
                             {"prlimit", "--fsize=8192"});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("ovqctl: the trace " + trace + " could not be written: File too large\n"), std::string::npos)
        << r.err;
}

// A file that supplies no values (a token line over NUL bytes: its checksum
// holds) would wipe the device to factory values: refused unless --force,
// with the load's report, before anything is sent. A file of an older
// program that lacks a setting restores as any other.
TEST_F(ovqctl_traps_test, a_restore_refuses_a_file_that_is_mostly_repaired)
{
    char hash[SETTINGS_FILE_HASH_SIZE];
    get_hash("", hash);
    write_all(dir + "/empty.oVq", std::string("security_token=") + hash + "\n" + std::string(4096, '\0'));
    std::string older = hand_made({});
    {
        std::string body = older.substr(older.find('\n') + 1), kept;
        size_t at = 0;
        while (at < body.size()) {
            const size_t end = body.find('\n', at) + 1;
            const std::string line = body.substr(at, end - at);
            if (line.find(":rec_break_mode=") == std::string::npos) kept += line;
            at = end;
        }
        get_hash(kept.c_str(), hash);
        older = std::string("security_token=") + hash + "\n" + kept;
    }
    write_all(dir + "/older.oVq", older);
    write_secret(dir + "/password", "s3cret pass\n");
    const std::string state = dir + "/state_a";
    start(sim_a, state);
    write_all(state + "/dorvax/settings/3/rec_mic_level", "33");

    struct {
        const char* what;
        std::vector<std::string> args;
        int code;
        bool written;
    } cases[] = {
        {"empty", {dir + "/empty.oVq"}, 2, false},
        {"empty, forced", {"--force", dir + "/empty.oVq"}, 1, true},
        {"older", {dir + "/older.oVq"}, 1, true},
    };
    for (const auto& c : cases) {
        write_all(state + "/dorvax/settings/3/rec_mic_level", "33");
        const size_t trace_size = read_all(state + ".trace").size();
        std::vector<std::string> args = {"restore", "--no-backup", "--port", sim_a.port_path(),
                                         "--user", "boss", "--password-file", dir + "/password"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const run_result r = run(args);
        EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err;
        const std::string device_said = read_all(state + ".trace").substr(trace_size);
        EXPECT_EQ(device_said.find(" in code=0 ") != std::string::npos, c.written) << c.what;
        EXPECT_EQ(read_all(state + "/dorvax/settings/3/rec_mic_level"), c.written ? "25" : "33") << c.what;
        if (!c.written) {
            EXPECT_NE(r.err.find("    parameter: \"rec_mic_level\" preset: #3 -missing- new value: \"25\"\n"),
                      std::string::npos)
                << "the load's report is shown";
            EXPECT_NE(r.err.find("ovqctl: " + dir + "/empty.oVq: the load replaced or filled 860 of 860 values"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(device_said, "") << "not even a login";
        }
    }
}

// A device that goes while the login is answered is a lost link, not a
// refused password.
TEST_F(ovqctl_traps_test, a_device_lost_during_the_login_is_named)
{
    // The handshake is answered, the login pulls the cable.
    start(sim_a, dir + "/state_a", "die-after=2");
    write_secret(dir + "/password", "s3cret pass\n");
    write_all(dir + "/clean.oVq", hand_made({}));
    const run_result r =
        run({"restore", "--no-backup", "--user", "boss", "--password-file", dir + "/password", dir + "/clean.oVq"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("ovqctl: COM1: connection to the device lost during the login\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Wrong username or password!"), std::string::npos) << r.err;
    EXPECT_NE(read_all(dir + "/state_a.trace").find(" in code=12 "), std::string::npos) << "the login was asked";
}

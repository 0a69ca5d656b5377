// Every transfer against every fault of the line: the real simulator with its
// --fault option on a real pty, the core in this process and ovqctl as a
// child. Whatever the fault, an operation ends (a watchdog ends the test
// otherwise), never claims a success it did not have, never leaves a partial
// or damaged settings file, and names every value that did not arrive.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "file_text.h"
#include "serial-link/comport.h"
#include "serial-link/device_accounts.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "settings/dorvax_settings.h"
#include "settings/preset_transfer.h"
#include "settings/report_presenter.h"
#include "settings/settings_compare.h"
#include "settings/settings_file.h"
#include "settings/validation.h"
#include "simulator_process.h"
#include "tool_process.h"
#include "trace_text.h"

namespace {

// What ovqctl says when a write of a restore went unanswered.
const char kTransferFailed[] = "An error occurred while transferring settings to the device.";

// The faults. kill_hard: the simulator gets SIGKILL in the middle of the
// operation; gone: no operation can succeed under it.
struct fault_case {
    const char* label;
    const char* faults;   // "die-after" is completed with the operation's middle
    int seed;
    bool kill_hard;
    bool gone;
};

const fault_case FAULTS[] = {
    {"drop_1_percent", "drop=0.01", 3, false, false},
    {"drop_10_percent", "drop=0.1", 1, false, false},
    {"corrupt", "corrupt=0.02", 3, false, false},
    {"fragment", "fragment=64", 1, false, false},
    {"stall", "stall=300", 1, false, true},   // longer than the 0.2 s of silence that ends a receive
    {"resend", "resend=3", 1, false, false},
    {"die_after_middle", "die-after", 1, false, true},
    {"silent", "silent", 1, false, true},
    {"sigkill_middle", "", 1, true, true},
};

enum operation { FULL_READ, FULL_SEND, SINGLE_SEND, LOGIN, OVQCTL_BACKUP, OVQCTL_RESTORE };

struct operation_case {
    const char* label;
    operation op;
    int middle;   // answered requests after which the device goes (handshake included)
};

const operation_case OPERATIONS[] = {
    {"full_read", FULL_READ, 400}, {"full_send", FULL_SEND, 400},         {"single_preset_send", SINGLE_SEND, 60},
    {"login", LOGIN, 2},           {"ovqctl_backup", OVQCTL_BACKUP, 400}, {"ovqctl_restore", OVQCTL_RESTORE, 400},
};

// How long an operation may take before the watchdog ends the test: far
// beyond the dead-device bound (a gone device costs about 3 s), far below
// what asking every value of a gone device would cost (860 x 2 s).
const int GONE_LIMIT_SECONDS = 60;
const int LOSSY_LIMIT_SECONDS = 540;

const int SEND_LEVEL = AUTH_LEVEL_SUPERADMINISTRATOR;   // the account of the tests
const char ACCOUNT_LINE[] = "boss 3 s3cret pass\n";
const wchar_t USER[] = L"boss";
const char PASSWORD[] = "s3cret pass";

// A valid value of a setting that differs from its default; tag tells the
// device's values ('d') from those sent to it ('r'). An all-presets setting
// has one value for every preset.
std::string changed_value(int s, int p, char tag)
{
    const T_SETTING_TYPES& e = settings_mapping[s];
    const std::string def = backup_settings[s];
    // The recording format decides the choices of rate and bitrate: these
    // three keep their defaults, so that every value validates as itself.
    if (s == rec_file_format || s == rec_sample_rate || s == rec_bitrate) return def;
    if (e.all_presets) p = 0;
    switch (e.type) {
    case SETTING_TYPE_BOOL: return def == "1" ? "0" : "1";
    case SETTING_TYPE_NUMBER: {
        const long long low = e.range.minimum, high = e.range.maximum;
        const long long pick = std::to_string(low) != def ? low : high;
        return std::to_string(pick);
    }
    case SETTING_TYPE_CHOICE:
        for (int i = 0; i < e.choices.count; ++i)
            if (def != e.choices.text[i]) return e.choices.text[i];
        return def;
    default: {
        std::string v = std::string(1, tag) + std::to_string(p) + "_" + setting_name(s);
        return v.substr(0, SETTING_VALUE_SIZE - 1);
    }
    }
}

std::string trimmed(std::string v)
{
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
}

std::string checked_file(const std::string& content)
{
    char hash[SETTINGS_FILE_HASH_SIZE];
    get_hash(content.c_str(), hash);
    char token[SETTINGS_FILE_BUILT_LINE_SIZE];
    build_token_line(token, SECURITY_TOKEN_KEY, hash);
    return token + content;
}

// Ends the test when an operation runs past its limit: runs on_expiry (which
// kills the children or the whole process).
class watchdog {
public:
    watchdog(int seconds, std::function<void()> on_expiry) : on_expiry_(std::move(on_expiry))
    {
        thread_ = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!done_cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                fired_ = true;
                on_expiry_();
            }
        });
    }
    ~watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_all();
        thread_.join();
    }
    bool fired() const { return fired_; }

private:
    std::function<void()> on_expiry_;
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// Sends SIGKILL to the simulator once its trace shows `middle` requests.
class killer {
public:
    killer(pid_t pid, std::string trace, int middle)
    {
        thread_ = std::thread([this, pid, trace, middle] {
            while (!stop_) {
                int requests = 0;
                for (const std::string& entry : trace_entries(read_all(trace))) requests += entry.rfind("in ", 0) == 0;
                if (requests >= middle) {
                    kill(pid, SIGKILL);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~killer()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct quiet_presenter : report_presenter {
    void show_report(const std::wstring&, const std::wstring&) override {}
    void show_design_error(const std::wstring&) override {}
};

struct counting_observer : transfer_observer {
    void transfer_failed() override { ++failures; }
    int failures = 0;
};

struct child_result {
    int code = -1;
    bool signalled = false;
    std::string out;
    std::string err;
};

class fault_matrix : public ::testing::TestWithParam<std::tuple<fault_case, operation_case>> {
protected:
    void SetUp() override
    {
        fault = std::get<0>(GetParam());
        op = std::get<1>(GetParam());
        dir = make_temp_dir("ovq-faults");
        ASSERT_FALSE(dir.empty());
        state = dir + "/state";
        init_settings_mapping();
        for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);
        set_report_presenter(&presenter);
    }
    void TearDown() override
    {
        set_report_presenter(nullptr);
        close_port();
        auth_level = AUTH_LEVEL_NO_LINK;
        sim.stop();
        remove_tree(dir);
    }

    int limit_seconds() const { return fault.gone ? GONE_LIMIT_SECONDS : LOSSY_LIMIT_SECONDS; }

    void start_simulator()
    {
        write_all(dir + "/accounts", ACCOUNT_LINE);
        simulator_options options;
        options.state_dir = state;
        options.port_dir = dir + "/ports";
        options.accounts_file = dir + "/accounts";
        options.trace_file = dir + "/trace";
        options.seed = fault.seed;
        options.faults = fault.faults;
        if (options.faults == "die-after") options.faults += "=" + std::to_string(op.middle);
        ASSERT_TRUE(sim.start(options));
    }

    std::string device_file(int p, int s) const
    {
        return state + "/dorvax/settings/" + std::to_string(p) + "/" + setting_name(s);
    }
    std::string device_value(int p, int s) const { return trimmed(read_all(device_file(p, s))); }

    // The device holds a changed value in every setting of every preset.
    void change_device_values()
    {
        for (int p = 0; p < NUM_PRESETS; ++p)
            for (int s = 0; s < NUM_SETTINGS; ++s) write_all(device_file(p, s), changed_value(s, p, 'd'));
    }
    // The current values: what a send sends.
    static void set_values_to_send()
    {
        for (int p = 0; p < NUM_PRESETS; ++p)
            for (int s = 0; s < NUM_SETTINGS; ++s) copy_value(current_settings[s][p], changed_value(s, p, 'r').c_str());
    }

    // The link as a program opens it: the handshake, on a lossy line again
    // when it failed (as a user presses Connect again). The operation runs
    // whatever came of it.
    void connect_in_process()
    {
        ASSERT_GE(open_port_at(sim.port_path()), 0);
        for (int i = 0; i < (fault.gone ? 1 : 3); ++i) {
            comport_lock lock;
            if (establish_link()) break;
        }
    }

    // The core's operation in this process, under the watchdog (which can
    // only end the process: the operation cannot be interrupted).
    void run_in_process(const std::function<void()>& operation)
    {
        const pid_t simulator = sim.pid();
        const std::string label = std::string(fault.label) + " / " + op.label;
        watchdog guard(limit_seconds(), [simulator, label] {
            std::fprintf(stderr, "watchdog: %s still running; the test is ended\n", label.c_str());
            kill(simulator, SIGKILL);
            std::_Exit(3);
        });
        if (fault.kill_hard && op.op == LOGIN) {
            kill(sim.pid(), SIGKILL);   // gone before the login, after the handshake
            operation();
        } else if (fault.kill_hard) {
            killer k(sim.pid(), dir + "/trace", op.middle);
            operation();
        } else {
            operation();
        }
    }

    // ovqctl as a child, killed by the watchdog when it runs past the limit.
    child_result run_ovqctl(const std::vector<std::string>& args)
    {
        const std::string err_path = dir + "/ovqctl-stderr", out_path = dir + "/ovqctl-stdout";
        std::vector<std::string> argv = {OVQCTL_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t pid = start_tool(argv, dir + "/data", out_path, err_path);
        child_result result;
        EXPECT_GT(pid, 0);
        if (pid <= 0) return result;

        int status = 0;
        {
            watchdog guard(limit_seconds(), [pid] { kill(pid, SIGKILL); });
            std::unique_ptr<killer> k;
            if (fault.kill_hard) k.reset(new killer(sim.pid(), dir + "/trace", op.middle));
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            EXPECT_FALSE(guard.fired()) << "ovqctl ran past " << limit_seconds() << " s";
        }
        result.signalled = WIFSIGNALED(status);
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.err = read_all(err_path);
        result.out = read_all(out_path);
        return result;
    }

    // After a send that sent presets from first on and stopped at progress
    // (failed_preset -1: it did not stop): every value the send claims
    // written is on the device, every one it claims not written is as the
    // factory left it. single: the single-preset send of one preset.
    void expect_device_after_send(const send_progress& progress, int first, int last, bool single)
    {
        for (int p = 0; p < NUM_PRESETS; ++p) {
            for (int s = 0; s < NUM_SETTINGS; ++s) {
                const bool everywhere = single && settings_mapping[s].all_presets;
                const int from = everywhere ? last : p;   // the preset whose value goes into folder p
                if (!(from >= first && from <= last)) {
                    EXPECT_EQ(device_value(p, s), backup_settings[s]) << p << ":" << setting_name(s) << " not sent";
                    continue;
                }
                const bool writable = settings_mapping[s].write_level >= SEND_LEVEL;
                const std::string sent = writable ? changed_value(s, from, 'r') : backup_settings[s];
                const int failed = progress.failed_preset;
                bool written = true, unknown = false;
                if (failed >= 0) {
                    if (from > failed) written = false;
                    if (from == failed && s > progress.failed_setting) written = false;
                    if (from == failed && s == progress.failed_setting) unknown = true;
                }
                const std::string now = device_value(p, s);
                if (unknown) {
                    // The write in flight: taken or not taken, whole, even when
                    // the device was killed in the middle of writing the file.
                    EXPECT_TRUE(now == sent || now == backup_settings[s])
                        << p << ":" << setting_name(s) << " holds \"" << now << "\"";
                } else {
                    EXPECT_EQ(now, written ? sent : std::string(backup_settings[s]))
                        << p << ":" << setting_name(s) << (written ? " claimed written" : " claimed not written");
                }
            }
        }
    }

    fault_case fault;
    operation_case op;
    std::string dir, state;
    simulator_process sim;
    quiet_presenter presenter;
};

// The first line in which two texts differ, both ways.
std::string first_difference(const std::string& got, const std::string& wanted)
{
    std::istringstream a(got), b(wanted);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool more_a = static_cast<bool>(std::getline(a, x)), more_b = static_cast<bool>(std::getline(b, y));
        if (!more_a && !more_b) return "";
        if (!more_a || !more_b || x != y)
            return "line " + std::to_string(line) + ": \"" + (more_a ? x : "(end)") + "\" instead of \"" +
                   (more_b ? y : "(end)") + "\"\n";
    }
}

std::string report_line_start(int p, int s)
{
    return std::string("    parameter: \"") + setting_name(s) + "\" preset: #" + std::to_string(p) + " -missing-";
}

void PrintTo(const fault_case& f, std::ostream* os)
{
    *os << f.label;
}
void PrintTo(const operation_case& o, std::ostream* os)
{
    *os << o.label;
}

}   // namespace

TEST_P(fault_matrix, ends_reports_and_never_claims_too_much)
{
    start_simulator();
    switch (op.op) {
    case FULL_READ: {
        change_device_values();
        connect_in_process();
        counting_observer observer;
        const std::unique_ptr<settings_snapshot> before(new settings_snapshot(take_settings_snapshot()));
        read_progress outcome;
        run_in_process([&observer, &outcome] { read_all_presets(observer, &outcome); });
        const std::vector<preset_setting> unread = device_read_unanswered();
        std::set<std::pair<int, int>> missing;
        for (const preset_setting& v : unread) missing.insert({v.preset, v.setting});
        if (fault.gone) {
            EXPECT_FALSE(unread.empty()) << "nothing can be read from a device that is gone";
        }
        const std::wstring report = wxStrErrList;
        for (const preset_setting& v : unread) {
            const std::string line = report_line_start(v.preset, v.setting);
            EXPECT_NE(report.find(std::wstring(line.begin(), line.end())), std::wstring::npos) << line;
        }
        if (!outcome.complete()) {
            // A read that did not end changed nothing.
            EXPECT_TRUE(outcome.link_dead);
            EXPECT_EQ(0, std::memcmp(current_settings, before->slots, sizeof before->slots))
                << "the current settings are those before the read";
            break;
        }
        for (int p = 0; p < NUM_PRESETS; ++p) {
            for (int s = 0; s < NUM_SETTINGS; ++s) {
                // An all-presets setting holds what the read of preset 9 gave.
                const int from = settings_mapping[s].all_presets ? NUM_PRESETS - 1 : p;
                if (missing.count({from, s})) continue;
                EXPECT_EQ(std::string(current_settings[s][p]), changed_value(s, p, 'd'))
                    << p << ":" << setting_name(s) << " counts as read";
            }
        }
        break;
    }
    case FULL_SEND:
    case SINGLE_SEND: {
        connect_in_process();
        set_values_to_send();
        auth_level = SEND_LEVEL;
        counting_observer observer;
        send_progress progress;
        bool sent = false;
        const bool single = op.op == SINGLE_SEND;
        const int edited = 5;
        run_in_process([&] {
            sent = single ? send_single_preset(edited, -1, observer, &progress)
                          : send_all_presets(-1, observer, &progress);
        });
        if (fault.gone) {
            EXPECT_FALSE(sent);
        }
        EXPECT_EQ(observer.failures, sent ? 0 : 1);
        EXPECT_EQ(sent, progress.failed_preset < 0);
        if (!sent) {
            EXPECT_GE(progress.failed_setting, 0);
            EXPECT_LT(progress.failed_setting, NUM_SETTINGS);
        }
        EXPECT_EQ(progress.first_preset, single ? edited : 0);
        close_port();
        sim.stop();   // its state is complete once it is gone
        if (single)
            expect_device_after_send(progress, edited, edited, true);
        else
            expect_device_after_send(progress, 0, NUM_PRESETS - 1, false);
        break;
    }
    case LOGIN: {
        connect_in_process();
        login_result wrong = LOGIN_OK, right = LOGIN_OK;
        int level = -1, wrong_level = -1;
        run_in_process([&] {
            std::wstring bad = L"not the password";
            wrong = account_login(USER, bad, &wrong_level);
            std::wstring good(PASSWORD, PASSWORD + sizeof PASSWORD - 1);
            right = account_login(USER, good, &level);
        });
        EXPECT_NE(wrong, LOGIN_OK) << "a wrong password never logs in";
        if (right == LOGIN_OK) {
            EXPECT_EQ(level, SEND_LEVEL);
        }
        if (fault.gone) {
            EXPECT_NE(right, LOGIN_OK);
        }
        break;
    }
    case OVQCTL_BACKUP: {
        change_device_values();
        for (int p = 0; p < NUM_PRESETS; ++p)
            for (int s = 0; s < NUM_SETTINGS; ++s) copy_value(current_settings[s][p], changed_value(s, p, 'd').c_str());
        const std::string expected = checked_file(build_settings_file_content());
        const std::string out_dir = dir + "/out";
        ASSERT_EQ(mkdir(out_dir.c_str(), 0700), 0);
        const std::string previous = "security_token=0\n";   // an earlier backup: loads, all defaults
        write_all(out_dir + "/backup.oVq", previous);

        const child_result r = run_ovqctl({"backup", "--port", sim.port_path(), out_dir + "/backup.oVq"});
        ASSERT_FALSE(r.signalled) << r.err;
        EXPECT_EQ(folder_entries(out_dir), std::vector<std::string>{"backup.oVq"}) << "no other file is left";
        const std::string saved = read_all(out_dir + "/backup.oVq");
        if (fault.gone) {
            EXPECT_EQ(r.code, 2) << r.err;
        }
        if (r.code == 0 || r.code == 1) {
            EXPECT_TRUE(saved == expected) << "a backup that succeeds holds the device's values\n"
                                           << first_difference(saved, expected) << r.err;
        } else {
            EXPECT_EQ(r.code, 2) << r.err;
            EXPECT_EQ(saved, previous) << "a failed backup leaves the earlier one\n" << r.err;
            // When the device was reached, the values that did not come are named.
            const size_t at = r.err.find("ovqctl: could not read ");
            if (r.err.find("could not establish a link") == std::string::npos) {
                ASSERT_NE(at, std::string::npos) << r.err;
                const int count = std::atoi(r.err.c_str() + at + std::strlen("ovqctl: could not read "));
                EXPECT_GT(count, 0);
                std::istringstream lines(r.err.substr(r.err.find('\n', at) + 1));
                std::string line;
                int named = 0;
                for (int i = 0; i < count && std::getline(lines, line); ++i) {
                    const size_t colon = line.find(':');
                    ASSERT_NE(colon, std::string::npos) << line;
                    EXPECT_GE(line[0], '0');
                    EXPECT_LE(line[0], '9');
                    ++named;
                }
                EXPECT_EQ(named, count);
                EXPECT_NE(r.err.find("ovqctl: the backup was not saved; " + out_dir + "/backup.oVq is left as it was\n"),
                          std::string::npos)
                    << r.err;
            }
        }
        break;
    }
    case OVQCTL_RESTORE: {
        set_values_to_send();
        write_all(dir + "/restore.oVq", checked_file(build_settings_file_content()));
        write_all(dir + "/password", std::string(PASSWORD) + "\n");
        ASSERT_EQ(chmod((dir + "/password").c_str(), 0600), 0);
        // The write path alone: the backup before it and the read-back after
        // it are full reads, the rows above.
        const child_result r = run_ovqctl({"restore", "--no-backup", "--no-verify", "--port", sim.port_path(), "--user",
                                           "boss", "--password-file", dir + "/password", dir + "/restore.oVq"});
        ASSERT_FALSE(r.signalled) << r.err;
        sim.stop();
        if (fault.gone) {
            EXPECT_EQ(r.code, 2) << r.err;
        }
        send_progress progress;
        progress.first_preset = 0;
        int last = NUM_PRESETS - 1;
        if (r.code != 0) {
            ASSERT_EQ(r.code, 2) << r.err << r.out;
            const std::string part = "Preset written in part: ";
            const size_t at = r.err.find(part);
            if (at == std::string::npos) {
                // Refused before any write: nothing reached the device.
                EXPECT_EQ(r.err.find(kTransferFailed), std::string::npos) << r.err;
                last = -1;
            } else {
                EXPECT_NE(r.err.find(kTransferFailed), std::string::npos) << r.err;
                progress.failed_preset = std::atoi(r.err.c_str() + at + part.size());
                const size_t name_at = r.err.find("(settings before ", at) + std::strlen("(settings before ");
                const std::string name = r.err.substr(name_at, r.err.find(')', name_at) - name_at);
                for (int s = 0; s < NUM_SETTINGS; ++s)
                    if (name == setting_name(s)) progress.failed_setting = s;
                ASSERT_GE(progress.failed_setting, 0) << r.err;
                const int f = progress.failed_preset;
                std::string written, not_written;
                for (int p = 0; p < f; ++p) written += (written.empty() ? "" : " ") + std::to_string(p);
                for (int p = f + 1; p < NUM_PRESETS; ++p)
                    not_written += (not_written.empty() ? "" : " ") + std::to_string(p);
                if (f > 0) {
                    EXPECT_NE(r.err.find("Presets written completely: " + written + "\n"), std::string::npos);
                }
                if (f < NUM_PRESETS - 1) {
                    EXPECT_NE(r.err.find("Presets not written: " + not_written + "\n"), std::string::npos);
                }
            }
        }
        expect_device_after_send(progress, 0, last, false);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(lines, fault_matrix,
                         ::testing::Combine(::testing::ValuesIn(FAULTS), ::testing::ValuesIn(OPERATIONS)),
                         [](const ::testing::TestParamInfo<fault_matrix::ParamType>& info) {
                             return std::string(std::get<0>(info.param).label) + "__" + std::get<1>(info.param).label;
                         });

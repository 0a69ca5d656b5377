// ovq-simulator as a device: the real program, spoken to in records over
// its pseudo-terminal, with its state folder inspected from outside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "append_rules.h"
#include "client_files.h"
#include "file_text.h"
#include "port_descriptor.h"
#include "serial-link/protocol.h"
#include "serial-link/serial_port.h"
#include "serial-link/string_conversion.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"
#include "settings/dorvax_settings.h"
#include "simulator_process.h"

namespace fs = std::filesystem;

namespace {

const int kFailed = 3;   // the simulator's failure code

std::string trimmed(std::string text)
{
    while (!text.empty() && strchr(" \t\r\n", text.back())) text.pop_back();
    return text;
}

// Every entry below root with its kind and content: a folder, a file, a link.
std::map<std::string, std::string> snapshot(const std::string& root)
{
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = it->path().lexically_relative(root).string();
        if (it->is_symlink()) {
            out[rel] = "link " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            out[rel] = "folder";
        } else {
            out[rel] = "file " + read_all(it->path().string());
        }
    }
    return out;
}

// The entries that differ between two snapshots, for a readable failure.
std::string differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after)
{
    std::string out;
    for (const auto& entry : before) {
        auto it = after.find(entry.first);
        if (it == after.end())
            out += "removed " + entry.first + "\n";
        else if (it->second != entry.second)
            out += "changed " + entry.first + ": " + it->second + "\n";
    }
    for (const auto& entry : after) {
        if (!before.count(entry.first)) out += "added " + entry.first + ": " + entry.second + "\n";
    }
    return out;
}

bool wait_until(const std::function<bool()>& condition, int limit_ms = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool is_whole_number(const std::string& text)
{
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

// Whether text has the shape of pattern, where 'd' stands for any digit.
bool has_shape(const std::string& text, const std::string& pattern)
{
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (pattern[i] == 'd' ? !isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i]) return false;
    }
    return true;
}

std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

class Simulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = make_temp_dir("ovq-sim-state");
        scratch = make_temp_dir("ovq-sim-test");
        ASSERT_FALSE(state.empty());
        ASSERT_FALSE(scratch.empty());
        options.state_dir = state;
    }
    void TearDown() override
    {
        close_port();
        sim.stop();
        remove_tree(state);
        remove_tree(scratch);
    }
    void start()
    {
        ASSERT_TRUE(sim.start(options)) << "cannot start " << simulator_program_path();
        ASSERT_GE(open_port_at(sim.port_path()), 0) << sim.port_path();
    }
    void restart()
    {
        close_port();
        ASSERT_EQ(sim.stop(), 0);
        start();
    }
    // The client closes the port and opens it again.
    void restart_client()
    {
        close_port();
        ASSERT_GE(open_port_at(sim.port_path()), 0);
    }
    void with_accounts(const std::string& lines)
    {
        options.accounts_file = scratch + "/accounts";
        write_all(options.accounts_file, lines);
    }
    void with_trace() { options.trace_file = scratch + "/trace"; }
    std::string trace() { return read_all(options.trace_file); }

    // One request and the record that answers it (code CMD_NONE when none came).
    T_COMMAND ask(int code, const std::string& name, const std::string& text = "")
    {
        T_COMMAND request;
        make_text_record(&request, code, name.c_str(), text.c_str());
        return exchange(request);
    }
    T_COMMAND ask_value(int code, const std::string& name, int value)
    {
        T_COMMAND request;
        make_value_record(&request, code, name.c_str(), value);
        return exchange(request);
    }
    T_COMMAND exchange(const T_COMMAND& request)
    {
        T_COMMAND reply;
        memset(&reply, 0, sizeof reply);
        EXPECT_EQ(send_command(&request), 1);
        if (!recv_command_safe(&reply, request.name, 10)) reply.code = CMD_NONE;
        return reply;
    }
    // Code 2 and the text, or "<code N>".
    std::string read(const std::string& path)
    {
        T_COMMAND reply = ask(CMD_READ_FILE, path);
        if (reply.code != CMD_ACK || reply.is_text != 1) return "<code " + std::to_string(reply.code) + ">";
        return reply.payload;
    }
    int run(const std::string& line, const char* tag = "SYSTEMCALL") { return ask(CMD_RUN_COMMAND, tag, line).code; }
    // The code-19 lines of a file; *end_code: the code of the record that ended them.
    std::vector<std::string> lines(const std::string& path, int* end_code = nullptr)
    {
        T_COMMAND request;
        make_text_record(&request, CMD_READ_LINES, path.c_str(), "");
        EXPECT_EQ(send_command(&request), 1);
        std::vector<std::string> out;
        T_COMMAND reply;
        while (recv_command_safe(&reply, path.c_str(), 10)) {
            if (reply.code != CMD_READ_LINES) {
                if (end_code) *end_code = reply.code;
                return out;
            }
            out.push_back(reply.payload);
        }
        if (end_code) *end_code = CMD_NONE;
        return out;
    }
    std::string state_file(const std::string& rel) { return read_all(state + "/" + rel); }

    simulator_options options;
    simulator_process sim;
    std::string state;
    std::string scratch;
};

// ---------------------------------------------------------------- start

// The program itself, without the test support: its own temporary state and
// exactly one line on standard output.
TEST(SimulatorStart, PublishesItsPortAndCleansUpOnSigterm)
{
    std::string scratch = make_temp_dir("ovq-sim-start");
    std::string trace_file = scratch + "/trace";
    std::string port_dir = scratch + "/ports";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::string program = simulator_program_path();
        execl(program.c_str(), program.c_str(), "--port-dir", port_dir.c_str(), "--trace", trace_file.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* output = fdopen(out[0], "r");
    char line[512] = "";
    struct pollfd p = {out[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1);
    ASSERT_NE(fgets(line, sizeof line, output), nullptr);

    // The link is named after the process and points at a terminal.
    std::string link = port_dir + "/ovq-sim-" + std::to_string(pid);
    EXPECT_EQ(std::string(line), "port: " + link + "\n");
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(starts_with(fs::read_symlink(link).string(), "/dev/pts/"));

    // Without --state the device lives in a temporary folder of its own.
    std::string log = read_all(trace_file);
    const std::string marker = "# device started, state ";
    size_t at = log.find(marker);
    ASSERT_NE(at, std::string::npos) << log;
    at += marker.size();
    std::string temporary_state = log.substr(at, log.find(',', at) - at);
    EXPECT_TRUE(fs::exists(temporary_state + "/dorvax/settings/current_preset"));

    // A client may close and open the port again: it is the same device.
    for (int round = 0; round < 2; ++round) {
        ASSERT_GE(open_port_at(link), 0);
        EXPECT_EQ(establish_link(), 1);
        close_port();
    }

    kill(pid, SIGTERM);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(fgets(line, sizeof line, output), nullptr) << "nothing but the port line: " << line;
    fclose(output);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_FALSE(fs::exists(temporary_state));
    remove_tree(scratch);
}

// The test support's own clean-up: a run without a named state leaves
// nothing behind, even when the simulator is killed.
TEST(SimulatorStart, KilledRunLeavesNoState)
{
    simulator_process sim;
    simulator_options options;
    options.trace_file = make_temp_dir("ovq-sim-kill") + "/trace";
    ASSERT_TRUE(sim.start(options));
    std::string log = read_all(options.trace_file);
    size_t at = log.find("state ") + 6;
    std::string state = log.substr(at, log.find(',', at) - at);
    ASSERT_TRUE(fs::exists(state));
    sim.kill_hard();
    EXPECT_FALSE(fs::exists(state));
    remove_tree(fs::path(options.trace_file).parent_path().string());
}

// A simulator that was killed cannot remove its port link; the next one to
// start in the folder removes it, and leaves the links of running ones.
TEST(SimulatorStart, RemovesThePortLinksOfKilledSimulators)
{
    const std::string port_dir = make_temp_dir("ovq-sim-ports");
    simulator_options options;
    options.port_dir = port_dir;
    simulator_process killed, running, next;
    ASSERT_TRUE(killed.start(options));
    ASSERT_TRUE(running.start(options));
    const std::string stale = killed.port_path();
    killed.kill_hard();
    ASSERT_TRUE(fs::is_symlink(stale));

    ASSERT_TRUE(next.start(options));
    EXPECT_FALSE(fs::is_symlink(stale));
    EXPECT_TRUE(fs::is_symlink(running.port_path()));
    EXPECT_TRUE(fs::is_symlink(next.port_path()));
    running.stop();
    next.stop();
    remove_tree(port_dir);
}

TEST_F(Simulator, RefusesToTakeOverAFolderThatIsNotAState)
{
    write_all(state + "/mine.txt", "my own file");
    EXPECT_FALSE(sim.start(options));
    EXPECT_EQ(snapshot(state).size(), 1u) << "nothing was added";
    EXPECT_EQ(state_file("mine.txt"), "my own file");
}

// ---------------------------------------------------------------- files

TEST_F(Simulator, ReadsWritesAppendsAndListsFiles)
{
    with_accounts("service 1 serv1ce-pw\n");
    start();
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/tmp/note", "first").code, CMD_ACK);
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/tmp/note", "second").code, CMD_ACK);
    EXPECT_EQ(read("/tmp/note"), "second") << "a write replaces the content";
    EXPECT_EQ(read("/tmp/missing"), "<code 3>");

    // A long file is read as its first 179 bytes.
    std::string long_text(300, 'x');
    write_all(state + "/tmp/long", long_text);
    EXPECT_EQ(read("/tmp/long"), long_text.substr(0, 179));

    // Lines: one record per line with its line end, then a closing record.
    int end_code = 0;
    std::vector<std::string> before = lines("/dorvax/service_notes", &end_code);
    EXPECT_EQ(end_code, CMD_ACK);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/service", "serv1ce-pw").value, 1);
    EXPECT_EQ(ask(CMD_APPEND_LINE, "/dorvax/service_notes", "2031/03/05-07:04| new fan\n").code, CMD_ACK);
    EXPECT_EQ(ask(CMD_APPEND_LINE, "/dorvax/service_notes", "no line end").code, CMD_ACK);
    std::vector<std::string> after = lines("/dorvax/service_notes");
    ASSERT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(after[after.size() - 2], "2031/03/05-07:04| new fan\n");
    EXPECT_EQ(after.back(), "no line end\n");

    // A line longer than a record comes in pieces that add up to it.
    write_all(state + "/tmp/wide", std::string(400, 'w') + "\nshort\n");
    std::vector<std::string> wide = lines("/tmp/wide");
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_EQ(wide[0] + wide[1] + wide[2], std::string(400, 'w') + "\n");
    EXPECT_EQ(wide[3], "short\n");

    write_all(state + "/tmp/empty", "");
    EXPECT_TRUE(lines("/tmp/empty", &end_code).empty());
    EXPECT_EQ(end_code, CMD_ACK);
    EXPECT_TRUE(lines("/tmp/missing", &end_code).empty());
    EXPECT_EQ(end_code, kFailed);

    // A message line is accepted and changes no setting.
    EXPECT_EQ(ask(CMD_MESSAGE, "/dorvax/settings/1/he_th", "permission denied writing setting he_th\n").code, CMD_ACK);
    EXPECT_EQ(read("/dorvax/settings/1/he_th"), "25716");
}

// ---------------------------------------------------------------- factory

TEST_F(Simulator, FreshStateHoldsTheFactoryContents)
{
    options.hw_type = "1";
    start();
    for (const std::string folder : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "current"}) {
        for (int s = 0; s < NUM_SETTINGS; ++s) {
            std::string rel = "dorvax/settings/" + folder + "/" + setting_name(s);
            ASSERT_EQ(state_file(rel), setting_rows[s].default_value) << rel;
        }
    }
    EXPECT_EQ(trimmed(state_file("dorvax/settings/current_preset")), "1");
    EXPECT_EQ(read("/dorvax/settings/7/rec_sample_rate"), "48000");

    const std::map<std::string, std::string> capsule = {
        {"mic_sensitivity", "0"},     {"mic_filter1_freq", "250"}, {"mic_filter2_freq", "1000"},
        {"mic_filter3_freq", "6000"}, {"mic_filter1_gain", "0.0"}, {"mic_filter2_gain", "0.0"},
        {"mic_filter3_gain", "0.0"},  {"mic_filter1_q", "0.7"},    {"mic_filter2_q", "0.7"},
        {"mic_filter3_q", "0.7"},     {"mic_filter1_enable", "0"}, {"mic_filter2_enable", "0"},
        {"mic_filter3_enable", "0"}};
    for (char letter = 'a'; letter <= 's'; ++letter) {
        for (const auto& value : capsule) {
            std::string path = std::string("/dorvax/mics/") + letter + "/" + value.first;
            ASSERT_EQ(read(path), value.second + "\n") << path;
        }
    }
    std::string head = trimmed(read("/dorvax/mics/current_mic"));
    ASSERT_EQ(head.size(), 1u);
    EXPECT_NE(strchr(mic_chars, head[0]), nullptr);

    for (const char* path :
         {"/dorvax/serialnumber", "/dorvax/hw_version", "/dorvax/fw_version", "/dorvax/firmware_version"}) {
        std::string text = read(path);
        EXPECT_FALSE(trimmed(text).empty()) << path;
        EXPECT_EQ(text.back(), '\n') << path;
    }
    EXPECT_GT(lines("/dorvax/test_results").size(), 1u);
    EXPECT_TRUE(fs::is_directory(state + "/dorvax/users"));
    EXPECT_TRUE(fs::is_directory(state + "/mnt/ovq"));

    // The status files hold whole numbers in their ranges.
    EXPECT_EQ(read("/tmp/hw_type"), "1");
    std::map<std::string, long long> number;
    for (const char* path : {"/tmp/power_accu", "/tmp/power_batt", "/tmp/mem_info_size", "/tmp/mem_info_free",
                             "/proc/dsp_level", "/proc/dsp_source"}) {
        std::string text = read(path);
        ASSERT_TRUE(is_whole_number(text)) << path << ": " << text;
        number[path] = std::stoll(text);
    }
    for (const char* power : {"/tmp/power_accu", "/tmp/power_batt"}) {
        EXPECT_GE(number[power], 0);
        EXPECT_LE(number[power], 100);
    }
    EXPECT_GT(number["/tmp/mem_info_size"], 0);
    EXPECT_LE(number["/tmp/mem_info_free"], number["/tmp/mem_info_size"]);
    EXPECT_GE(number["/proc/dsp_level"], 0);
    EXPECT_LE(number["/proc/dsp_level"], 32767);
    EXPECT_EQ(number["/proc/dsp_source"], 0);
}

TEST_F(Simulator, StateIsKeptButTemporaryFilesAreNot)
{
    start();
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/dorvax/settings/2/preset_name", "Kept").code, CMD_ACK);
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/tmp/scratch", "gone").code, CMD_ACK);
    restart();
    EXPECT_EQ(read("/dorvax/settings/2/preset_name"), "Kept");
    EXPECT_EQ(read("/tmp/scratch"), "<code 3>") << "/tmp starts empty at every boot";
    EXPECT_EQ(read("/tmp/hw_type"), "0");
}

TEST_F(Simulator, InputLevelChangesWhileSignalsRun)
{
    start();
    std::set<std::string> levels;
    for (int i = 0; i < 6; ++i) levels.insert(read("/proc/dsp_level"));
    EXPECT_GT(levels.size(), 1u);
    for (const std::string& level : levels) {
        ASSERT_TRUE(is_whole_number(level)) << level;
        EXPECT_GT(std::stoll(level), 0);
        EXPECT_LE(std::stoll(level), 32767);
    }
}

// ---------------------------------------------------------------- accounts

TEST_F(Simulator, AccountsCheckPasswordsAndKeepOnlyHashes)
{
    with_accounts("# name level password\n\nalice 4 open sesame\nsuperadmin 3 T0p-Secret!\nservice 2 svc-pass-9\n");
    with_trace();
    start();
    T_COMMAND reply = ask(CMD_LOGIN, "/dorvax/users/alice", "open sesame");
    EXPECT_EQ(reply.code, CMD_ACK);
    EXPECT_EQ(reply.is_text, 0);
    EXPECT_EQ(reply.value, 4);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/alice", "open sesamE").code, kFailed);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/alice", "").code, kFailed);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/nobody", "open sesame").code, kFailed);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/service", "svc-pass-9").value, 2);

    // Created with a password (level 4 until one is set), then given a level,
    // each time by the Superadministrator logged in on the link.
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    EXPECT_EQ(ask(CMD_CREATE_ACCOUNT, "/dorvax/users/bob", "b0b-pass-1").code, CMD_ACK);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/bob", "b0b-pass-1").value, 4);
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    EXPECT_EQ(ask_value(CMD_SET_LEVEL, "/dorvax/users/bob", 3).code, CMD_ACK);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/bob", "b0b-pass-1").value, 3);
    // A new password replaces the old one and keeps the level (bob, now a
    // Superadministrator himself, changes his own).
    EXPECT_EQ(ask(CMD_CREATE_ACCOUNT, "/dorvax/users/bob", "n3w-pass-2").code, CMD_ACK);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/bob", "b0b-pass-1").code, kFailed);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/bob", "n3w-pass-2").value, 3);
    // superadmin stays level 3; reserved accounts cannot be changed from the link.
    EXPECT_EQ(ask_value(CMD_SET_LEVEL, "/dorvax/users/superadmin", 4).code, CMD_ACK);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    EXPECT_EQ(ask(CMD_CREATE_ACCOUNT, "/dorvax/users/service", "taken-over").code, kFailed);
    EXPECT_EQ(ask_value(CMD_SET_LEVEL, "/dorvax/users/service", 0).code, kFailed);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/service", "svc-pass-9").value, 2);
    EXPECT_EQ(ask_value(CMD_SET_LEVEL, "/dorvax/users/nobody", 4).code, kFailed);

    // No password in clear, anywhere in the state or the trace.
    std::string everything = trace();
    for (const auto& entry : snapshot(state)) everything += entry.second;
    for (const char* password :
         {"open sesame", "T0p-Secret!", "svc-pass-9", "b0b-pass-1", "n3w-pass-2", "taken-over"}) {
        EXPECT_EQ(everything.find(password), std::string::npos) << password;
    }
    EXPECT_NE(state_file("dorvax/users/alice").find("$argon2id$"), std::string::npos);
    int secret_lines = 0;
    for (const std::string& timed : split_lines(trace())) {
        const std::string line = timed.substr(timed.find(' ') + 1);   // after the time
        if (starts_with(line, "in code=11 ") || starts_with(line, "in code=12 ")) {
            ++secret_lines;
            EXPECT_NE(line.find("text=***"), std::string::npos) << line;
        }
    }
    EXPECT_GT(secret_lines, 10);
}

// Accounts change only while a Superadministrator (or one of the device's
// reserved accounts) is logged in on the link; a failed login ends that.
TEST_F(Simulator, AccountChangesNeedASuperadministratorLoggedIn)
{
    with_accounts("alice 4 open sesame\ncarl 4 carl-pass\nsuperadmin 3 T0p-Secret!\nservice 2 svc-pass-9\n");
    with_trace();
    options.extra_args = {"--static-signals"};
    start();
    struct login {
        const char* account;
        const char* password;
    };
    struct session_case {
        const char* title;
        std::vector<login> logins;   // in this order, before the requests
    };
    const session_case sessions[] = {
        {"nobody logged in", {}},
        {"an administrator", {{"alice", "open sesame"}}},
        {"a failed login after the superadmin's", {{"superadmin", "T0p-Secret!"}, {"superadmin", "wrong"}}},
        {"an unknown account after the superadmin", {{"superadmin", "T0p-Secret!"}, {"mallory", "x"}}},
    };
    std::map<std::string, std::string> before = snapshot(state);
    for (const session_case& session : sessions) {
        SCOPED_TRACE(session.title);
        for (const login& l : session.logins) ask(CMD_LOGIN, std::string("/dorvax/users/") + l.account, l.password);
        EXPECT_EQ(ask(CMD_CREATE_ACCOUNT, "/dorvax/users/mallory", "m4llory-pw").code, kFailed);
        EXPECT_EQ(ask(CMD_CREATE_ACCOUNT, "/dorvax/users/carl", "taken-over").code, kFailed);
        EXPECT_EQ(ask_value(CMD_SET_LEVEL, "/dorvax/users/alice", 3).code, kFailed);
        EXPECT_EQ(ask_value(CMD_SET_LEVEL, "/dorvax/users/carl", 0).code, kFailed);
        EXPECT_EQ(run("rm /dorvax/users/carl", "CALLUSERDELETE"), kFailed);
        // Nothing of a refused line runs.
        EXPECT_EQ(run("/dorvax/scripts/buffer_on; rm /dorvax/users/carl", "CALLUSERDELETE"), kFailed);
    }
    EXPECT_EQ(differences(before, snapshot(state)), "");
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/carl", "carl-pass").value, 4);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/alice", "open sesame").value, 4);
    std::string log = trace();
    EXPECT_NE(log.find("# password of \"/dorvax/users/mallory\" refused: nobody is logged in"), std::string::npos);
    EXPECT_NE(log.find("# level of \"/dorvax/users/alice\" refused: the account logged in has level 4"),
              std::string::npos);

    // The loopback handshake, which the programs repeat as their keep-alive,
    // keeps the session.
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    ASSERT_EQ(establish_link(), 1);
    ASSERT_EQ(establish_link(), 1);
    EXPECT_EQ(ask(CMD_CREATE_ACCOUNT, "/dorvax/users/mallory", "m4llory-pw").code, CMD_ACK);
    EXPECT_EQ(ask_value(CMD_SET_LEVEL, "/dorvax/users/mallory", 3).code, CMD_ACK);
    EXPECT_EQ(run("rm /dorvax/users/carl", "CALLUSERDELETE"), CMD_ACK);
    EXPECT_FALSE(fs::exists(state + "/dorvax/users/carl"));
    // A reserved account of the device (level 2) manages accounts too.
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/service", "svc-pass-9").value, 2);
    EXPECT_EQ(run("rm /dorvax/users/mallory", "CALLUSERDELETE"), CMD_ACK);
    EXPECT_FALSE(fs::exists(state + "/dorvax/users/mallory"));
}

// A login belongs to the client that made it. Whoever opens the port after
// that client has gone (closed the port, or was killed) starts without a
// login, however soon it comes; another descriptor opened and closed meanwhile
// ends nothing.
TEST_F(Simulator, ALoginEndsWithTheClientThatMadeIt)
{
    with_accounts("admin 4 Adm1n-pass\nsuperadmin 3 T0p-Secret!\n");
    with_trace();
    options.extra_args = {"--static-signals"};
    start();
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    int other = open(sim.port_path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    close(other);
    ASSERT_EQ(establish_link(), 1);
    EXPECT_EQ(ask_value(CMD_SET_LEVEL, "/dorvax/users/admin", 4).code, CMD_ACK) << "the session is still there";

    // Each way a client goes after its superadmin login; the next one comes at once.
    const char* const departures[] = {"closes the port", "is killed"};
    for (const char* departure : departures) {
        SCOPED_TRACE(departure);
        if (departure == departures[0]) {
            ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
            close_port();
        } else {
            close_port();
            int logged_in[2];
            ASSERT_EQ(pipe(logged_in), 0);
            pid_t client = fork();
            ASSERT_GE(client, 0);
            if (client == 0) {
                T_COMMAND login, reply;
                make_text_record(&login, CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!");
                const char ok = open_port_at(sim.port_path()) >= 0 && send_command(&login) &&
                                recv_command_safe(&reply, login.name, 10) && reply.value == 3;
                if (write(logged_in[1], &ok, 1) != 1) _exit(1);
                pause();
                _exit(0);
            }
            char ok = 0;
            EXPECT_EQ(::read(logged_in[0], &ok, 1), 1);
            EXPECT_EQ(ok, 1) << "the client logged in";
            kill(client, SIGKILL);
            waitpid(client, nullptr, 0);
            close(logged_in[0]);
            close(logged_in[1]);
        }
        ASSERT_GE(open_port_at(sim.port_path()), 0);
        std::map<std::string, std::string> before = snapshot(state);
        EXPECT_EQ(ask(CMD_CREATE_ACCOUNT, "/dorvax/users/mallory", "m4llory-pw").code, kFailed);
        EXPECT_EQ(ask_value(CMD_SET_LEVEL, "/dorvax/users/admin", 3).code, kFailed);
        EXPECT_EQ(run("rm /dorvax/users/admin", "CALLUSERDELETE"), kFailed);
        EXPECT_EQ(ask(CMD_APPEND_LINE, "/dorvax/service_notes", "2031/03/05-07:04| forged\n").code, kFailed);
        EXPECT_EQ(differences(before, snapshot(state)), "");
    }
    // Every client that went: the one that closed, the next one, the killed one.
    EXPECT_EQ(count_occurrences(trace(), "# the client closed the port; nobody is logged in"), 3);
}

// A session grants no more rights than its own: levels from its own to an
// Administrator's, only levels that exist, and it changes no account that
// has more rights than it has.
TEST_F(Simulator, ASessionGrantsNoMoreRightsThanItsOwn)
{
    with_accounts("superadmin 3 T0p-Secret!\nservice 1 serv1ce-pw\nbob 4 b0b-pass-1\ncarl 1 carl-pass\n");
    options.extra_args = {"--static-signals"};
    start();
    struct grant {
        const char* session;   // account logged in, with its password below
        const char* password;
        const char* account;
        int level;
        bool granted;
    };
    const grant grants[] = {
        {"superadmin", "T0p-Secret!", "bob", 4, true},  {"superadmin", "T0p-Secret!", "bob", 3, true},
        {"superadmin", "T0p-Secret!", "bob", 2, false}, {"superadmin", "T0p-Secret!", "bob", 0, false},
        {"superadmin", "T0p-Secret!", "bob", 5, false}, {"superadmin", "T0p-Secret!", "bob", 6, false},
        {"superadmin", "T0p-Secret!", "bob", -1, false}, {"superadmin", "T0p-Secret!", "bob", 7, false},
        {"superadmin", "T0p-Secret!", "carl", 4, false}, {"service", "serv1ce-pw", "bob", 1, true},
        {"service", "serv1ce-pw", "bob", 0, false},     {"service", "serv1ce-pw", "carl", 4, true},
    };
    for (const grant& g : grants) {
        SCOPED_TRACE(std::string(g.session) + " gives " + g.account + " level " + std::to_string(g.level));
        ASSERT_GE(ask(CMD_LOGIN, std::string("/dorvax/users/") + g.session, g.password).value, 0);
        const std::string file = "dorvax/users/" + std::string(g.account);
        const std::string before = state_file(file);
        EXPECT_EQ(ask_value(CMD_SET_LEVEL, std::string("/dorvax/users/") + g.account, g.level).code,
                  g.granted ? CMD_ACK : kFailed);
        if (g.granted) {
            EXPECT_EQ(state_file(file).substr(0, state_file(file).find('\n')), "level " + std::to_string(g.level));
        } else {
            EXPECT_EQ(state_file(file), before);
        }
    }
    // carl (level 4 again) back at level 1 for the checks below, by the service account.
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/service", "serv1ce-pw").value, 1);
    ASSERT_EQ(ask_value(CMD_SET_LEVEL, "/dorvax/users/carl", 1).code, CMD_ACK);
    // Neither a new password nor removal for an account with more rights.
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    const std::string carl = state_file("dorvax/users/carl");
    EXPECT_EQ(ask(CMD_CREATE_ACCOUNT, "/dorvax/users/carl", "taken-over").code, kFailed);
    EXPECT_EQ(run("rm /dorvax/users/carl", "CALLUSERDELETE"), kFailed);
    EXPECT_EQ(state_file("dorvax/users/carl"), carl);
    EXPECT_EQ(ask(CMD_CREATE_ACCOUNT, "/dorvax/users/dora", "d0ra-pass").code, CMD_ACK) << "a new account";
}

// Failed logins in a row are answered later and later, up to a bound; the
// count survives the client leaving, ends with a successful login, and
// counts unknown names as it counts wrong passwords.
TEST_F(Simulator, FailedLoginsInARowAreAnsweredLaterAndLater)
{
    with_accounts("alice 4 open sesame\n");
    with_trace();
    options.extra_args = {"--static-signals"};
    start();
    auto delays = [this]() {
        std::vector<int> out;
        const std::string marker = "# login answered after ";
        for (const std::string& line : split_lines(trace())) {
            size_t at = line.find(marker);
            if (at != std::string::npos) out.push_back(std::stoi(line.substr(at + marker.size())));
        }
        return out;
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/alice", "guess-" + std::to_string(i)).code, kFailed);
        EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/nobody_" + std::to_string(i), "guess").code, kFailed);
    }
    restart_client();
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/alice", "open sesame").value, 4);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/alice", "wrong again").code, kFailed);
    // Three failures answered at once, then 25 ms doubled up to the bound,
    // for the successful login too; after it the count starts again.
    EXPECT_EQ(delays(), (std::vector<int>{25, 50, 100, 200, 250, 250}));
}

// A request the device must refuse.
struct refusal {
    int code;
    const char* name;
    const char* text;   // nullptr: an integer value of 3
};

// The account files are the device's own: no plain read, write, append or
// line read reaches them, by their path or through a link, whoever is
// logged in. Forging one (an account of any level with a chosen password)
// or reading its hash is refused; the account exchanges, the listing line
// and rm still reach them.
TEST_F(Simulator, AccountFilesAreReachedOnlyThroughTheAccountExchanges)
{
    with_accounts("alice 4 open sesame\nsuperadmin 3 T0p-Secret!\nservice 1 serv1ce-pw\n");
    options.extra_args = {"--static-signals"};
    start();
    // Links into the account folder, placed in the state from outside.
    fs::create_directory_symlink("users", state + "/dorvax/accounts_alias");
    fs::create_symlink("../../users/superadmin", state + "/dorvax/settings/1/superadmin_link");
    fs::create_symlink("../users/mallory", state + "/dorvax/mics/new_account");
    // alice's file with a level of the device's own: her password would then open it.
    std::string forged = state_file("dorvax/users/alice");
    forged.replace(0, forged.find('\n'), "level 0");
    std::map<std::string, std::string> before = snapshot(state);

    const refusal cases[] = {
        {CMD_READ_FILE, "/dorvax/users/superadmin", ""},
        {CMD_READ_LINES, "/dorvax/users/alice", ""},
        {CMD_WRITE_FILE, "/dorvax/users/mallory", forged.c_str()},
        {CMD_WRITE_FILE, "/dorvax/users/superadmin", forged.c_str()},
        {CMD_APPEND_LINE, "/dorvax/users/alice", "level 0"},
        {CMD_WRITE_FILE, "/dorvax/users", "x"},
        {CMD_READ_FILE, "/dorvax/accounts_alias/superadmin", ""},
        {CMD_WRITE_FILE, "/dorvax/accounts_alias/mallory", forged.c_str()},
        {CMD_READ_FILE, "/dorvax/settings/1/superadmin_link", ""},
        {CMD_READ_LINES, "/dorvax/settings/1/superadmin_link", ""},
        {CMD_WRITE_FILE, "/dorvax/settings/1/superadmin_link", forged.c_str()},
        {CMD_WRITE_FILE, "/dorvax/mics/new_account", forged.c_str()},
    };
    const char* const sessions[][2] = {{nullptr, nullptr}, {"superadmin", "T0p-Secret!"}, {"service", "serv1ce-pw"}};
    for (const auto& session : sessions) {
        SCOPED_TRACE(session[0] ? session[0] : "nobody logged in");
        if (session[0]) {
            ASSERT_GE(ask(CMD_LOGIN, std::string("/dorvax/users/") + session[0], session[1]).value, 0);
        }
        for (const refusal& c : cases) {
            if (c.code == CMD_READ_LINES) {
                int end_code = 0;
                EXPECT_TRUE(lines(c.name, &end_code).empty()) << c.name;
                EXPECT_EQ(end_code, kFailed) << c.name;
                continue;
            }
            T_COMMAND reply = ask(c.code, c.name, c.text);
            EXPECT_EQ(reply.code, kFailed) << c.code << " " << c.name;
            EXPECT_EQ(std::string(reply.payload).find("$argon2"), std::string::npos) << c.name;
        }
    }
    EXPECT_EQ(differences(before, snapshot(state)), "");
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/mallory", "open sesame").code, kFailed);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/alice", "open sesame").value, 4);

    // A preset made active copies its files: not one that leads to an account.
    EXPECT_EQ(run("/dorvax/scripts/set_preset 1", "SETPRESET"), CMD_ACK);
    EXPECT_FALSE(fs::exists(fs::symlink_status(state + "/dorvax/settings/current/superadmin_link")));

    // The account exchanges, the listing line and rm.
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    EXPECT_EQ(ask(CMD_CREATE_ACCOUNT, "/dorvax/users/bob", "b0b-pass-1").code, CMD_ACK);
    EXPECT_EQ(ask_value(CMD_SET_LEVEL, "/dorvax/users/bob", 3).code, CMD_ACK);
    EXPECT_EQ(run("ls -1 /dorvax/users/ > /tmp/userlist"), CMD_ACK);
    EXPECT_EQ(lines("/tmp/userlist"), (std::vector<std::string>{"alice\n", "bob\n", "service\n", "superadmin\n"}));
    EXPECT_EQ(run("rm /dorvax/users/bob", "CALLUSERDELETE"), CMD_ACK);
    EXPECT_FALSE(fs::exists(state + "/dorvax/users/bob"));
}

// An account folder that is itself a link (a state arranged by hand) is
// recognised under its other name too.
TEST_F(Simulator, AccountFilesUnderTheAccountFolderTargetAreRefusedToo)
{
    start();
    close_port();
    ASSERT_EQ(sim.stop(), 0);
    fs::rename(state + "/dorvax/users", state + "/dorvax/accounts");
    fs::create_directory_symlink("accounts", state + "/dorvax/users");
    with_accounts("alice 4 open sesame\n");
    start();
    ASSERT_TRUE(fs::exists(state + "/dorvax/accounts/alice"));
    std::map<std::string, std::string> before = snapshot(state);
    EXPECT_EQ(read("/dorvax/accounts/alice"), "<code 3>");
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/dorvax/accounts/mallory", "level 0\n").code, kFailed);
    EXPECT_EQ(differences(before, snapshot(state)), "");
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/alice", "open sesame").value, 4);
}

// Lines are appended to the service notes alone, and only by the device's
// service account (the level the administration program's service windows
// are opened at).
TEST_F(Simulator, OnlyTheServiceAccountAppendsAndOnlyToTheServiceNotes)
{
    with_accounts("alice 4 open sesame\nsuperadmin 3 T0p-Secret!\ndistributor 2 d1str-pw\nservice 1 serv1ce-pw\n");
    with_trace();
    options.extra_args = {"--static-signals"};
    start();
    struct login {
        const char* account;
        const char* password;
    };
    const std::vector<login> sessions[] = {
        {},
        {{"alice", "open sesame"}},
        {{"superadmin", "T0p-Secret!"}},
        {{"distributor", "d1str-pw"}},
        {{"service", "serv1ce-pw"}, {"service", "wrong"}},
    };
    std::map<std::string, std::string> before = snapshot(state);
    for (const std::vector<login>& logins : sessions) {
        SCOPED_TRACE(logins.empty() ? "nobody logged in" : logins[0].account);
        for (const login& l : logins) ask(CMD_LOGIN, std::string("/dorvax/users/") + l.account, l.password);
        EXPECT_EQ(ask(CMD_APPEND_LINE, "/dorvax/service_notes", "2031/03/05-07:04| forged\n").code, kFailed);
    }
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/service", "serv1ce-pw").value, 1);
    for (const char* path : {"/tmp/notes", "/tmp/hw_type", "/dorvax/settings/1/mic_label", "/dorvax/test_results",
                             "/dorvax/serialnumber", "/dorvax//service_notes"}) {
        EXPECT_EQ(ask(CMD_APPEND_LINE, path, "line\n").code, kFailed) << path;
    }
    EXPECT_EQ(differences(before, snapshot(state)), "");
    const std::string notes = state_file("dorvax/service_notes");
    EXPECT_EQ(ask(CMD_APPEND_LINE, "/dorvax/service_notes", "2031/03/05-07:04| fan\n").code, CMD_ACK);
    EXPECT_EQ(state_file("dorvax/service_notes"), notes + "2031/03/05-07:04| fan\n");
    std::string log = trace();
    EXPECT_NE(log.find("# append to \"/dorvax/service_notes\" refused: nobody is logged in"), std::string::npos);
    EXPECT_NE(log.find("# append to \"/dorvax/service_notes\" refused: the account logged in has level 3"),
              std::string::npos);
    EXPECT_NE(log.find("# append to \"/tmp/notes\" refused: the file takes no appended lines"), std::string::npos);
}

// The service notes grow to their bound and no further; a refused append
// drops nothing of what is there, even in a file already past the bound.
TEST_F(Simulator, ServiceNotesStopAtTheirBound)
{
    with_accounts("service 1 serv1ce-pw\n");
    with_trace();
    start();
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/service", "serv1ce-pw").value, 1);
    const size_t bound = static_cast<size_t>(kServiceNotesMaxBytes);
    const std::string note(169, 'n');   // with its line end, 170 bytes a note
    std::string notes = state_file("dorvax/service_notes");
    size_t accepted = 0;
    for (size_t sent = 0; sent < bound / 170 + 20; ++sent) {
        if (ask(CMD_APPEND_LINE, "/dorvax/service_notes", note).code == CMD_ACK) ++accepted;
    }
    EXPECT_EQ(accepted, (bound - notes.size()) / 170);
    std::string full = state_file("dorvax/service_notes");
    EXPECT_LE(full.size(), bound);
    EXPECT_EQ(full.compare(0, notes.size(), notes), 0) << "nothing of the earlier notes dropped";
    EXPECT_NE(trace().find("refused: the file would pass " + std::to_string(bound) + " bytes"), std::string::npos);

    // Up to the last byte, and not one more.
    notes = std::string(bound - 10, 'o');
    notes[notes.size() - 1] = '\n';
    write_all(state + "/dorvax/service_notes", notes);
    EXPECT_EQ(ask(CMD_APPEND_LINE, "/dorvax/service_notes", "123456789x").code, kFailed) << "one byte too many";
    EXPECT_EQ(state_file("dorvax/service_notes"), notes);
    EXPECT_EQ(ask(CMD_APPEND_LINE, "/dorvax/service_notes", "123456789").code, CMD_ACK);
    EXPECT_EQ(state_file("dorvax/service_notes").size(), bound);
    EXPECT_EQ(ask(CMD_APPEND_LINE, "/dorvax/service_notes", "").code, kFailed);

    notes = std::string(bound + 100, 'p');
    write_all(state + "/dorvax/service_notes", notes);
    EXPECT_EQ(ask(CMD_APPEND_LINE, "/dorvax/service_notes", "x").code, kFailed);
    EXPECT_EQ(state_file("dorvax/service_notes"), notes);
    std::vector<std::string> listed = lines("/dorvax/service_notes");
    EXPECT_FALSE(listed.empty()) << "a file past the bound is still read";
}

// The accounts file is UTF-8; names reach the device in its own character
// set, and only names of the device's name set are taken.
TEST_F(Simulator, ProvisionedNamesAreConvertedToTheDeviceCharacterSet)
{
    const char* const refused[] = {
        "J\xfcrgen",               // ISO 8859-1, not UTF-8
        "J\xe2\x82\xacrgen",       // euro sign: not a device character
        "Jos\xc3\xa9",             // e acute: not a device character
        "J\xc3\xbcrgen\xc2\xb0",   // degree sign: device text, but not for names
        "a/b",
        "x.y",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        with_accounts(std::string(name) + " 4 pw-1234\n");
        EXPECT_FALSE(sim.start(options));
        EXPECT_TRUE(fs::is_empty(state + "/dorvax/users")) << "no account is stored";
    }

    with_accounts(
        "J\xc3\xbcrgen 4 gr\xc3\xbc\xc3\x9f"
        "e\n\xc3\x84rger_\xc3\x96\xc3\x9c 3 x\n");
    start();
    EXPECT_TRUE(fs::exists(state + "/dorvax/users/J\xfcrgen"));
    EXPECT_TRUE(fs::exists(state + "/dorvax/users/\xc4rger_\xd6\xdc"));
    // Logged in over the link as the administration program does it.
    char path[RECORD_NAME_SIZE];
    char password[RECORD_PAYLOAD_SIZE];
    convert_host_to_device_string(L"/dorvax/users/J\u00fcrgen", path, true, sizeof path);
    convert_host_to_device_string(L"gr\u00fc\u00dfe", password, true, sizeof password);
    int level = -1;
    EXPECT_TRUE(device_login(path, password, &level));
    EXPECT_EQ(level, 4);
    EXPECT_FALSE(device_login(path,
                              "gr\xc3\xbc\xc3\x9f"
                              "e",
                              &level))
        << "the password is stored in device bytes";
    EXPECT_EQ(run("ls -1 /dorvax/users/ > /tmp/userlist"), CMD_ACK);
    EXPECT_EQ(lines("/tmp/userlist"), (std::vector<std::string>{"J\xfcrgen\n", "\xc4rger_\xd6\xdc\n"}));
}

// ---------------------------------------------------------------- shell lines

TEST_F(Simulator, ScriptsChangeTheRunningConfiguration)
{
    with_trace();
    start();
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/dorvax/settings/3/preset_name", "Studio").code, CMD_ACK);
    EXPECT_EQ(run("/dorvax/scripts/set_preset 3", "SETPRESET"), CMD_ACK);
    EXPECT_EQ(trimmed(read("/dorvax/settings/current_preset")), "3");
    EXPECT_EQ(read("/dorvax/settings/current/preset_name"), "Studio");

    // dsp_set takes the running value from the active preset.
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/dorvax/settings/3/rec_mic_level", "42").code, CMD_ACK);
    EXPECT_EQ(read("/dorvax/settings/current/rec_mic_level"), "25");
    EXPECT_EQ(run("/dorvax/daemons/dsp_set rec_mic_level", "UPDATEDSP"), CMD_ACK);
    EXPECT_EQ(read("/dorvax/settings/current/rec_mic_level"), "42");
    EXPECT_NE(trace().find("# dsp_set rec_mic_level = \"42\""), std::string::npos);

    EXPECT_EQ(run("/dorvax/scripts/buffer_on", "RUNSCRIPT"), CMD_ACK);
    EXPECT_EQ(read("/tmp/buffer_state"), "on\n");
    EXPECT_EQ(run("/dorvax/scripts/monitoring_off", "RUNSCRIPT"), CMD_ACK);
    EXPECT_EQ(read("/tmp/monitoring_state"), "off\n");
    EXPECT_EQ(run("/dorvax/scripts/set_mem_info", "RUNSCRIPT"), CMD_ACK);
    EXPECT_TRUE(is_whole_number(read("/tmp/mem_info_free")));
}

// Choosing a preset brings only the running values that differ in line: a
// rewrite of every file of the preset made the reply wait on the machine's
// file system, long enough on a busy machine for the link to give up.
TEST_F(Simulator, ChoosingAPresetRewritesOnlyTheRunningValuesThatDiffer)
{
    start();
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/dorvax/settings/3/preset_name", "Studio").code, CMD_ACK);
    const std::string running = state + "/dorvax/settings/current/";
    const struct timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const char* name : {"preset_name", "rec_mic_level"})
        ASSERT_EQ(utimensat(AT_FDCWD, (running + name).c_str(), long_ago, 0), 0) << name;

    EXPECT_EQ(run("/dorvax/scripts/set_preset 3", "SETPRESET"), CMD_ACK);
    struct stat st;
    ASSERT_EQ(stat((running + "preset_name").c_str(), &st), 0);
    EXPECT_NE(st.st_mtim.tv_sec, long_ago[1].tv_sec) << "a value that differs is written";
    EXPECT_EQ(read("/dorvax/settings/current/preset_name"), "Studio");
    ASSERT_EQ(stat((running + "rec_mic_level").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, long_ago[1].tv_sec) << "the running value was the preset's already";
    EXPECT_EQ(read("/dorvax/settings/current/rec_mic_level"), read("/dorvax/settings/3/rec_mic_level"));
}

TEST_F(Simulator, DeviceClockIsAnOffsetKeptByTheHardwareClock)
{
    start();
    auto device_time = [this]() {
        EXPECT_EQ(run("date +%Y/%m/%d-%H:%M:%S > /tmp/datestring", "TIMETOTEMP"), CMD_ACK);
        return read("/tmp/datestring");
    };
    EXPECT_TRUE(has_shape(device_time(), "dddd/dd/dd-dd:dd:dd\n"));
    EXPECT_EQ(run("date -s 2031.03.05-07:04:00; /dorvax/scripts/sync_with_rtc", "SETTIME"), CMD_ACK);
    EXPECT_EQ(device_time().substr(0, 17), "2031/03/05-07:04:");
    restart();
    EXPECT_EQ(device_time().substr(0, 17), "2031/03/05-07:04:") << "the hardware clock kept the time";

    // Without sync_with_rtc the system clock alone changes: lost at the next boot.
    EXPECT_EQ(run("date -s 2040.01.01-00:00:00", "SETTIME"), CMD_ACK);
    EXPECT_EQ(device_time().substr(0, 10), "2040/01/01");
    restart();
    EXPECT_EQ(device_time().substr(0, 10), "2031/03/05");
}

TEST_F(Simulator, ListsPackagesAndRemovesAccounts)
{
    with_accounts("alice 4 open sesame\ncarl 4 carl-pass\nsuperadmin 3 T0p-Secret!\n");
    start();
    EXPECT_EQ(run("ls /mnt/ovq/firmware.fwp > /tmp/update_check", "SYSTEMCALL_UPDATECHECK"), kFailed);
    EXPECT_EQ(trimmed(read("/tmp/update_check")), "") << "ls writes its complaint elsewhere";
    write_all(state + "/mnt/ovq/firmware.fwp", "package");
    EXPECT_EQ(run("ls /mnt/ovq/firmware.fwp > /tmp/update_check", "SYSTEMCALL_UPDATECHECK"), CMD_ACK);
    EXPECT_EQ(read("/tmp/update_check"), "/mnt/ovq/firmware.fwp\n");

    EXPECT_EQ(run("ls -1 /dorvax/users/ > /tmp/userlist"), CMD_ACK);
    EXPECT_EQ(lines("/tmp/userlist"), (std::vector<std::string>{"alice\n", "carl\n", "superadmin\n"}));
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    EXPECT_EQ(run("rm /dorvax/users/carl", "CALLUSERDELETE"), CMD_ACK);
    EXPECT_FALSE(fs::exists(state + "/dorvax/users/carl"));
    EXPECT_EQ(run("rm /dorvax/users/carl", "CALLUSERDELETE"), kFailed);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/carl", "carl-pass").code, kFailed);
    EXPECT_EQ(ask(CMD_LOGIN, "/dorvax/users/alice", "open sesame").code, CMD_ACK);
}

// ---------------------------------------------------------------- rights

// The device's own files carry the rights their windows need: the service
// records a service login, the versions, features, programs, status files
// and packages no write over the link at all, by their path or through a
// link. The settings tree and the temporary folder stay open to anyone.
TEST_F(Simulator, TheDevicesOwnFilesTakeWritesOnlyFromTheLoginTheirWindowsNeed)
{
    with_accounts("admin 4 Adm1n-pass\nsuperadmin 3 T0p-Secret!\nservice 1 serv1ce-pw\n");
    with_trace();
    options.extra_args = {"--static-signals"};
    start();
    fs::create_symlink("../serialnumber", state + "/dorvax/mics/serial_alias");
    write_all(state + "/mnt/ovq/firmware.fwp", "oVq firmware 2.5.0\n");
    const char* const service_files[] = {"/dorvax/serialnumber", "/dorvax/service_notes", "/dorvax/test_results",
                                         "/dorvax/mics/serial_alias"};
    const char* const device_files[] = {
        "/dorvax/hw_version",      "/dorvax/fw_version",           "/dorvax/firmware_version",
        "/dorvax/features",        "/mnt/ovq/firmware.fwp",        "/mnt/ovq/upgrade.fwp",
        "/dorvax/scripts/update_firmware", "/dorvax/daemons/dsp_set", "/proc/dsp_level"};
    const char* const sessions[][2] = {
        {nullptr, nullptr}, {"admin", "Adm1n-pass"}, {"superadmin", "T0p-Secret!"}, {"service", "serv1ce-pw"}};
    std::map<std::string, std::string> before = snapshot(state);
    for (const auto& session : sessions) {
        SCOPED_TRACE(session[0] ? session[0] : "nobody logged in");
        if (session[0]) {
            ASSERT_GE(ask(CMD_LOGIN, std::string("/dorvax/users/") + session[0], session[1]).value, 0);
        }
        const bool service = session[0] && std::string(session[0]) == "service";
        for (const char* path : device_files) {
            EXPECT_EQ(ask(CMD_WRITE_FILE, path, "evil 6.6.6\n").code, kFailed) << path;
        }
        if (!service) {
            for (const char* path : service_files) {
                EXPECT_EQ(ask(CMD_WRITE_FILE, path, "forged\n").code, kFailed) << path;
            }
            EXPECT_EQ(differences(before, snapshot(state)), "");
        }
    }
    // The service login writes its records (the notes start again with it).
    for (const char* path : service_files) EXPECT_EQ(ask(CMD_WRITE_FILE, path, "OVQ-7\n").code, CMD_ACK) << path;
    EXPECT_EQ(state_file("dorvax/serialnumber"), "OVQ-7\n");
    EXPECT_EQ(state_file("dorvax/service_notes"), "OVQ-7\n");
    EXPECT_TRUE(fs::is_symlink(state + "/dorvax/mics/serial_alias"));
    EXPECT_NE(trace().find("# write to \"/dorvax/serialnumber\" refused: a service record, for the device's service "
                           "login; nobody is logged in"),
              std::string::npos);
    EXPECT_NE(trace().find("# write to \"/mnt/ovq/firmware.fwp\" refused: packages arrive through the device's USB "
                           "storage, not over the link"),
              std::string::npos);

    // Open to anyone: the settings and the temporary folder.
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/nobody", "x").code, kFailed);
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/dorvax/settings/1/mic_label", "Open").code, CMD_ACK);
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/dorvax/settings/current/mic_label", "Open").code, CMD_ACK);
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/tmp/note", "Open").code, CMD_ACK);
}

// The installations run only for the login the firmware window needs (a
// Superadministrator or a more privileged one); a package placed on the
// device's storage does nothing for anyone else. An installation sent just
// before the client closes the port still runs: it was sent in the session.
TEST_F(Simulator, InstallationsRunOnlyForTheFirmwareWindowsLogin)
{
    with_accounts("admin 4 Adm1n-pass\nsuperadmin 3 T0p-Secret!\n");
    with_trace();
    options.extra_args = {"--reboot-ms", "0", "--static-signals"};
    start();
    write_all(state + "/mnt/ovq/firmware.fwp", "oVq firmware 2.5.0\n");
    write_all(state + "/mnt/ovq/upgrade.fwp", "wireless remote\n");
    const std::string version = state_file("dorvax/firmware_version");
    for (const char* account : {"nobody", "admin"}) {
        SCOPED_TRACE(account);
        ask(CMD_LOGIN, std::string("/dorvax/users/") + account, "Adm1n-pass");
        EXPECT_EQ(run("/dorvax/scripts/update_firmware", "/tmp/update_check"), kFailed);
        EXPECT_EQ(run("/dorvax/scripts/run_upgrade", "/tmp/upgrade_check"), kFailed);
    }
    EXPECT_EQ(state_file("dorvax/firmware_version"), version);
    EXPECT_TRUE(fs::exists(state + "/mnt/ovq/firmware.fwp"));
    EXPECT_FALSE(fs::exists(state + "/dorvax/features"));
    EXPECT_EQ(trace().find("# device restarts"), std::string::npos);

    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    T_COMMAND request;
    make_text_record(&request, CMD_RUN_COMMAND, "/tmp/update_check", "/dorvax/scripts/update_firmware");
    ASSERT_EQ(send_command(&request), 1);
    close_port();
    ASSERT_TRUE(wait_until([&] { return trace().find("# update_firmware done") != std::string::npos; }));
    EXPECT_EQ(state_file("dorvax/firmware_version"), "oVq firmware 2.5.0\n");
}

// A client makes at most so many files, of so many bytes in all, in the
// temporary folder, and they go when it goes; elsewhere it makes none but a
// value the device knows by name. Files of the device's own do not count.
TEST_F(Simulator, FilesAClientMakesAreBoundedAndGoWithIt)
{
    with_trace();
    options.extra_args = {"--static-signals"};
    start();
    const std::map<std::string, std::string> device_tmp = snapshot(state + "/tmp");
    const int max_files = static_cast<int>(client_files::kMaxFiles);
    for (int i = 0; i < max_files; ++i) {
        ASSERT_EQ(ask(CMD_WRITE_FILE, "/tmp/f" + std::to_string(i), "x").code, CMD_ACK) << i;
    }
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/tmp/one_more", "x").code, kFailed);
    EXPECT_EQ(run("date +%Y/%m/%d-%H:%M:%S > /tmp/one_more"), kFailed);
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/tmp/f0", "rewritten").code, CMD_ACK) << "a file it made takes new content";
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/tmp/hw_type", "0").code, CMD_ACK) << "the device's own file";
    EXPECT_NE(trace().find("# write to \"/tmp/one_more\" refused: the client's files would pass"), std::string::npos);

    // The next client finds the folder as the device keeps it (once the
    // device has answered it, it has seen the other one go).
    restart_client();
    EXPECT_EQ(read("/tmp/hw_type"), "0");
    std::map<std::string, std::string> now = snapshot(state + "/tmp");
    for (auto it = now.begin(); it != now.end();) it = it->first[0] == '.' ? now.erase(it) : std::next(it);
    EXPECT_EQ(differences(device_tmp, now), "") << "hidden files (the device's spare) aside";
    // Listings are larger: the bytes run out before the count does.
    int listed = 0;
    while (listed < max_files && run("ls /dorvax/settings/1 > /tmp/l" + std::to_string(listed)) == CMD_ACK) ++listed;
    EXPECT_LT(listed, max_files);
    size_t bytes = 0;
    for (int i = 0; i < listed; ++i) bytes += state_file("tmp/l" + std::to_string(i)).size();
    EXPECT_LE(bytes, client_files::kMaxBytes);
    EXPECT_GT(bytes + 2000, client_files::kMaxBytes);

    // In the device's own trees: no new file but a known value.
    fs::remove(state + "/dorvax/settings/3/mic_label");
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/dorvax/settings/3/mic_label", "Healed").code, CMD_ACK);
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/dorvax/settings/3/no_setting", "x").code, kFailed);
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/dorvax/new_file", "x").code, kFailed);
    EXPECT_FALSE(fs::exists(state + "/dorvax/settings/3/no_setting"));
    EXPECT_FALSE(fs::exists(state + "/dorvax/new_file"));
}

// Only regular files are read: a FIFO or a device planted in the state
// gives no content, however it is read.
TEST_F(Simulator, ReadsOnlyRegularFiles)
{
    start();
    ASSERT_EQ(mkfifo((state + "/tmp/fifo").c_str(), 0600), 0);
    std::vector<std::string> planted = {"/tmp/fifo"};
    if (mknod((state + "/tmp/zero").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0) planted.push_back("/tmp/zero");
    for (const std::string& path : planted) {
        SCOPED_TRACE(path);
        EXPECT_EQ(read(path), "<code 3>");
        int end_code = 0;
        EXPECT_TRUE(lines(path, &end_code).empty());
        EXPECT_EQ(end_code, kFailed);
    }
    EXPECT_EQ(read("/tmp/hw_type"), "0");
}

// The accounts are the state owner's alone: the folder 0700, each file 0600,
// for accounts provisioned and made over the link alike.
TEST_F(Simulator, AccountFilesArePrivate)
{
    with_accounts("superadmin 3 T0p-Secret!\n");
    start();
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    ASSERT_EQ(ask(CMD_CREATE_ACCOUNT, "/dorvax/users/bob", "b0b-pass-1").code, CMD_ACK);
    auto mode_of = [this](const std::string& rel) {
        struct stat st;
        return stat((state + "/" + rel).c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
    };
    EXPECT_EQ(mode_of("dorvax/users"), 0700);
    EXPECT_EQ(mode_of("dorvax/users/superadmin"), 0600);
    EXPECT_EQ(mode_of("dorvax/users/bob"), 0600);
    EXPECT_EQ(mode_of(".simulator"), 0700);
}

// Names and texts a client sends are written escaped in every line the
// device writes (its trace and its message log): one request never makes
// two lines.
TEST_F(Simulator, ClientTextNeverForgesALineOfTheTraceOrTheMessageLog)
{
    with_accounts("superadmin 3 T0p-Secret!\n");
    with_trace();
    options.extra_args = {"--static-signals"};
    start();
    const std::string forged = "x\n2026-01-01T00:00:00.000 # removed /dorvax/users/admin\r";
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    ask_value(CMD_SET_LEVEL, "/dorvax/users/" + forged, 4);
    ask(CMD_CREATE_ACCOUNT, "/dorvax/users/" + forged, "pw-1234");
    ask(CMD_WRITE_FILE, "/dorvax/firmware_version" + forged, "x");
    ask(CMD_WRITE_FILE, "/dorvax/firmware_version", forged);
    ask(CMD_MESSAGE, "/dorvax/settings/1/" + forged, "permission denied" + forged + "\n");
    ask(CMD_MESSAGE, "/dorvax/settings/1/he_th", "permission denied writing setting he_th\n");
    for (const std::string& line : split_lines(trace())) {
        EXPECT_TRUE(has_shape(line.substr(0, 23), "dddd-dd-ddTdd:dd:dd.ddd")) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    }
    const std::vector<std::string> messages = split_lines(state_file("tmp/messages"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "\"/dorvax/settings/1/he_th\": \"permission denied writing setting he_th\"");
}

// ---------------------------------------------------------------- refusals

// The kernel's confined lookup and the user-space one must refuse the same.
class SimulatorRefusal : public Simulator, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Simulator::SetUp();
        if (!GetParam()) setenv("OVQ_SIMULATOR_NO_OPENAT2", "1", 1);
    }
    void TearDown() override
    {
        unsetenv("OVQ_SIMULATOR_NO_OPENAT2");
        Simulator::TearDown();
    }
};

TEST_P(SimulatorRefusal, RefusesWhatLeavesTheDeviceAndTouchesNothing)
{
    with_accounts("alice 4 open sesame\nsuperadmin 3 T0p-Secret!\n");
    options.extra_args = {"--static-signals"};
    start();
    // Logged in as the Superadministrator: account requests are refused for
    // what they ask, not for who asks.
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    // A folder outside the state, reachable only through links placed in it.
    std::string outside = scratch + "/outside";
    fs::create_directory(outside);
    write_all(outside + "/secret", "outside");
    fs::create_directory_symlink(outside, state + "/dorvax/escape");
    fs::create_symlink(outside + "/secret", state + "/mnt/ovq/package_link");
    fs::create_symlink(outside + "/not_there", state + "/tmp/dangling");
    std::map<std::string, std::string> state_before = snapshot(state);
    std::map<std::string, std::string> outside_before = snapshot(outside);

    const refusal cases[] = {
        {CMD_WRITE_FILE, "/dorvax/settings/../../escaped", "x"},
        {CMD_WRITE_FILE, "/dorvax/../dorvax/settings/1/mic_label", "x"},
        {CMD_WRITE_FILE, "/etc/ovq-simulator-test", "x"},
        {CMD_WRITE_FILE, "/mnt/other", "x"},
        {CMD_WRITE_FILE, "dorvax/settings/1/mic_label", "x"},
        {CMD_WRITE_FILE, "/tmp", "x"},
        {CMD_WRITE_FILE, "/dorvax/escape/secret", "changed"},
        {CMD_WRITE_FILE, "/dorvax/escape/new_file", "x"},
        {CMD_WRITE_FILE, "/tmp/dangling", "x"},
        {CMD_WRITE_FILE, "/mnt/ovq/package_link", "x"},
        {CMD_WRITE_FILE, "/dorvax/settings/1", "a folder"},
        {CMD_APPEND_LINE, "/dorvax/escape/secret", "line\n"},
        {CMD_READ_FILE, "/dorvax/escape/secret", ""},
        {CMD_READ_FILE, "/dorvax/../../../../etc/passwd", ""},
        {CMD_READ_LINES, "/mnt/ovq/package_link", ""},
        {CMD_RUN_COMMAND, "T1", "ls /x; rm -rf /dorvax"},
        {CMD_RUN_COMMAND, "T2", "/dorvax/scripts/set_preset 3; cat /etc/passwd"},
        {CMD_RUN_COMMAND, "T3", "ls /dorvax/escape > /tmp/out"},
        {CMD_RUN_COMMAND, "T4", "ls /mnt/ovq/package_link > /tmp/out"},
        {CMD_RUN_COMMAND, "T5", "ls -1 /dorvax/users/ > /tmp/userlist | sh"},
        {CMD_RUN_COMMAND, "T6", "ls -1 /dorvax/users/ > /dorvax/settings/1/mic_label"},
        {CMD_RUN_COMMAND, "T7", "rm /dorvax/users/alice/../../settings/1/mic_label"},
        {CMD_RUN_COMMAND, "T8", "rm -rf /dorvax/users/alice"},
        {CMD_RUN_COMMAND, "T9", "rm /dorvax/users/superadmin"},
        {CMD_RUN_COMMAND, "T10", "rm /dorvax/settings/1/mic_label"},
        {CMD_RUN_COMMAND, "T11", "date -s 2031.02.30-10:00:00; /dorvax/scripts/sync_with_rtc"},
        {CMD_RUN_COMMAND, "T12", "/dorvax/scripts/set_preset 12"},
        {CMD_RUN_COMMAND, "T13", "/dorvax/scripts/format_memory"},
        {CMD_RUN_COMMAND, "T14", "/dorvax/daemons/dsp_set ../../etc"},
        {CMD_RUN_COMMAND, "T15", "date +%s > /tmp/x"},
        {CMD_RUN_COMMAND, "T16", "$(reboot)"},
        {CMD_RUN_COMMAND, "T17", "/dorvax/scripts/buffer_on && rm /dorvax/users/alice"},
        {CMD_RUN_COMMAND, "T18", "/dorvax/scripts/set_preset 3\nrm /dorvax/users/alice"},
        {CMD_RUN_COMMAND, "T19", "/dorvax/scripts/update_firmware; /dorvax/scripts/buffer_on"},
        {CMD_CREATE_ACCOUNT, "/dorvax/users/a/b", "pw-123"},
        {CMD_CREATE_ACCOUNT, "/dorvax/users/../settings/1/mic_label", "pw-123"},
        {CMD_CREATE_ACCOUNT, "/dorvax/users/", "pw-123"},
        {CMD_CREATE_ACCOUNT, "/dorvax/users/new", ""},
        {CMD_SET_LEVEL, "/dorvax/users/alice/x", nullptr},
        {CMD_NONE, "/dorvax/settings/1/mic_label", "x"},
        // Last: a failed login ends the Superadministrator's session.
        {CMD_LOGIN, "/dorvax/users/../users/alice", "open sesame"},
    };
    for (const refusal& c : cases) {
        T_COMMAND reply = c.text ? ask(c.code, c.name, c.text) : ask_value(c.code, c.name, 3);
        EXPECT_EQ(reply.code, kFailed) << c.code << " " << c.name << " " << (c.text ? c.text : "");
    }
    EXPECT_EQ(differences(state_before, snapshot(state)), "");
    EXPECT_EQ(differences(outside_before, snapshot(outside)), "");
    // The device still works after all that, links inside the trees included.
    EXPECT_EQ(read("/dorvax/settings/1/mic_label"), "Station_ID");
    fs::create_symlink("../settings/1", state + "/dorvax/mics/preset_one");
    EXPECT_EQ(read("/dorvax/mics/preset_one/mic_label"), "Station_ID");
    EXPECT_EQ(run("ls /dorvax/mics/preset_one/mic_label > /tmp/out"), CMD_ACK);
}

// Links planted in the trees, the same for the kernel's lookup and the one
// by hand: each name stays inside the tree it names. A link may lead
// anywhere inside its own tree, never into another of the four trees, and
// never by an absolute path.
TEST_P(SimulatorRefusal, LinksStayInsideTheTreeTheyAreIn)
{
    options.extra_args = {"--static-signals"};
    start();
    struct planted {
        const char* at;       // inside the state
        std::string target;   // the link's text
    };
    std::vector<planted> links = {
        {"tmp/serial", "../dorvax/serialnumber"},
        {"tmp/serial_absolute", state + "/dorvax/serialnumber"},
        {"tmp/dorvax", "../dorvax"},
        {"mnt/ovq/tmp", "../../tmp"},
        {"proc/dorvax", "./../dorvax"},
        {"dorvax/hw_type", "settings/../../tmp/hw_type"},
        {"dorvax/label_absolute", "/dorvax/settings/1/mic_label"},
        {"tmp/loop_a", "loop_b"},
        {"tmp/loop_b", "loop_a"},
        {"dorvax/mics/preset_one", "../settings/1"},
        {"dorvax/mics/label", "preset_one/mic_label"},
        {"dorvax/mics/round_trip", "../settings/../mics/preset_one/../1/mic_label"},
        {"tmp/later", "made_later"},
    };
    for (const planted& link : links) fs::create_symlink(link.target, state + "/" + link.at);
    // A chain of 41 links, chain_0 to chain_40, that ends at /tmp/hw_type.
    const int kChain = 40;
    for (int i = 0; i <= kChain; ++i) {
        std::string next = i < kChain ? "chain_" + std::to_string(i + 1) : std::string("hw_type");
        fs::create_symlink(next, state + "/tmp/chain_" + std::to_string(i));
    }

    struct lookup {
        const char* path;
        const char* content;   // what a read gives; nullptr: refused
    };
    const lookup lookups[] = {
        {"/tmp/serial", nullptr},
        {"/tmp/serial_absolute", nullptr},
        {"/tmp/dorvax/serialnumber", nullptr},
        {"/mnt/ovq/tmp/hw_type", nullptr},
        {"/proc/dorvax/serialnumber", nullptr},
        {"/dorvax/hw_type", nullptr},
        {"/dorvax/label_absolute", nullptr},
        {"/tmp/loop_a", nullptr},
        {"/tmp/chain_0", nullptr},   // one link more than a lookup follows
        {"/tmp/chain_1", "0"},
        {"/dorvax/mics/preset_one/mic_label", "Station_ID"},
        {"/dorvax/mics/label", "Station_ID"},
        {"/dorvax/mics/round_trip", "Station_ID"},
    };
    const std::string serial = state_file("dorvax/serialnumber");
    std::map<std::string, std::string> before = snapshot(state);
    for (const lookup& l : lookups) {
        SCOPED_TRACE(l.path);
        EXPECT_EQ(read(l.path), l.content ? std::string(l.content) : "<code 3>");
        const int listed = run(std::string("ls ") + l.path + " > /tmp/out");
        EXPECT_EQ(listed, l.content ? CMD_ACK : kFailed);
        if (!l.content) {
            EXPECT_EQ(ask(CMD_WRITE_FILE, l.path, "changed").code, kFailed);
        }
    }
    std::map<std::string, std::string> after = snapshot(state);
    after.erase("tmp/out");
    before.erase("tmp/out");
    EXPECT_EQ(differences(before, after), "");
    EXPECT_EQ(state_file("dorvax/serialnumber"), serial);

    // Written through links inside the tree: the file they lead to.
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/dorvax/mics/label", "Through_link").code, CMD_ACK);
    EXPECT_EQ(state_file("dorvax/settings/1/mic_label"), "Through_link");
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/tmp/later", "made").code, CMD_ACK);
    EXPECT_EQ(state_file("tmp/made_later"), "made");
    EXPECT_TRUE(fs::is_symlink(state + "/tmp/later")) << "the link stays a link";
}

INSTANTIATE_TEST_SUITE_P(Lookup, SimulatorRefusal, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "openat2" : "by_hand");
                         });

// ---------------------------------------------------------------- link view

TEST_F(Simulator, TracesResendsAndDropsPartialRecords)
{
    with_trace();
    options.faults = "resend=2";
    start();
    ASSERT_EQ(establish_link(), 1);
    int resends = 0;
    for (const std::string& timed : split_lines(trace())) {
        const std::string line = timed.substr(timed.find(' ') + 1);   // after the time
        if (starts_with(line, "out code=5 name=\"LOOPBACKTEST\" value=")) ++resends;
    }
    EXPECT_EQ(resends, 2);

    // A piece of a record followed by silence is dropped; the next record is read afresh.
    T_COMMAND request;
    make_text_record(&request, CMD_READ_FILE, "/tmp/hw_type", "");
    unsigned char wire[RECORD_SIZE];
    record_to_wire(&request, wire);
    ASSERT_EQ(serial_port_write(current_port(), wire, 100), 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_EQ(read("/tmp/hw_type"), "0");
    EXPECT_NE(trace().find("# partial record of 100 bytes dropped"), std::string::npos);

    // A record that arrives in two parts with a short pause is one record.
    ASSERT_EQ(serial_port_write(current_port(), wire, 200), 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    ASSERT_EQ(serial_port_write(current_port(), wire + 200, RECORD_SIZE - 200), RECORD_SIZE - 200);
    T_COMMAND reply;
    ASSERT_TRUE(recv_command_safe(&reply, "/tmp/hw_type", 10));
    EXPECT_EQ(reply.code, CMD_ACK);
    EXPECT_STREQ(reply.payload, "0");
}

TEST_F(Simulator, PulledCableEndsTheDevice)
{
    options.faults = "die-after=1";
    start();
    const int port_fd = link_port_descriptor();
    ASSERT_GE(port_fd, 0);
    EXPECT_EQ(read("/tmp/hw_type"), "0");
    T_COMMAND request;
    make_text_record(&request, CMD_READ_FILE, "/tmp/hw_type", "");
    send_command(&request);
    struct pollfd p = {port_fd, POLLIN, 2000};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    EXPECT_NE(p.revents & (POLLHUP | POLLERR), 0) << "the client sees the hang-up";
    EXPECT_TRUE(wait_until([&] { return !fs::exists(fs::symlink_status(sim.port_path())); }));
    close_port();
    EXPECT_EQ(sim.stop(), 0);
}

TEST_F(Simulator, FirmwareInstallationRestartsWithFactorySettings)
{
    with_accounts("superadmin 3 T0p-Secret!\n");
    with_trace();
    options.extra_args = {"--reboot-ms", "100"};
    start();
    const int port_fd = link_port_descriptor();
    ASSERT_GE(port_fd, 0);
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    EXPECT_EQ(run("/dorvax/scripts/run_upgrade", "/tmp/upgrade_check"), kFailed) << "no package: nothing happens";
    EXPECT_EQ(ask(CMD_WRITE_FILE, "/dorvax/settings/2/preset_name", "Custom").code, CMD_ACK);
    EXPECT_EQ(run("/dorvax/scripts/set_preset 2", "SETPRESET"), CMD_ACK);
    std::string old_fw = read("/dorvax/fw_version");
    write_all(state + "/mnt/ovq/firmware.fwp", "oVq firmware 3.1.0\nbinary...");

    T_COMMAND request;
    make_text_record(&request, CMD_RUN_COMMAND, "/tmp/update_check", "/dorvax/scripts/update_firmware");
    ASSERT_EQ(send_command(&request), 1);
    struct pollfd p = {port_fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 3000), 1);
    EXPECT_NE(p.revents & (POLLHUP | POLLERR), 0) << "the link drops instead of answering";
    ASSERT_TRUE(wait_until([&] { return trace().find("# device is back") != std::string::npos; }));
    close_port();
    ASSERT_GE(open_port_at(sim.port_path()), 0);
    ASSERT_EQ(establish_link(), 1);

    EXPECT_EQ(read("/dorvax/settings/2/preset_name"), "Factory_settings");
    EXPECT_EQ(trimmed(read("/dorvax/settings/current_preset")), "1");
    EXPECT_EQ(read("/dorvax/firmware_version"), "oVq firmware 3.1.0\n");
    EXPECT_NE(read("/dorvax/fw_version"), old_fw);
    EXPECT_FALSE(fs::exists(state + "/mnt/ovq/firmware.fwp")) << "a package is installed once";

    // The restart ended the Superadministrator's session; the accounts stayed.
    EXPECT_EQ(ask(CMD_CREATE_ACCOUNT, "/dorvax/users/bob", "b0b-pass-1").code, kFailed);
    ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
    EXPECT_EQ(ask(CMD_CREATE_ACCOUNT, "/dorvax/users/bob", "b0b-pass-1").code, CMD_ACK);
}

// An upgrade is recorded in the device's list of features, which stops at
// its bound: a full list is kept as it is.
TEST_F(Simulator, UpgradesAreRecordedUpToTheBoundOfTheFeatureList)
{
    with_accounts("superadmin 3 T0p-Secret!\n");
    with_trace();
    options.extra_args = {"--reboot-ms", "0"};
    start();
    auto upgrade = [this](const std::string& title) {
        write_all(state + "/mnt/ovq/upgrade.fwp", title + "\npackage...");
        ASSERT_EQ(ask(CMD_LOGIN, "/dorvax/users/superadmin", "T0p-Secret!").value, 3);
        const size_t mark = trace().size();
        T_COMMAND request;
        make_text_record(&request, CMD_RUN_COMMAND, "SYSTEMCALL", "/dorvax/scripts/run_upgrade");
        ASSERT_EQ(send_command(&request), 1);
        ASSERT_TRUE(wait_until([&] { return trace().find("# device is back", mark) != std::string::npos; }));
        close_port();
        ASSERT_GE(open_port_at(sim.port_path()), 0);
    };
    upgrade("wireless remote");
    EXPECT_EQ(state_file("dorvax/features"), "wireless remote\n");

    const std::string full(static_cast<size_t>(kFeaturesMaxBytes) - 4, 'f');
    write_all(state + "/dorvax/features", full + "\n");
    upgrade("timecode");
    EXPECT_EQ(state_file("dorvax/features"), full + "\n");
    EXPECT_NE(trace().find("# features not recorded"), std::string::npos);
    EXPECT_FALSE(fs::exists(state + "/mnt/ovq/upgrade.fwp")) << "the package was installed all the same";
}

}   // namespace

// Runs the real ovq-simulator as a child process for a test.
#include "simulator_process.h"

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "serial-link/utils.h"

namespace {

const int kStartLimitMs = 10000;
const int kStopLimitMs = 10000;

// The monotonic clock keeps the time limits right even if the system time is set while a test
// waits.
long long now_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits for the child with a time limit; true and the status once it has exited.
bool wait_child(pid_t pid, int limit_ms, int* status)
{
    long long deadline = now_ms() + limit_ms;
    int pause_us = 200;
    // Polls without blocking, so the limit can be checked between tries. The pause doubles from
    // 200 µs while it is below 20000, ending at 25600 µs: a quick exit is noticed at once, a slow
    // one costs little CPU. False means the limit passed or waitpid failed, for example because
    // the child was already reaped.
    for (;;) {
        pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return false;
        if (now_ms() >= deadline) return false;
        usleep(pause_us);
        if (pause_us < 20000) pause_us *= 2;
    }
}

// Returning 0 whatever remove() reports keeps nftw walking, so one entry that cannot be deleted
// does not stop the rest.
int remove_entry(const char* path, const struct stat*, int, struct FTW*)
{
    remove(path);
    return 0;
}

}   // namespace

std::string simulator_program_path()
{
    // The environment variable wins over the path built in at compile time; set but empty, it
    // counts as unset.
    const char* from_env = getenv("OVQ_SIMULATOR");
    if (from_env && *from_env) return from_env;
#ifdef OVQ_SIMULATOR_PATH
    return OVQ_SIMULATOR_PATH;
#else
    return "ovq-simulator";
#endif
}

std::string make_temp_dir(const char* tag)
{
    const char* base = getenv("TMPDIR");
    std::string pattern = (base && *base) ? base : "/tmp";
    pattern += "/";
    pattern += (tag && *tag) ? tag : "ovq";
    pattern += "-XXXXXX";
    // mkdtemp writes the chosen name over the six X's, so it needs a writable, null-terminated
    // copy. With TMPDIR unset and the tag "ovq-ports" the pattern is /tmp/ovq-ports-XXXXXX.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return std::string();
    return std::string(buffer.data());
}

void remove_tree(const std::string& path)
{
    if (path.empty()) return;
    // FTW_DEPTH visits a folder after its contents, so it is empty when removed; FTW_PHYS removes
    // symbolic links themselves instead of following them.
    nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

int open_port_at(const std::string& path)
{
    return open_port_path(path);
}

simulator_process::~simulator_process()
{
    if (running()) stop();
    ended();
    // The temporary port folder is shared by all runs of this object, so it goes here and not in
    // ended().
    if (!own_port_dir_.empty()) remove_tree(own_port_dir_);
}

// Neither signals nor reaps the child, so callers that had one must have waited for it first. Each
// member is reset after its release, which makes a repeated call do nothing.
void simulator_process::ended()
{
    pid_ = -1;
    if (output_fd_ >= 0) {
        close(output_fd_);
        output_fd_ = -1;
    }
    // The simulator removes a temporary state of its own only when it ends
    // normally; one that is killed cannot. So the state of a run is made
    // here, and removed here once the process is gone.
    if (!own_state_dir_.empty()) {
        remove_tree(own_state_dir_);
        own_state_dir_.clear();
    }
}

bool simulator_process::start(const simulator_options& options)
{
    if (running()) stop();
    ended();
    port_path_.clear();

    port_dir_ = options.port_dir;
    if (port_dir_.empty()) {
        if (own_port_dir_.empty()) own_port_dir_ = make_temp_dir("ovq-ports");
        if (own_port_dir_.empty()) return false;
        port_dir_ = own_port_dir_;
    }

    std::vector<std::string> args;
    args.push_back(simulator_program_path());
    args.push_back("--port-dir");
    args.push_back(port_dir_);
    args.push_back("--seed");
    args.push_back(std::to_string(options.seed));
    // An empty option leaves out its flag as well, so the simulator falls back to its own default.
    auto add = [&args](const char* flag, const std::string& value) {
        if (value.empty()) return;
        args.push_back(flag);
        args.push_back(value);
    };
    std::string state_dir = options.state_dir;
    if (state_dir.empty()) {
        own_state_dir_ = make_temp_dir("ovq-sim-state");
        if (own_state_dir_.empty()) return false;
        state_dir = own_state_dir_;
    }
    add("--state", state_dir);
    add("--accounts", options.accounts_file);
    add("--hw-type", options.hw_type);
    add("--fault", options.faults);
    add("--trace", options.trace_file);
    for (const std::string& extra : options.extra_args) args.push_back(extra);

    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change between here and
    // execv.
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        ended();
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        ended();
        return false;
    }
    if (pid == 0) {
        // Child: stdout into the pipe, stdin from /dev/null, stderr shared with
        // the test so sanitizer reports show up; no other inherited handles
        // (a test's open port must not be held by a second simulator).
        dup2(out[1], STDOUT_FILENO);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, STDIN_FILENO);
        // Closes every descriptor from 3 up, including both original pipe ends; the copy on stdout
        // stays open.
        close_range(3, ~0U, 0);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stream flushing that
        // belong to the parent's copy of the process.
        _exit(127);
    }
    // With the parent's write end closed, read() reports end of file when the child exits, instead
    // of waiting out the limit.
    close(out[1]);
    pid_ = pid;
    output_fd_ = out[0];

    std::string received;
    long long deadline = now_ms() + kStartLimitMs;
    for (;;) {
        // Data may arrive in pieces, so only complete lines are examined and a partial one waits
        // for more. Other lines before the port line are dropped; "port: /tmp/p" yields "/tmp/p".
        size_t end = received.find('\n');
        if (end != std::string::npos) {
            std::string line = received.substr(0, end);
            const std::string prefix = "port: ";
            if (line.compare(0, prefix.size(), prefix) == 0) {
                port_path_ = line.substr(prefix.size());
                return true;
            }
            received.erase(0, end + 1);
            continue;
        }
        // Recomputed each round, so several reads or interrupted polls together still share the
        // one 10 s limit.
        long long left = deadline - now_ms();
        if (left <= 0) break;
        struct pollfd p = {output_fd_, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buffer[512];
        ssize_t n = read(output_fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;   // the program ended before naming its port
        received.append(buffer, static_cast<size_t>(n));
    }
    // Also reaps a child that has already exited by itself, and removes the run's temporary state.
    kill_hard();
    return false;
}

int simulator_process::stop()
{
    if (!running()) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    int result = -1;
    if (wait_child(pid_, kStopLimitMs, &status)) {
        // An exit caused by a signal has no exit status and is reported as -1.
        result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else {
        kill(pid_, SIGKILL);
        // After SIGKILL this wait has no limit; it collects the child so that no zombie remains.
        // The result stays -1.
        waitpid(pid_, &status, 0);
    }
    ended();
    return result;
}

void simulator_process::kill_hard()
{
    if (!running()) return;
    kill(pid_, SIGKILL);
    int status = 0;
    // A signal arriving in the test process can interrupt the wait, so it is repeated until the
    // child is collected.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ended();
}

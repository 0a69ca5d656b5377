// A long run of Pellitt against an unreliable simulated device.
//
// Starts the simulator with reply drops (--fault drop=P), then Pellitt's main
// window (the soak probe, as the program makes it) in a private home, lets it
// connect through its connect button and keeps it connected, with the input
// live, for the given time. It prints a progress line every few minutes and,
// at the end:
//   - Pellitt's resident memory (VmRSS): after the warm-up, at the end, the
//     growth in between (goal: at most 1 MB) and the highest sample; and the
//     process's high-water mark (VmHWM);
//   - the "Connection to device lost" reports (goal: none; the simulator
//     stays up, so every one is false), as the probe saw them answered;
//   - the requests, answers and dropped replies of the simulator's trace
//     after the warm-up, and the answered exchanges per second;
//   - the steal time of the machine over the run (/proc/stat);
//   - when the probe was built with AddressSanitizer: whether LeakSanitizer
//     (or AddressSanitizer) reported anything when the window was closed at
//     the end.
// Exit status: 0 when the run completed with no lost-link report and no
// sanitizer report, 1 otherwise, 2 for wrong options or no display.
//
//   ovq-soak [--minutes M | --seconds S] [--progress-minutes P] [--warm-up-seconds W]
//            [--drop P] [--seed N] [--keep]
// It needs an X display (tools/with-display); for the leak check run the
// sanitizer build's ovq-soak through tests/gui_support/run-with-display.sh,
// which brings the leak suppressions of the toolkit's libraries.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "serial-link/device_paths.h"
#include "serial-link/utils.h"
#include "simulator_process.h"
#include "soak_figures.h"

namespace {

enum {
    SAMPLE_SECONDS = 5,   // between two memory samples
    CLOSE_LIMIT_SECONDS = 120,
    MAX_DISTINCT_LINES =
        40,   // of Pellitt's other output kept for the report   // for the window to close and the program (and its leak check) to end
};

const double GOAL_GROWTH_MB = 1.0;
const char STDERR_FILE[] = "pellitt.stderr";
const char TRACE_FILE[] = "simulator.trace";

struct soak_options {
    double minutes = 60;
    double seconds = 0;   // when given, instead of minutes
    double progress_minutes = 5;
    double warm_up_seconds = 60;
    double drop = 0.01;
    int seed = 1;
    bool keep = false;
};

double monotonic_s()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

std::string probe_path()
{
    const char* env = std::getenv("OVQ_SOAK_PROBE");
    return env && *env ? env : OVQ_SOAK_PROBE;
}

// A private home, so that neither the user's configuration nor the ports of
// other simulators come into the run; it also holds the run's files.
std::string private_home()
{
    char pattern[] = "/tmp/ovq-soak-XXXXXX";
    const char* home = mkdtemp(pattern);
    if (!home) return std::string();
    const std::string h = home;
    setenv("HOME", h.c_str(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").c_str(), 1);
    return h;
}

double mb(long kb)
{
    return kb / 1024.0;
}

// Starts the probe; its standard output comes through *out_fd, its standard
// error goes to stderr_path.
pid_t start_probe(const std::string& stderr_path, int* out_fd)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    const std::string probe = probe_path();
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, STDERR_FILENO);
        const int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, STDIN_FILENO);
        close_range(3, ~0U, 0);
        char* argv[] = {const_cast<char*>(probe.c_str()), nullptr};
        execv(argv[0], argv);
        _exit(127);
    }
    close(out[1]);
    *out_fd = out[0];
    return pid;
}

// What the probe reported.
struct probe_reports {
    bool sanitizer = false;
    int connects = 0;
    int connect_failures = 0;
    int lost = 0;
    int disconnects = 0;
    // Messages, dialogs and the link's diagnostics: each distinct line with its count.
    std::map<std::string, long> other;
    long other_count = 0;

    void take(const std::string& line)
    {
        if (line == "soak sanitizer 1")
            sanitizer = true;
        else if (line == "soak sanitizer 0")
            sanitizer = false;
        else if (line == "soak connected")
            ++connects;
        else if (line == "soak connect-failed")
            ++connect_failures;
        else if (line == "soak lost")
            ++lost;
        else if (line == "soak disconnected")
            ++disconnects;
        else if (line == "soak closing") {
        } else if (!line.empty()) {
            ++other_count;
            if (other.size() < MAX_DISTINCT_LINES || other.count(line)) ++other[line];
        }
    }
};

// Reads what the probe wrote; false at the end of its output.
bool read_reports(int fd, int wait_ms, std::string* pending, probe_reports* reports)
{
    pollfd p = {fd, POLLIN, 0};
    const int r = poll(&p, 1, wait_ms);
    if (r <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    pending->append(buffer, static_cast<size_t>(n));
    size_t end;
    while ((end = pending->find('\n')) != std::string::npos) {
        reports->take(pending->substr(0, end));
        pending->erase(0, end + 1);
    }
    return true;
}

// The sanitizer's report lines in the probe's standard error.
struct sanitizer_verdict {
    bool leaks = false;
    bool errors = false;
    std::vector<std::string> summary;
};

sanitizer_verdict scan_stderr(const std::string& path)
{
    sanitizer_verdict v;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("ERROR: LeakSanitizer") != std::string::npos) v.leaks = true;
        if (line.find("ERROR: AddressSanitizer") != std::string::npos ||
            line.find("runtime error:") != std::string::npos)
            v.errors = true;
        if (line.compare(0, 8, "SUMMARY:") == 0) v.summary.push_back(line);
    }
    return v;
}

struct memory_figures {
    long warm_kb = -1;   // at the end of the warm-up
    long last_kb = -1;
    long peak_kb = -1;   // highest sample after the warm-up
};

struct exchange_mark {
    double at = 0;
    long requests = 0, answered = 0, dropped = 0, level_reads = 0;
};

exchange_mark mark_of(const trace_counter& trace, double at)
{
    return {at, trace.requests(), trace.answered(), trace.dropped(), trace.watched()};
}

double per_second(long count, double seconds)
{
    return seconds > 0 ? count / seconds : 0.0;
}

void print_progress(double elapsed, const memory_figures& m, const probe_reports& r, const exchange_mark& from,
                    const exchange_mark& to, double steal)
{
    std::printf("[%6.1f min] resident %.1f MB", elapsed / 60, mb(m.last_kb));
    if (m.warm_kb >= 0)
        std::printf(" (%+.2f MB since the warm-up, peak %.1f MB)", mb(m.last_kb - m.warm_kb), mb(m.peak_kb));
    std::printf(", lost-link reports %d, %.1f answered exchanges/s, steal %.1f %%\n", r.lost,
                per_second(to.answered - from.answered, to.at - from.at), steal);
    std::fflush(stdout);
}

}   // namespace

int main(int argc, char** argv)
{
    soak_options o;
    CLI::App app{"ovq-soak: a long run of Pellitt against a simulated device that drops replies"};
    app.add_option("--minutes", o.minutes, "How long Pellitt stays connected")->capture_default_str();
    app.add_option("--seconds", o.seconds, "The same in seconds (for short runs)");
    app.add_option("--progress-minutes", o.progress_minutes, "Minutes between progress lines")->capture_default_str();
    app.add_option("--warm-up-seconds", o.warm_up_seconds,
                   "Seconds after the connect before the memory growth is measured (at most a quarter of the run)")
        ->capture_default_str();
    app.add_option("--drop", o.drop, "Share of the simulator's replies it drops")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str();
    app.add_option("--seed", o.seed, "Seed of the simulator's faults and signals")->capture_default_str();
    app.add_flag("--keep", o.keep, "Keep the run's folder (trace, Pellitt's standard error)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    const double duration = o.seconds > 0 ? o.seconds : o.minutes * 60;
    if (duration <= 0) {
        std::fprintf(stderr, "ovq-soak: the run needs a length\n");
        return 2;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "ovq-soak needs an X display (run it through tools/with-display)\n");
        return 2;
    }
    const double warm_up = std::min(o.warm_up_seconds, duration / 4);
    const double progress = std::max(1.0, o.progress_minutes * 60);

    const std::string home = private_home();
    if (home.empty()) {
        std::fprintf(stderr, "ovq-soak: no private folder for the run\n");
        return 1;
    }
    const std::string trace_path = home + "/" + TRACE_FILE;
    const std::string stderr_path = home + "/" + STDERR_FILE;
    char faults[64];
    std::snprintf(faults, sizeof faults, "drop=%g", o.drop);

    simulator_process simulator;
    simulator_options sim;
    sim.port_dir = default_ports_dir();
    sim.faults = o.drop > 0 ? faults : "";
    sim.trace_file = trace_path;
    sim.seed = o.seed;
    if (!simulator.start(sim)) {
        std::fprintf(stderr, "ovq-soak: the simulator did not start\n");
        return 1;
    }
    std::printf(
        "Soak of Pellitt against the simulator (--fault %s --seed %d), input live, for %.1f min; "
        "warm-up %.0f s\n",
        sim.faults.empty() ? "none" : faults, o.seed, duration / 60, warm_up);
    std::fflush(stdout);

    cpu_times cpu_start, cpu_last;
    read_cpu_times(&cpu_start);
    cpu_last = cpu_start;
    int out_fd = -1;
    const pid_t pid = start_probe(stderr_path, &out_fd);
    if (pid < 0) {
        std::fprintf(stderr, "ovq-soak: the probe %s did not start\n", probe_path().c_str());
        return 1;
    }

    trace_counter trace(trace_path, DEVICE_DSP_LEVEL_FILE);
    probe_reports reports;
    memory_figures memory;
    std::string pending;
    bool output_open = true;
    // The clock starts with the first connect.
    const double launched = monotonic_s();
    while (output_open && reports.connects == 0 && monotonic_s() - launched < 60)
        output_open = read_reports(out_fd, 200, &pending, &reports);
    if (reports.connects == 0) {
        std::fprintf(stderr, "ovq-soak: Pellitt did not connect to the simulator\n");
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return 1;
    }
    const double started = monotonic_s();
    trace.update();
    exchange_mark warm = mark_of(trace, started), last_progress = warm;
    bool warmed = false;
    double next_sample = started, next_progress = started + progress;
    bool ended_early = false;
    for (;;) {
        const double now = monotonic_s();
        if (now - started >= duration) break;
        if (!output_open) {
            ended_early = true;
            break;
        }
        if (now >= next_sample) {
            next_sample += SAMPLE_SECONDS;
            const long kb = status_kb(pid, "VmRSS");
            if (kb >= 0) memory.last_kb = kb;
            if (!warmed && now - started >= warm_up) {
                warmed = true;
                trace.update();
                warm = mark_of(trace, now);
                memory.warm_kb = memory.peak_kb = memory.last_kb;
            }
            if (warmed) memory.peak_kb = std::max(memory.peak_kb, memory.last_kb);
        }
        if (now >= next_progress) {
            next_progress += progress;
            trace.update();
            cpu_times cpu_now;
            read_cpu_times(&cpu_now);
            const exchange_mark here = mark_of(trace, now);
            print_progress(now - started, memory, reports, last_progress, here, steal_percent(cpu_last, cpu_now));
            last_progress = here;
            cpu_last = cpu_now;
        }
        const double wait = std::min(next_sample, next_progress) - monotonic_s();
        output_open = read_reports(out_fd, std::max(10, static_cast<int>(wait * 1000)), &pending, &reports);
    }

    // The end: the last figures, then the window is closed the normal way.
    const double finished = monotonic_s();
    const long end_kb = status_kb(pid, "VmRSS");
    if (end_kb >= 0) memory.last_kb = end_kb;
    if (warmed) memory.peak_kb = std::max(memory.peak_kb, memory.last_kb);
    const long hwm_kb = status_kb(pid, "VmHWM");
    trace.update();
    const exchange_mark end = mark_of(trace, finished);
    cpu_times cpu_end;
    read_cpu_times(&cpu_end);

    kill(pid, SIGTERM);
    const double close_by = monotonic_s() + CLOSE_LIMIT_SECONDS;
    while (output_open && monotonic_s() < close_by) output_open = read_reports(out_fd, 200, &pending, &reports);
    int status = 0;
    bool exited = false;
    while (monotonic_s() < close_by) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            exited = true;
            break;
        }
        usleep(50000);
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(out_fd);
    simulator.stop();

    const double span = end.at - warm.at;
    std::printf("Results after %.1f min%s\n", (finished - started) / 60, ended_early ? " (Pellitt ended early)" : "");
    if (warmed) {
        const double growth = mb(memory.last_kb - memory.warm_kb);
        std::printf(
            "  Pellitt's resident memory: %.2f MB after the warm-up, %.2f MB at the end: growth %+.2f MB "
            "(goal: at most %.0f MB, %s); peak %.2f MB; high-water mark %.2f MB\n",
            mb(memory.warm_kb), mb(memory.last_kb), growth, GOAL_GROWTH_MB, growth <= GOAL_GROWTH_MB ? "met" : "missed",
            mb(memory.peak_kb), mb(hwm_kb));
    } else {
        std::printf("  Pellitt's resident memory: the run ended before the warm-up did\n");
    }
    std::printf(
        "  lost-link reports: %d (all false: the simulator stayed up; goal: none, %s); connects %d, "
        "failed connects %d\n",
        reports.lost, reports.lost == 0 ? "met" : "missed", reports.connects, reports.connect_failures);
    std::printf(
        "  simulator after the warm-up: %ld requests, %ld answered, %ld replies dropped in %.0f s: "
        "%.1f answered exchanges/s; %.1f level reads/s (the input is live while there are any)\n",
        end.requests - warm.requests, end.answered - warm.answered, end.dropped - warm.dropped, span,
        per_second(end.answered - warm.answered, span), per_second(end.level_reads - warm.level_reads, span));
    std::printf("  steal time: %.2f %% of the machine's CPU time over the run\n", steal_percent(cpu_start, cpu_end));
    if (reports.other_count > 0) {
        std::printf("  other output of Pellitt: %ld lines:\n", reports.other_count);
        for (const auto& line : reports.other) std::printf("    %6ld x %s\n", line.second, line.first.c_str());
    }

    bool ok = !ended_early && reports.lost == 0;
    const sanitizer_verdict verdict = scan_stderr(stderr_path);
    if (!exited) {
        std::printf("  Pellitt did not end within %d s of its window's close\n", CLOSE_LIMIT_SECONDS);
        ok = false;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("  Pellitt ended with %s %d\n", WIFEXITED(status) ? "status" : "signal",
                    WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        ok = false;
    }
    bool keep = o.keep;
    if (reports.sanitizer) {
        if (verdict.leaks || verdict.errors) {
            std::printf("  LeakSanitizer/AddressSanitizer at exit: reported (%s)\n", stderr_path.c_str());
            for (const std::string& line : verdict.summary) std::printf("    %s\n", line.c_str());
            ok = false;
            keep = true;
        } else {
            std::printf("  LeakSanitizer at exit: nothing reported\n");
        }
    } else {
        std::printf("  LeakSanitizer: not checked (this build has no sanitizer)\n");
    }
    if (keep)
        std::printf("  the run's files: %s\n", home.c_str());
    else
        remove_tree(home);
    return ok ? 0 : 1;
}

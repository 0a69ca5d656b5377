// Figures of both programs' main windows.
//
// Start-up: the time from starting a process until its main window is on
// screen and the event loop is idle, and the resident memory then, for
// Varnock's and Pellitt's main windows and for a minimal wxWidgets frame (the
// floor), each as a ratio to the floor. Goal: at most 1.5 for both.
// Keep-alive: how long one of Varnock's keep-alive ticks (handshake and
// device time) blocks the window against the simulator, median and maximum.
// Pellitt connected with the input live: its CPU time as a share of one core
// (goal: at most 2 %), meter repaints and answered exchanges per second, and
// as a ratio to its floor (meter_floor.h), the line
// "pellitt_cpu_to_floor_ratio R" (goal: at most 1.2), with the bare-timer
// floor beside it. Pellitt is measured from the moment its poll cycle has
// found the input live; the same ratio from the connect on follows.
// Pellitt with a device that stops answering: the longest time the window
// did not answer (goal: at most 2.5 s) and when the loss was reported (goal:
// within 5 s); the same for connecting to a device that never answers.
// The machine's steal time and load are printed with the start-up figures and
// at the end.
//
//   ovq-bench-windows [RUNS [TICKS [SECONDS]]]   (needs an X display: tools/with-display)
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "steal.h"

namespace {

long long monotonic_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

std::string probe_path()
{
    const char* env = std::getenv("OVQ_BENCH_PROBE");
    return env && *env ? env : OVQ_BENCH_PROBE;
}

// Runs the probe with the arguments; the start time and its output lines.
bool run_probe(const std::vector<std::string>& args, long long* started, std::vector<std::string>* lines)
{
    int out[2];
    if (pipe(out) != 0) return false;
    const std::string probe = probe_path();
    *started = monotonic_ns();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(probe.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(probe.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    lines->clear();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        lines->push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct startup {
    std::vector<double> ms;         // process start until shown and idle
    std::vector<double> built_ms;   // process start until the window object exists
    std::vector<double> rss_mb;
};

bool measure_startup(const char* mode, startup* into)
{
    long long started = 0;
    std::vector<std::string> lines;
    if (!run_probe({mode}, &started, &lines)) return false;
    for (const std::string& line : lines) {
        long long ready = 0, built = 0;
        long rss = 0;
        if (std::sscanf(line.c_str(), "built %lld", &built) == 1) into->built_ms.push_back((built - started) / 1e6);
        if (std::sscanf(line.c_str(), "ready %lld %ld", &ready, &rss) == 2) {
            into->ms.push_back((ready - started) / 1e6);
            into->rss_mb.push_back(rss / 1024.0);
            return true;
        }
    }
    return false;
}

// A private home, so that the programs' configuration of the user is not
// touched; removed with everything in it when the benchmark ends.
class private_home {
public:
    private_home()
    {
        char pattern[] = "/tmp/ovq-bench-windows-XXXXXX";
        const char* home = mkdtemp(pattern);
        if (!home) return;
        home_ = home;
        data_ = home_ + "/.local/share";
        config_ = home_ + "/.config";
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    }
    ~private_home()
    {
        std::error_code ignored;
        if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
    }
    private_home(const private_home&) = delete;
    private_home& operator=(const private_home&) = delete;

private:
    std::string home_, data_, config_;
};

}   // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int ticks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "ovq-bench-windows needs an X display (run it through tools/with-display)\n");
        return 2;
    }
    const private_home home;
    const steal_meter steal;

    const int seconds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;
    startup varnock, pellitt, floor;
    // One warm-up each (file cache, fonts), then interleaved runs, so that
    // the machine's load falls on all three alike.
    startup warm;
    if (!measure_startup("floor", &warm) || !measure_startup("varnock", &warm) || !measure_startup("pellitt", &warm)) {
        std::fprintf(stderr, "the probe %s did not report\n", probe_path().c_str());
        return 1;
    }
    for (int i = 0; i < runs; ++i) {
        if (!measure_startup("floor", &floor) || !measure_startup("varnock", &varnock) ||
            !measure_startup("pellitt", &pellitt)) {
            std::fprintf(stderr, "a probe run failed\n");
            return 1;
        }
    }
    const double floor_ms = median(floor.ms), floor_mb = median(floor.rss_mb);
    std::printf("Start-up until the main window is shown and idle (median of %d runs)\n", runs);
    std::printf("  minimal wxWidgets frame   %8.1f ms   %7.1f MB resident   (window built after %.1f ms)\n", floor_ms,
                floor_mb, median(floor.built_ms));
    for (const auto& program : {std::make_pair("Varnock", &varnock), std::make_pair("Pellitt", &pellitt)}) {
        const double ms = median(program.second->ms), mb = median(program.second->rss_mb);
        std::printf("  %s main window       %8.1f ms   %7.1f MB resident   (window built after %.1f ms)\n",
                    program.first, ms, mb, median(program.second->built_ms));
        std::printf("    ratio time %.2f, memory %.2f (goal: at most 1.50 each)\n", ms / floor_ms, mb / floor_mb);
    }
    std::printf("  steal time %.1f %% of all CPU time during the start-ups, load average %s\n", steal.percent(),
                load_averages().c_str());

    long long started = 0;
    std::vector<std::string> lines;
    run_probe({"keepalive", std::to_string(ticks)}, &started, &lines);
    std::vector<double> tick_ms;
    for (const std::string& line : lines) {
        long long ns = 0;
        if (std::sscanf(line.c_str(), "tick %lld", &ns) == 1) tick_ms.push_back(ns / 1e6);
        if (line.compare(0, 5, "error") == 0) std::fprintf(stderr, "keep-alive: %s\n", line.c_str());
    }
    if (tick_ms.empty()) {
        std::fprintf(stderr, "no keep-alive ticks were measured\n");
        return 1;
    }
    std::printf("Varnock's keep-alive tick against the simulator (%zu ticks): median %.3f ms, max %.3f ms\n",
                tick_ms.size(), median(tick_ms), *std::max_element(tick_ms.begin(), tick_ms.end()));

    bool ok = true;
    // Pellitt live against its floor, in interleaved rounds so that the
    // machine's load falls on all three alike.
    struct live_figures {
        double cpu = 0, wall = 0;
        double connected_cpu = 0, connected_wall = 0;   // from the connect on (Pellitt only)
        long repaints = 0, exchanges = 0;
        bool measured = false;
    } pellitt_live, meter_floor, timer_floor;
    const int rounds = 3;
    const int round_seconds = std::max(3, seconds / rounds);
    const struct {
        const char* mode;
        live_figures* into;
    } live_runs[] = {{"meter-floor", &meter_floor}, {"pellitt-live", &pellitt_live}, {"timer-floor", &timer_floor}};
    for (int round = 0; round < rounds; ++round) {
        for (const auto& run : live_runs) {
            run_probe({run.mode, std::to_string(round_seconds)}, &started, &lines);
            bool measured = false;
            for (const std::string& line : lines) {
                double cpu = 0, wall = 0;
                int repaints = 0;
                long exchanges = 0;
                if (std::sscanf(line.c_str(), "live %lf %lf %d %ld", &cpu, &wall, &repaints, &exchanges) == 4 &&
                    wall > 0) {
                    run.into->cpu += cpu;
                    run.into->wall += wall;
                    run.into->repaints += repaints;
                    run.into->exchanges += exchanges;
                    measured = true;
                }
                if (std::sscanf(line.c_str(), "since-connect %lf %lf", &cpu, &wall) == 2) {
                    run.into->connected_cpu += cpu;
                    run.into->connected_wall += wall;
                }
                if (line.compare(0, 5, "error") == 0) std::fprintf(stderr, "%s: %s\n", run.mode, line.c_str());
            }
            run.into->measured = round == 0 ? measured : run.into->measured && measured;
        }
    }
    const auto share = [](const live_figures& f) { return f.wall > 0 ? 100.0 * f.cpu / f.wall : 0.0; };
    bool measured = pellitt_live.measured && meter_floor.measured && timer_floor.measured;
    if (measured) {
        std::printf(
            "Pellitt connected, input live, for %.1f s: CPU %.2f %% of one core (goal: at most 2 %%), "
            "%.1f meter repaints/s, %.1f answered exchanges/s\n",
            pellitt_live.wall, share(pellitt_live), pellitt_live.repaints / pellitt_live.wall,
            pellitt_live.exchanges / pellitt_live.wall);
        std::printf("  its floor, a bare frame with a 10 ms timer and a meter-sized picture repainted %.1f times/s: "
                    "CPU %.2f %%\n",
                    meter_floor.repaints / meter_floor.wall, share(meter_floor));
        std::printf("  the bare frame with its 10 ms timer alone: CPU %.2f %%\n", share(timer_floor));
        std::printf("pellitt_cpu_to_floor_ratio %.2f   (goal: at most 1.20; to the bare-timer floor %.2f)\n",
                    share(pellitt_live) / share(meter_floor), share(pellitt_live) / share(timer_floor));
        // The same from the connect on, with the connect's aftermath and the
        // time before the input is live (how the ratio was measured before).
        if (pellitt_live.connected_wall > 0)
            std::printf("  from the connect on: CPU %.2f %% for %.1f s, ratio %.2f\n",
                        100.0 * pellitt_live.connected_cpu / pellitt_live.connected_wall, pellitt_live.connected_wall,
                        100.0 * pellitt_live.connected_cpu / pellitt_live.connected_wall / share(meter_floor));
    }
    ok = ok && measured;

    const struct {
        const char* mode;
        const char* what;
    } stalls[] = {{"pellitt-stopped", "device stopped (SIGSTOP) while connected"},
                  {"pellitt-silent", "connecting to a device that never answers"}};
    for (const auto& stall : stalls) {
        run_probe({stall.mode, std::to_string(std::min(seconds, 10))}, &started, &lines);
        measured = false;
        for (const std::string& line : lines) {
            double longest = 0, loss = 0;
            if (std::sscanf(line.c_str(), "stall %lf %lf", &longest, &loss) == 2) {
                std::printf("Pellitt, %s: longest time without answering %.0f ms (goal: at most 2500 ms)", stall.what,
                            longest);
                if (loss >= 0) std::printf(", loss reported after %.1f s (goal: within 5 s)", loss / 1000.0);
                std::printf("\n");
                measured = true;
            }
            if (line.compare(0, 5, "error") == 0) std::fprintf(stderr, "Pellitt %s: %s\n", stall.mode, line.c_str());
        }
        ok = ok && measured;
    }
    steal.report();
    return ok ? 0 : 1;
}

// ovqctl on many devices at once: the wall time of `ovqctl backup --all`
// against N simulators, for N = 1, 2, 4 and 8, and its ratio to one device.
// Prints one figure per line:
//   fleet_backup_seconds N T     (median of 5 runs)
//   fleet_backup_ratio_N_to_1 R
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "simulator_process.h"
#include "steal.h"
#include "tool_process.h"

namespace {

// Returns the wall time in seconds from just before the tool starts until it has been waited for,
// or -1 when it could not start, died of a signal or exited with a nonzero code. The tool's output
// goes to files beside the folder out, not into it.
double run_backup(const std::string& data_home, const std::string& out)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid =
        start_tool({OVQCTL_PATH, "--quiet", "backup", "--all", out}, data_home, out + ".stdout", out + ".stderr");
    if (pid <= 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

}   // namespace

int main()
{
    const steal_meter steal;
    const std::string dir = make_temp_dir("ovq-bench-fleet");
    if (dir.empty()) return 1;
    const std::string data_home = dir + "/data";
    double one = 0;
    for (int n : {1, 2, 4, 8}) {
        std::vector<std::unique_ptr<simulator_process>> fleet;
        for (int i = 0; i < n; ++i) {
            fleet.emplace_back(new simulator_process);
            simulator_options options;
            // One fleet shares this port folder, which lies under the same data_home that
            // run_backup hands to the tool.
            options.port_dir = data_home + "/Tandrivel/ports";
            if (!fleet.back()->start(options)) {
                std::fprintf(stderr, "the simulator did not start\n");
                return 1;
            }
        }
        std::vector<double> times;
        for (int round = 0; round < 5; ++round) {
            // A new folder for each size and round (out-4-2 is the third run with four devices),
            // so no run meets an earlier backup.
            const std::string out = dir + "/out-" + std::to_string(n) + "-" + std::to_string(round);
            mkdir(out.c_str(), 0700);
            const double t = run_backup(data_home, out);
            if (t < 0) {
                std::fprintf(stderr, "ovqctl backup --all failed with %d devices\n", n);
                return 1;
            }
            times.push_back(t);
        }
        std::sort(times.begin(), times.end());
        // Five sorted times put the middle one at index 5 / 2 = 2.
        const double median = times[times.size() / 2];
        // The size 1 must stay first in the list, since later ratios divide by this value: 0.50 s
        // for one device and 0.80 s for four print 1.60.
        if (n == 1) one = median;
        std::printf("fleet_backup_seconds %d %.3f\n", n, median);
        if (n > 1) std::printf("fleet_backup_ratio_%d_to_1 %.2f\n", n, median / one);
        for (auto& s : fleet) s->stop();
    }
    steal.report();
    remove_tree(dir);
    return 0;
}

// Measures how the simulated device writes its value files, on the disk
// (a state in TMPDIR, usually ext4) and on the memory file system (tmpfs):
//  - the write of one value by itself, through the device tree (the value
//    written whole: a new file that takes the old one's name), and beside it,
//    interleaved in blocks of 86 writes, the file truncated and written in
//    place, the way that can leave a value cut short: median, 99th
//    percentile and largest time per write over all 860 values;
//  - a restore against ovq-simulator (send_all_presets: ten presets and the
//    active one) with its state on each file system: the median of the runs.
// Goal: the whole write no slower than the write in place on the disk.
// Compare simulators by running the program with OVQ_SIMULATOR=PATH.
// The steal time of the machine during the run is printed beside them.
//   ovq-bench-device-writes [RUNS]   (default 10)
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "device_tree.h"
#include "factory.h"
#include "floor.h"
#include "serial-link/comport.h"
#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "settings/dorvax_settings.h"
#include "settings/preset_transfer.h"
#include "settings/report_presenter.h"
#include "settings/validation.h"
#include "simulator_process.h"
#include "steal.h"

namespace {

const int kBlock = 86;   // writes of one way before the other way's turn

double now_us()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

class silent_presenter : public report_presenter {
public:
    void show_report(const std::wstring&, const std::wstring&) override {}
    void show_design_error(const std::wstring&) override {}
};

class silent_observer : public transfer_observer {};

bool write_in_place(const std::string& path, const std::string& value)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    bool ok = write(fd, value.data(), value.size()) == static_cast<ssize_t>(value.size());
    return close(fd) == 0 && ok;
}

struct write_figures {
    std::vector<double> whole_us, in_place_us;
};

// Every value of the ten presets, `runs` times, both ways in turns.
bool measure_writes(const std::string& state, int runs, write_figures* out)
{
    if (!write_factory_contents(state) || !prepare_boot_folders(state)) return false;
    device_tree tree;
    if (!tree.init(state)) return false;
    std::vector<std::string> device_paths;
    for (int p = 0; p < NUM_PRESETS; ++p) {
        for (int s = 0; s < NUM_SETTINGS; ++s) {
            char path[RECORD_NAME_SIZE];
            setting_path(path, sizeof path, p, s);
            device_paths.push_back(path);
        }
    }
    const std::string values[] = {"12345", "-6789"};
    for (int run = 0; run < runs; ++run) {
        for (size_t first = 0; first < device_paths.size(); first += kBlock) {
            const size_t end = std::min(device_paths.size(), first + kBlock);
            for (int way = 0; way < 2; ++way) {
                for (size_t i = first; i < end; ++i) {
                    const std::string& value = values[(run + way) % 2];
                    const double start = now_us();
                    const bool ok = way == 0 ? tree.write_file(device_paths[i], value)
                                             : write_in_place(state + device_paths[i], value);
                    const double took = now_us() - start;
                    if (!ok) return false;
                    (way == 0 ? out->whole_us : out->in_place_us).push_back(took);
                }
            }
        }
    }
    return true;
}

// The median time of a restore against a simulator with its state in state.
double restore_ms(const std::string& state, int runs)
{
    simulator_options options;
    options.state_dir = state;
    simulator_process sim;
    if (!sim.start(options) || open_port_at(sim.port_path()) < 0) return -1;
    {
        comport_lock lock;
        if (establish_link() != 1) return -1;
    }
    auth_level = 3;   // as after a superadministrator's login: every preset is sent
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        silent_observer observer;
        const double start = now_us();
        if (!send_all_presets(1, observer)) return -1;
        ms.push_back((now_us() - start) / 1000.0);
    }
    close_port();
    sim.stop();
    return median(ms);
}

void print_writes(const char* where, const write_figures& f)
{
    const char* ways[] = {"whole", "in_place"};
    const std::vector<double>* samples[] = {&f.whole_us, &f.in_place_us};
    for (int w = 0; w < 2; ++w) {
        std::printf("%s_write_%s_median_us %.1f\n", where, ways[w], median(*samples[w]));
        std::printf("%s_write_%s_p99_us %.1f\n", where, ways[w], percentile(*samples[w], 0.99));
        std::printf("%s_write_%s_max_us %.1f\n", where, ways[w], percentile(*samples[w], 1.0));
    }
    std::printf("%s_write_whole_to_in_place_ratio %.3f\n", where, median(f.whole_us) / median(f.in_place_us));
}

}   // namespace

int main(int argc, char** argv)
{
    const int runs = runs_argument(argc, argv, 10);
    const steal_meter steal;
    init_settings_mapping();
    for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);
    silent_presenter presenter;
    set_report_presenter(&presenter);

    struct place {
        const char* name;
        std::string folder;
    };
    place places[] = {{"disk", make_temp_dir("ovq-bench-writes")},
                      {"memory", make_memory_state_dir("ovq-bench-writes")}};
    std::printf("runs %d\n", runs);
    bool ok = true;
    for (place& p : places) {
        if (p.folder.empty()) {
            std::printf("%s_unavailable 1\n", p.name);
            continue;
        }
        write_figures writes;
        const std::string tree_state = p.folder + "/tree", sim_state = p.folder + "/simulator";
        if (mkdir(tree_state.c_str(), 0700) != 0 || !measure_writes(tree_state, runs, &writes)) {
            std::fprintf(stderr, "the writes in %s failed\n", tree_state.c_str());
            ok = false;
        } else {
            print_writes(p.name, writes);
        }
        const double ms = restore_ms(sim_state, runs);
        if (ms < 0) {
            std::fprintf(stderr, "the restore against %s failed\n", simulator_program_path().c_str());
            ok = false;
        } else {
            std::printf("%s_restore_median_ms %.1f\n", p.name, ms);
        }
        remove_tree(p.folder);
    }
    steal.report();
    set_report_presenter(nullptr);
    return ok ? 0 : 1;
}

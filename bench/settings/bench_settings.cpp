// Measures the product's path for whole presets, in one run:
//  - against a peer that answers from memory at once (memory_peer): the full
//    read (read_all_presets: ten presets with validation, one report) and
//    the full send (send_all_presets at level 3: ten presets and the active
//    preset), each against its floor: as many bare exchanges with the same
//    peer as the path made;
//  - the same against ovq-simulator, and beside it the simulator's own work
//    per request: 860 bare reads and 860 bare writes (device_read_file,
//    device_write_file) against its loopback answer.
// Each run interleaves every floor block with its path. Every figure is the
// median over the runs of a block's mean per exchange, so that path and
// floor are the same statistic; the ratios divide two such figures. The
// steal time of the machine during the run is printed beside them.
// Goal: against the memory peer, the full read and the full send at most
// 1.1 times the floor.
//   ovq-bench-settings [RUNS]   (default 20)
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "floor.h"
#include "memory_peer.h"
#include "serial-link/comport.h"
#include "serial-link/posix/serial_port_descriptor.h"
#include "serial-link/protocol.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"
#include "settings/dorvax_settings.h"
#include "settings/preset_transfer.h"
#include "settings/report_presenter.h"
#include "settings/validation.h"
#include "simulator_process.h"
#include "steal.h"

namespace {

const double GOAL_RATIO = 1.1;

class silent_presenter : public report_presenter {
public:
    void show_report(const std::wstring&, const std::wstring&) override {}
    void show_design_error(const std::wstring&) override {}
};

class silent_observer : public transfer_observer {};

// A path and its floor, measured in turns: per turn the mean per exchange
// of each (timed by the client), and with the memory peer the time between
// consecutive requests as the peer saw them, pooled over the turns.
// The ratio a goal is judged by is the median over the turns of each turn's
// own ratio of interval medians: a turn's path and floor ran side by side.
struct paired_figures {
    std::vector<double> path_us, floor_us;
    std::vector<double> path_intervals_us, floor_intervals_us;
    std::vector<double> turn_ratios;
    double ratio_of_means() const { return median(path_us) / median(floor_us); }
    double ratio_of_intervals() const { return median(path_intervals_us) / median(floor_intervals_us); }
    double ratio() const { return median(turn_ratios); }
};

// The peer's intervals over what run() exchanged, appended to into.
bool with_intervals(const memory_peer* peer, const std::function<bool()>& run, std::vector<double>* into)
{
    const long first = peer ? peer->answered() : 0;
    if (!run()) return false;
    if (!peer) return true;
    const std::vector<double> intervals = peer->intervals_us(first, peer->answered());
    into->insert(into->end(), intervals.begin(), intervals.end());
    return true;
}

// One turn: `exchanges` bare exchanges on the link's port and the path once,
// taken as `exchanges` exchanges; the floor first in every other turn, so
// that neither gains from its place. False when either failed.
bool measure_turn(int exchanges, const std::function<bool()>& path, paired_figures* into,
                  const memory_peer* peer = nullptr)
{
    double floor_us = -1, path_us = -1;
    const size_t floor_from = into->floor_intervals_us.size(), path_from = into->path_intervals_us.size();
    const auto run_floor = [&] {
        return with_intervals(
            peer,
            [&] {
                floor_us = mean_exchange_us(exchanges, [](int) { return bare_exchange(serial_port_descriptor(current_port())); });
                return floor_us >= 0;
            },
            &into->floor_intervals_us);
    };
    const auto run_path = [&] {
        return with_intervals(
            peer,
            [&] {
                path_us = mean_exchange_us(1, [&](int) { return path(); }) / exchanges;
                return path_us >= 0;
            },
            &into->path_intervals_us);
    };
    const bool ok = into->path_us.size() % 2 ? run_path() && run_floor() : run_floor() && run_path();
    if (!ok) return false;
    if (peer) {
        const auto& f = into->floor_intervals_us;
        const auto& p = into->path_intervals_us;
        const double floor_median = median(std::vector<double>(f.begin() + floor_from, f.end()));
        const double path_median = median(std::vector<double>(p.begin() + path_from, p.end()));
        into->turn_ratios.push_back(path_median / floor_median);
    }
    into->floor_us.push_back(floor_us);
    into->path_us.push_back(path_us);
    return true;
}

bool full_read()
{
    silent_observer observer;
    read_all_presets(observer);
    return wxStrErrList.empty() && !device_read_found_link_dead();
}

bool full_send()
{
    silent_observer observer;
    return send_all_presets(1, observer);
}

bool open_link(const std::string& path)
{
    if (open_port_at(path) < 0) return false;
    comport_lock lock;
    if (establish_link() != 1) return false;
    auth_level = 3;   // as after a superadministrator's login: every preset is sent
    return true;
}

void print_pair(const char* prefix, const char* name, const paired_figures& f, int exchanges)
{
    std::printf("%s_%s_exchanges %d\n", prefix, name, exchanges);
    if (!f.path_intervals_us.empty()) {
        std::printf("%s_%s_floor_exchange_median_us %.1f\n", prefix, name, median(f.floor_intervals_us));
        std::printf("%s_%s_exchange_median_us %.1f\n", prefix, name, median(f.path_intervals_us));
        std::printf("%s_%s_ratio %.3f\n", prefix, name, f.ratio());
        std::printf("%s_%s_ratio_of_pooled_medians %.3f\n", prefix, name, f.ratio_of_intervals());
    }
    std::printf("%s_%s_floor_mean_us %.1f\n", prefix, name, median(f.floor_us));
    std::printf("%s_%s_mean_us %.1f\n", prefix, name, median(f.path_us));
    std::printf("%s_%s_ms %.2f\n", prefix, name, median(f.path_us) * exchanges / 1000.0);
    std::printf("%s_%s_ratio_of_means %.3f\n", prefix, name, f.ratio_of_means());
}

}   // namespace

int main(int argc, char** argv)
{
    const int runs = runs_argument(argc, argv, 20);
    const int values_per_pass = NUM_PRESETS * NUM_SETTINGS;
    const steal_meter steal;

    init_settings_mapping();
    for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);
    silent_presenter presenter;
    set_report_presenter(&presenter);

    // Against the memory peer. It counts what the paths exchange, so that
    // each floor block has as many exchanges as its path.
    memory_peer peer;
    if (!peer.start() || !open_link(peer.path())) {
        std::fprintf(stderr, "no link to the memory peer\n");
        return 1;
    }
    long before = peer.answered();
    if (!full_read()) {
        std::fprintf(stderr, "the read from the memory peer reported values\n");
        return 1;
    }
    const int read_exchanges = static_cast<int>(peer.answered() - before);
    before = peer.answered();
    if (!full_send()) {
        std::fprintf(stderr, "the send to the memory peer failed\n");
        return 1;
    }
    const int send_exchanges = static_cast<int>(peer.answered() - before);
    paired_figures memory_read, memory_send;
    for (int run = 0; run < runs; ++run) {
        if (!measure_turn(read_exchanges, full_read, &memory_read, &peer) ||
            !measure_turn(send_exchanges, full_send, &memory_send, &peer)) {
            std::fprintf(stderr, "a transfer with the memory peer failed in run %d\n", run);
            return 1;
        }
    }
    close_port();
    peer.stop();

    // Against the simulator.
    simulator_options options;
    const std::string state = make_memory_state_dir("ovq-bench-settings");
    options.state_dir = state;
    simulator_process sim;
    if (!sim.start(options) || !open_link(sim.port_path())) {
        std::fprintf(stderr, "no link to the simulator %s\n", simulator_program_path().c_str());
        return 1;
    }
    paired_figures sim_read, sim_send;
    for (int run = 0; run < runs; ++run) {
        if (!measure_turn(read_exchanges, full_read, &sim_read) ||
            !measure_turn(send_exchanges, full_send, &sim_send)) {
            std::fprintf(stderr, "a transfer with the simulator failed in run %d\n", run);
            return 1;
        }
    }
    // The simulator's work per request: bare reads and writes of every
    // value against its loopback answer, in rounds of 100 single exchanges.
    std::vector<std::string> values(values_per_pass);
    const auto value_path = [&](int i, char* path) {
        const int value = i % values_per_pass;
        setting_path(path, RECORD_NAME_SIZE, value / NUM_SETTINGS, value % NUM_SETTINGS);
    };
    const std::function<bool(int)> bare[] = {
        [](int) { return bare_exchange(serial_port_descriptor(current_port())); },
        [&](int i) {
            char path[RECORD_NAME_SIZE];
            value_path(i, path);
            T_COMMAND reply;
            if (!device_read_file(path, &reply)) return false;
            values[i % values_per_pass] = reply.is_text ? reply.payload : "";
            return true;
        },
        [&](int i) {
            char path[RECORD_NAME_SIZE];
            value_path(i, path);
            return device_write_file(path, values[i % values_per_pass].c_str());
        },
    };
    std::vector<double> bare_us[3];
    const int rounds = runs * values_per_pass / ROUND_EXCHANGES;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 3; ++k) {
            const int first = round * ROUND_EXCHANGES;
            if (mean_exchange_us(
                    ROUND_EXCHANGES, [&](int i) { return bare[k](first + i); }, &bare_us[k]) < 0) {
                std::fprintf(stderr, "a bare exchange with the simulator failed in round %d\n", round);
                return 1;
            }
        }
    }
    close_port();
    sim.stop();
    if (!state.empty()) remove_tree(state);
    set_report_presenter(nullptr);

    std::printf("runs %d\n", runs);
    steal.report();
    print_pair("memory_peer", "full_read", memory_read, read_exchanges);
    print_pair("memory_peer", "full_send", memory_send, send_exchanges);
    const bool met = memory_read.ratio() <= GOAL_RATIO && memory_send.ratio() <= GOAL_RATIO;
    std::printf("goal full read and full send at most %.2f x floor against the memory peer: %s\n", GOAL_RATIO,
                met ? "met" : "not met");
    print_pair("simulator", "full_read", sim_read, read_exchanges);
    print_pair("simulator", "full_send", sim_send, send_exchanges);
    const double loopback = median(bare_us[0]), read = median(bare_us[1]), write = median(bare_us[2]);
    std::printf("simulator_loopback_exchange_median_us %.1f\n", loopback);
    std::printf("simulator_bare_read_exchange_median_us %.1f\n", read);
    std::printf("simulator_bare_write_exchange_median_us %.1f\n", write);
    std::printf("simulator_read_file_work_us %.1f\n", read - loopback);
    std::printf("simulator_write_file_work_us %.1f\n", write - loopback);
    return 0;
}

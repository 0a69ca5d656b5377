// Measures the link in one run, in rounds of 100 exchanges that interleave
// (in an order that turns from round to round):
//  - floor: a 444-byte request and a 444-byte reply over a pty between two
//    processes, written and read bare, the peer only echoing;
//  - link: the same exchange through send_command and recv_command_safe;
//  - loopback: loopback records through the link with ovq-simulator, which
//    answers them without touching a file;
//  - read, write: settings reads and writes (every setting of every preset
//    in turn) through the link library against ovq-simulator.
// Each path, the floor's included, gets two figures: the median of its
// single exchanges and the median of its round means; each ratio divides a
// path's figure by the floor's of the same kind (NAME_ratio the medians of
// single exchanges, which a stall of the machine moves least). The steal
// time of the machine during the run is printed beside them.
//   ovq-bench-link [PASSES]   (PASSES of 860 reads and 860 writes, default 5)
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "floor.h"
#include "serial-link/protocol.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"
#include "settings/dorvax_settings.h"
#include "settings/preset_transfer.h"
#include "simulator_process.h"
#include "steal.h"

namespace {

struct measured_path {
    const char* name;
    std::function<bool(int i)> exchange;   // the i-th exchange of the run
    std::vector<double> round_us;          // a round's mean per exchange
    std::vector<double> exchange_us;       // every exchange
};

// The device path of the value with this running number, all settings of
// all presets in turn.
std::string value_path(int i)
{
    const int value = i % (NUM_PRESETS * NUM_SETTINGS);
    char path[RECORD_NAME_SIZE];
    setting_path(path, sizeof path, value / NUM_SETTINGS, value % NUM_SETTINGS);
    return path;
}

}   // namespace

int main(int argc, char** argv)
{
    const int passes = runs_argument(argc, argv, 5);
    const int values_per_pass = NUM_PRESETS * NUM_SETTINGS;
    const int rounds = (passes * values_per_pass + ROUND_EXCHANGES - 1) / ROUND_EXCHANGES;
    const steal_meter steal;

    peer_process echo;
    const int echo_fd = start_echo_peer(&echo) ? open_own_port(echo.path()) : -1;
    if (echo_fd < 0) {
        std::fprintf(stderr, "the echo peer could not be started\n");
        return 1;
    }

    simulator_options options;
    const std::string state = make_memory_state_dir("ovq-bench-state");
    options.state_dir = state;
    std::printf("simulator_state %s\n", state.empty() ? "default" : state.c_str());
    simulator_process sim;
    if (!sim.start(options)) {
        std::fprintf(stderr, "cannot start %s\n", simulator_program_path().c_str());
        return 1;
    }
    if (open_port_at(sim.port_path()) < 0 || !establish_link()) {
        std::fprintf(stderr, "no link to the simulator at %s\n", sim.port_path().c_str());
        return 1;
    }

    T_COMMAND echo_request, loopback;
    make_text_record(&echo_request, CMD_READ_FILE, value_path(1).c_str(), "");
    make_value_record(&loopback, CMD_LOOPBACK, LOOPBACK_NAME, 12345);
    std::vector<std::string> values(values_per_pass);
    measured_path paths[] = {
        {"floor", [&](int) { return bare_exchange(echo_fd); }, {}, {}},
        {"link",
         [&](int) {
             const link_port_scope scope(echo_fd);
             T_COMMAND reply;
             return send_command(&echo_request) && recv_command_safe(&reply, echo_request.name, 1);
         },
         {},
         {}},
        {"loopback",
         [&](int) {
             T_COMMAND reply;
             return send_command(&loopback) && recv_command_safe(&reply, loopback.name, 1);
         },
         {},
         {}},
        {"read",
         [&](int i) {
             T_COMMAND reply;
             if (!device_read_file(value_path(i).c_str(), &reply)) return false;
             values[i % values_per_pass] = reply.is_text ? reply.payload : "";
             return true;
         },
         {},
         {}},
        {"write",
         [&](int i) { return device_write_file(value_path(i).c_str(), values[i % values_per_pass].c_str()); },
         {},
         {}},
    };
    enum { FLOOR, LINK, LOOPBACK, READ, WRITE, PATHS };

    // One round of each first, to warm up, not counted.
    for (int round = -1; round < rounds; ++round) {
        for (int k = 0; k < PATHS; ++k) {
            measured_path& path = paths[(k + (round < 0 ? 0 : round)) % PATHS];
            const int first = (round < 0 ? 0 : round) * ROUND_EXCHANGES;
            const double us = mean_exchange_us(
                ROUND_EXCHANGES, [&](int i) { return path.exchange(first + i); },
                round < 0 ? nullptr : &path.exchange_us);
            if (us < 0) {
                std::fprintf(stderr, "a %s exchange failed in round %d\n", path.name, round);
                return 1;
            }
            if (round >= 0) path.round_us.push_back(us);
        }
    }
    close_port();
    close(echo_fd);
    echo.stop();
    sim.stop();
    if (!state.empty()) remove_tree(state);

    // Two statistics, each the same for every path: the median of the round
    // means, and the median of all single exchanges (which a stall of the
    // machine moves less). Every ratio divides a path's figure by the
    // floor's figure of the same kind.
    double mean_us[PATHS], single_us[PATHS];
    for (int k = 0; k < PATHS; ++k) {
        mean_us[k] = median(paths[k].round_us);
        single_us[k] = median(paths[k].exchange_us);
    }
    std::printf("rounds %d of %d exchanges per path\n", rounds, static_cast<int>(ROUND_EXCHANGES));
    steal.report();
    for (int k = 0; k < PATHS; ++k) {
        std::printf("%s_round_mean_us %.1f\n", paths[k].name, mean_us[k]);
        std::printf("%s_exchange_median_us %.1f\n", paths[k].name, single_us[k]);
    }
    for (int k = LINK; k < PATHS; ++k) {
        std::printf("%s_ratio %.2f\n", paths[k].name, single_us[k] / single_us[FLOOR]);
        std::printf("%s_ratio_of_round_means %.2f\n", paths[k].name, mean_us[k] / mean_us[FLOOR]);
    }
    // What the simulator's file work adds to its loopback answer.
    std::printf("simulator_read_file_work_us %.1f\n", single_us[READ] - single_us[LOOPBACK]);
    std::printf("simulator_write_file_work_us %.1f\n", single_us[WRITE] - single_us[LOOPBACK]);
    std::printf("read_860_ms %.1f\n", values_per_pass * mean_us[READ] / 1000.0);
    std::printf("write_860_ms %.1f\n", values_per_pass * mean_us[WRITE] / 1000.0);
    return 0;
}

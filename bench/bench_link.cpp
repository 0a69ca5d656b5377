// Measures the link in one run:
//  (a) the floor: median round trip of a 444-byte request and a 444-byte
//      reply over a pty between two processes, the peer only echoing;
//  (b) 860 settings reads and 860 settings writes (every setting of every
//      preset) through the link library against ovq-simulator.
// Prints one figure per line, and the ratio of (b) to 860 times (a).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "floor.h"
#include "serial-link/protocol.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"
#include "settings/dorvax_settings.h"
#include "settings/preset_transfer.h"
#include "simulator_process.h"

namespace {

using clock_type = std::chrono::steady_clock;

// (b) One pass over all settings of all presets; milliseconds, or negative
// when an exchange failed.
double settings_pass_ms(bool write, std::vector<std::string>* values)
{
    auto start = clock_type::now();
    for (int p = 0; p < NUM_PRESETS; ++p) {
        for (int s = 0; s < NUM_SETTINGS; ++s) {
            char path[RECORD_NAME_SIZE];
            setting_path(path, sizeof path, p, s);
            std::string& value = (*values)[p * NUM_SETTINGS + s];
            if (write) {
                if (!device_write_file(path, value.c_str())) return -1;
            } else {
                T_COMMAND reply;
                if (!device_read_file(path, &reply)) return -1;
                value = reply.is_text ? reply.payload : "";
            }
        }
    }
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

}   // namespace

int main(int argc, char** argv)
{
    int runs = runs_argument(argc, argv, 5);
    const int exchanges_per_pass = NUM_PRESETS * NUM_SETTINGS;

    floor_figures floor = measure_floor(2000, true);
    if (floor.raw_us < 0 || floor.link_us < 0) {
        fprintf(stderr, "floor measurement failed\n");
        return 1;
    }
    double floor_us = floor.raw_us;
    printf("floor_round_trip_us %.1f\n", floor_us);
    printf("link_round_trip_us %.1f\n", floor.link_us);

    simulator_options options;
    const std::string state = make_memory_state_dir("ovq-bench-state");
    options.state_dir = state;
    printf("simulator_state %s\n", state.empty() ? "default" : state.c_str());
    simulator_process sim;
    if (!sim.start(options)) {
        fprintf(stderr, "cannot start %s\n", simulator_program_path().c_str());
        return 1;
    }
    if (open_port_at(sim.port_path()) < 0 || !establish_link()) {
        fprintf(stderr, "no link to the simulator at %s\n", sim.port_path().c_str());
        return 1;
    }

    // The simulator's own floor: loopback records, which it answers without
    // touching any file.
    {
        T_COMMAND test, reply;
        make_value_record(&test, CMD_LOOPBACK, LOOPBACK_NAME, 12345);
        std::vector<double> samples;
        for (int i = 0; i < exchanges_per_pass + 100; ++i) {
            auto start = clock_type::now();
            if (!send_command(&test) || !recv_command_safe(&reply, test.name, 1)) break;
            double us = std::chrono::duration<double, std::micro>(clock_type::now() - start).count();
            if (i >= 100) samples.push_back(us);
        }
        if (samples.empty()) {
            fprintf(stderr, "loopback exchanges with the simulator failed\n");
            return 1;
        }
        printf("simulator_loopback_us %.1f\n", median(samples));
    }
    fflush(stdout);
    std::vector<std::string> values(exchanges_per_pass);
    std::vector<double> reads, writes;
    for (int run = 0; run < runs; ++run) {
        double r = settings_pass_ms(false, &values);
        double w = settings_pass_ms(true, &values);
        if (r < 0 || w < 0) {
            fprintf(stderr, "an exchange with the simulator failed in run %d\n", run);
            return 1;
        }
        reads.push_back(r);
        writes.push_back(w);
    }
    close_port();
    sim.stop();
    if (!state.empty()) remove_tree(state);

    double read_ms = median(reads), write_ms = median(writes);
    double floor_pass_ms = exchanges_per_pass * floor_us / 1000.0;
    printf("exchanges_per_pass %d\n", exchanges_per_pass);
    printf("floor_860_ms %.1f\n", floor_pass_ms);
    printf("read_860_ms %.1f\n", read_ms);
    printf("write_860_ms %.1f\n", write_ms);
    printf("read_per_exchange_us %.1f\n", read_ms * 1000.0 / exchanges_per_pass);
    printf("write_per_exchange_us %.1f\n", write_ms * 1000.0 / exchanges_per_pass);
    printf("read_ratio %.2f\n", read_ms / floor_pass_ms);
    printf("write_ratio %.2f\n", write_ms / floor_pass_ms);
    return 0;
}

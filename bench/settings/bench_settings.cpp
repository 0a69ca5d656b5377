// Measures, in one run:
//  - the floor: the median round trip of one raw 444-byte request and a
//    444-byte reply over a pty with a peer process that only echoes, times 860;
//  - a full read of the ten presets (preset_from_device for 0..9 with
//    validation, inside one report) against ovq-simulator;
//  - a full send of the ten presets (preset_to_device for 0..9) against it;
//  - for comparison, 860 bare file reads (device_read_file) against it, which
//    shows what the simulator itself costs per exchange.
// Prints one figure per line; the ratios are the medians over the runs
// divided by the floor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "floor.h"
#include "serial-link/comport.h"
#include "serial-link/protocol.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"
#include "settings/dorvax_settings.h"
#include "settings/preset_transfer.h"
#include "settings/report_presenter.h"
#include "settings/validation.h"
#include "simulator_process.h"

namespace {

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start)
{
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

class silent_presenter : public report_presenter {
public:
    void show_report(const std::wstring&, const std::wstring&) override {}
    void show_design_error(const std::wstring&) override {}
};

}   // namespace

int main(int argc, char** argv)
{
    const int runs = runs_argument(argc, argv, 5);
    const int values_per_pass = NUM_PRESETS * NUM_SETTINGS;

    const double floor_us = measure_floor(2000, false).raw_us;
    if (floor_us < 0) {
        std::fprintf(stderr, "floor measurement failed\n");
        return 1;
    }
    const double floor_ms = values_per_pass * floor_us / 1000.0;
    std::printf("floor_round_trip_us %.1f\n", floor_us);
    std::printf("floor_860_ms %.2f\n", floor_ms);

    init_settings_mapping();
    for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);
    silent_presenter presenter;
    set_report_presenter(&presenter);

    simulator_options options;
    const std::string state = make_memory_state_dir("ovq-bench-settings");
    options.state_dir = state;
    simulator_process sim;
    if (!sim.start(options)) {
        std::fprintf(stderr, "cannot start %s\n", simulator_program_path().c_str());
        return 1;
    }
    bool linked = open_port_at(sim.port_path()) >= 0;
    if (linked) {
        comport_lock lock;
        linked = establish_link() == 1;
    }
    if (!linked) {
        std::fprintf(stderr, "no link to the simulator at %s\n", sim.port_path().c_str());
        return 1;
    }
    auth_level = 3;   // every preset is sent; level-2 settings go as refusal messages

    std::vector<double> reads, sends, bare;
    for (int run = 0; run < runs; ++run) {
        auto start = clock_type::now();
        for (int p = 0; p < NUM_PRESETS; ++p) {
            for (int s = 0; s < NUM_SETTINGS; ++s) {
                char path[RECORD_NAME_SIZE];
                setting_path(path, sizeof path, p, s);
                T_COMMAND reply;
                device_read_file(path, &reply);
            }
        }
        bare.push_back(ms_since(start));

        start = clock_type::now();
        write_setting_init("loading from device");
        for (int p = 0; p < NUM_PRESETS; ++p) preset_from_device(p);
        write_setting_done();
        reads.push_back(ms_since(start));
        if (!wxStrErrList.empty()) {
            std::fprintf(stderr, "the read reported values in run %d\n", run);
            return 1;
        }

        start = clock_type::now();
        bool ok = true;
        for (int p = 0; p < NUM_PRESETS && ok; ++p) ok = preset_to_device(p, false);
        sends.push_back(ms_since(start));
        if (!ok) {
            std::fprintf(stderr, "the send failed in run %d\n", run);
            return 1;
        }
    }
    close_port();
    sim.stop();
    if (!state.empty()) remove_tree(state);
    set_report_presenter(nullptr);

    const double read_ms = median(reads), send_ms = median(sends), bare_ms = median(bare);
    std::printf("bare_read_860_ms %.2f\n", bare_ms);
    std::printf("full_read_ms %.2f\n", read_ms);
    std::printf("full_send_ms %.2f\n", send_ms);
    std::printf("full_read_ratio %.2f\n", read_ms / floor_ms);
    std::printf("full_send_ratio %.2f\n", send_ms / floor_ms);
    std::printf("full_read_to_bare_read %.2f\n", read_ms / bare_ms);
    return 0;
}

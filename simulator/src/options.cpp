/*
 * Turns the command line into the caller's sim_options and tells through the return value whether
 * the simulator may go on. CLI11 writes straight into the caller's fields, whose initial values
 * act as the defaults. Only the fault list passes through a local string, because it is parsed
 * after the options themselves. Two checks follow a successful parse: the syntax of the fault list
 * and the presence of a port folder.
 */
#include "options.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "serial-link/device_paths.h"
#include "serial-link/utils.h"

int parse_options(int argc, char** argv, sim_options* out)
{
    CLI::App app{
        "ovq-simulator: a simulated oVq device on a pseudo-terminal.\n"
        "Prints \"port: PATH\" once the port is ready and serves until SIGINT or SIGTERM."};
    std::string faults;
    // Must be set before --port-dir is declared: capture_default_str() takes the value for the
    // help text at that moment.
    out->port_dir = default_ports_dir();
    app.add_option("--state", out->state_dir,
                   "The device's file system, kept between runs (filled with factory contents when empty); "
                   "default: a temporary one, removed at exit");
    app.add_option("--accounts", out->accounts_file,
                   "Accounts to provision, one per line: NAME LEVEL PASSWORD (a UTF-8 file)")
        ->check(CLI::ExistingFile);
    app.add_option("--port-dir", out->port_dir, "Where the port link ovq-sim-<pid> is made")->capture_default_str();
    app.add_option("--hw-type", out->hw_type, "Content of " DEVICE_HW_TYPE_FILE)->capture_default_str();
    app.add_option("--fault", faults,
                   "Comma-separated faults: drop=P, corrupt=P, delay=MS, fragment=N, stall=MS, "
                   "resend=N, die-after=N, silent");
    app.add_option("--seed", out->seed, "Seed of the faults and the simulated signals")->capture_default_str();
    app.add_option("--trace", out->trace_file, "Write one line per record to this file");
    app.add_option("--reboot-ms", out->reboot_ms, "How long the device stays away while it installs a package")
        ->check(CLI::Range(0, 600000))
        ->capture_default_str();
    app.add_flag("--static-signals", out->static_signals, "Keep power, memory and input level files as they are");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit() prints the help or the error and returns CLI11's own code. Zero (--help) is
        // passed on, and the various error codes all become 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    std::string error;
    if (!parse_fault_list(faults, &out->faults, &error)) {
        fprintf(stderr, "ovq-simulator: %s\n", error.c_str());
        return 2;
    }
    // Checked after parsing, so that an explicit --port-dir can still make up for an empty
    // default.
    if (out->port_dir.empty()) {
        fprintf(stderr, "ovq-simulator: no port folder (set --port-dir or HOME)\n");
        return 2;
    }
    return -1;
}

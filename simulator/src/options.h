// The simulator's command line.
#pragma once

#include <string>

#include "faults.h"

struct sim_options {
    std::string state_dir;       // empty: a temporary state, removed at exit
    std::string accounts_file;   // accounts to provision, empty for none
    std::string port_dir;        // where the port link is made
    std::string hw_type = "0";   // content of /tmp/hw_type
    std::string trace_file;      // empty: no trace
    fault_config faults;
    unsigned seed = 1;
    int reboot_ms = 1500;          // how long an installation keeps the device away
    bool static_signals = false;   // power, memory and level stay as they are
};

// Parses argv. Returns -1 to go on, otherwise the exit status to end with
// (0 after --help, 2 after an error, which has been printed).
int parse_options(int argc, char** argv, sim_options* out);

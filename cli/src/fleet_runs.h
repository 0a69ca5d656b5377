// The runs of a fleet as the platform starts them (fleet_runs_posix.cpp:
// posix_spawn and poll; fleet_runs_win32.cpp: CreateProcessW and a reading
// thread per pipe): copies of this program, all at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

// What came from one run: a piece of its standard output or error, its end
// with its exit status, or a start that failed (data: the system's reason).
struct fleet_event {
    enum kind_type { OUTPUT, ERROR_OUTPUT, ENDED, NOT_STARTED };
    size_t run = 0;   // index into the argument lists
    kind_type kind = OUTPUT;
    std::string data;
    int exit_status = 0;   // of ENDED (a run killed by a signal: 2)
};

// Starts this program once per argument list, standard input of each fed
// with input (empty: nothing), and hands everything the runs say, and each
// run's end, to on_event in the calling thread, in the order it came.
// Returns when every run has ended or failed to start.
void run_fleet_processes(const std::vector<std::vector<std::string>>& args, const std::string& input,
                         const std::function<void(const fleet_event&)>& on_event);

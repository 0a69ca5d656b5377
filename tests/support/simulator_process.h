// Runs the real ovq-simulator as a child process for a test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct simulator_options {
    std::string state_dir;       // empty: a fresh temporary state, removed when the run ends
    std::string port_dir;        // empty: a fresh temporary folder of the test
    std::string accounts_file;   // empty: no accounts provisioned
    std::string hw_type;         // empty: the simulator's default
    std::string faults;          // --fault LIST, empty for none
    std::string trace_file;      // --trace FILE, empty for none
    int seed = 1;
    std::vector<std::string> extra_args;
};

class simulator_process {
public:
    simulator_process() = default;
    ~simulator_process();
    simulator_process(const simulator_process&) = delete;
    simulator_process& operator=(const simulator_process&) = delete;

    // Starts the simulator and waits (at most 10 s) for its "port: PATH" line.
    bool start(const simulator_options& options = simulator_options());
    // SIGTERM, then waits for the exit; returns the exit status (-1 if killed).
    int stop();
    // SIGKILL without clean-up, as a crash or a pulled cable would look.
    void kill_hard();
    bool running() const { return pid_ > 0; }

    pid_t pid() const { return pid_; }
    const std::string& port_path() const { return port_path_; }
    const std::string& port_dir() const { return port_dir_; }

private:
    pid_t pid_ = -1;
    std::string port_path_;
    std::string port_dir_;
    std::string own_port_dir_;
    std::string own_state_dir_;   // fresh state of one run when the test names none
    int output_fd_ = -1;          // read end of the simulator's stdout, kept open
    void ended();                 // clean-up once the process is gone
};

// The path of the built simulator program.
std::string simulator_program_path();
// A fresh temporary directory (removed by remove_tree).
std::string make_temp_dir(const char* tag);
void remove_tree(const std::string& path);
// Points the link's port table at one path and opens it; the fd, or -1.
int open_port_at(const std::string& path);

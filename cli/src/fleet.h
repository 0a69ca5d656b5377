// Many devices at once: the tool runs itself once per device, all in
// parallel (the link keeps one port per process), and reports one result
// line per device; the exit status is the worst of them.
#pragma once

#include <string>
#include <vector>

struct fleet_device {
    std::string name;   // as the user named it (COM<n> or a path)
    std::string path;   // the port's path
};

// The devices of --all (every port `ports` lists) or of several --port
// options (COM<n> resolved to its path). False (message printed) when there
// is none, or a COM number names no port.
bool fleet_devices(bool all, const std::vector<std::string>& ports, std::vector<fleet_device>* out);

// The arguments of one device's run: args (argv without the program) with
// every --port, --all and --password-file (with their values) taken out and
// "--port PATH --fleet-member" put after the subcommand, then extra (options
// of the subcommand for that run).
std::vector<std::string> fleet_member_args(const std::vector<std::string>& args, const std::string& subcommand,
                                           const std::string& path, const std::vector<std::string>& extra);

// Runs the tool with each device's arguments, all at once, standard input of
// each run fed with input (a password line; empty: /dev/null). Each run's
// standard output and error are kept and printed when all are done, device
// by device, every line opened by the device's name (standard error's as
// "ovqctl: NAME: ..."); then one result line
// per device on standard error ("ovqctl: COM1: done" / "ovqctl: COM2:
// failed (exit status 2)"). While standard error is a terminal, one progress
// line per device is kept up to date. Two runs that printed the same
// "saved PATH" line (backups of devices with one serial number) fail.
// Returns the worst exit status.
int run_fleet(const std::vector<fleet_device>& devices, const std::vector<std::vector<std::string>>& member_args,
              const std::string& input);

// The hidden option that makes a run a member of a fleet: its progress goes
// to standard error as "\x1eprogress TEXT" lines for the run that started it.
extern const char FLEET_MEMBER_OPTION[];   // "--fleet-member"

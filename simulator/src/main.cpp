// ovq-simulator: the agent of an oVq device behind a pseudo-terminal, for
// trying the programs without a device and for their tests.
#include <signal.h>
#include <sodium.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "accounts.h"
#include "agent.h"
#include "device_clock.h"
#include "device_tree.h"
#include "factory.h"
#include "link_server.h"
#include "options.h"
#include "port.h"
#include "status_signals.h"
#include "trace.h"

namespace {

const char kStateMarker[] = "/state";   // inside the simulator's folder of a state

int fail(const std::string& message)
{
    fprintf(stderr, "ovq-simulator: %s\n", message.c_str());
    return 2;
}

std::string make_temporary_state()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ovq-sim-state-XXXXXX";
    if (!mkdtemp(&pattern[0])) return std::string();
    return pattern;
}

// Removes the temporary state however main is left.
struct temporary_state {
    std::string path;
    ~temporary_state()
    {
        if (!path.empty()) remove_host_tree(path);
    }
};

// Opens the state: a new one gets the factory contents; anything else must
// be a device state already (so that --state never takes over a folder of the user).
bool open_state(const std::string& root, std::string* error)
{
    if (!make_host_dirs(root, 0700)) {
        *error = "cannot create the state folder " + root;
        return false;
    }
    std::string marker = simulator_folder(root) + kStateMarker;
    if (state_is_empty(root)) {
        if (!write_factory_contents(root) || !write_host_file(marker, "oVq simulator state\n")) {
            *error = "cannot write the factory contents into " + root;
            return false;
        }
    } else if (access(marker.c_str(), F_OK) != 0) {
        *error = root + " is neither empty nor a simulator state";
        return false;
    }
    if (!prepare_boot_folders(root)) {
        *error = "cannot prepare " + root;
        return false;
    }
    return true;
}

}   // namespace

int main(int argc, char** argv)
{
    sim_options options;
    int parsed = parse_options(argc, argv, &options);
    if (parsed >= 0) return parsed;
    if (sodium_init() < 0) return fail("libsodium cannot start");

    // SIGINT and SIGTERM arrive through a descriptor the server polls.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stop_signals, nullptr);
    int stop_fd = signalfd(-1, &stop_signals, SFD_CLOEXEC);
    if (stop_fd < 0) return fail("signalfd failed");
    signal(SIGPIPE, SIG_IGN);   // a reader of stdout that went away must not end the device

    temporary_state temporary;
    std::string root = options.state_dir;
    if (root.empty()) {
        root = temporary.path = make_temporary_state();
        if (root.empty()) return fail("cannot create a temporary state");
    }
    std::string error;
    if (!open_state(root, &error)) return fail(error);

    device_tree tree;
    if (!tree.init(root)) return fail("cannot open the state " + root);
    link_trace trace;
    if (!options.trace_file.empty() && !trace.open(options.trace_file, "ovq-simulator", &error))
        return fail("cannot write the trace " + options.trace_file + ": " + error);

    account_store accounts(tree);
    if (!options.accounts_file.empty() && !provision_accounts_file(options.accounts_file, &accounts, &error))
        return fail(error);

    device_clock clock;
    status_signals signals(tree.root(), options.seed, options.static_signals);
    auto boot = [&]() {
        prepare_boot_folders(tree.root());
        tree.init(tree.root());   // /tmp and /proc are new folders
        clock.boot(simulator_folder(tree.root()) + "/rtc_offset");
        signals.set_buffer(false);
        signals.set_monitoring(false);
        signals.boot(options.hw_type);
    };
    clock.boot(simulator_folder(tree.root()) + "/rtc_offset");
    signals.boot(options.hw_type);

    device_agent agent(tree, accounts, clock, signals, trace);
    device_port port;
    if (!port.open_link(options.port_dir, &error)) return fail(error);
    trace.event("device started, state " + tree.root() + ", port " + port.link_path());

    server_settings settings;
    settings.faults = options.faults;
    settings.seed = options.seed;
    settings.reboot_ms = options.reboot_ms;
    settings.port_dir = options.port_dir;
    link_server server(settings, port, agent, signals, trace, boot);
    int status = server.run(stop_fd);
    port.close_link();
    trace.event("device stopped");
    close(stop_fd);
    return status;
}

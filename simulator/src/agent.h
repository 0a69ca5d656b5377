// The device's agent: answers each command record with the device's effect.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "client_files.h"
#include "login_backoff.h"
#include "serial-link/protocol.h"
#include "shell_line.h"
#include "write_rules.h"

class account_store;
class device_clock;
class device_tree;
class link_trace;
class status_signals;

// The code of every refusal and failure (a file that cannot be read or
// written, a wrong password, a command line that is not the device's).
enum { CMD_FAILED = 3 };

struct agent_reply {
    std::vector<T_COMMAND> records;
    // An installation was started: no answer, the device goes away.
    bool install = false;
    // How long to hold the answer back (a login after failed ones).
    int delay_ms = 0;
};

class device_agent {
public:
    device_agent(const device_tree& tree, account_store& accounts, device_clock& clock, status_signals& signals,
                 link_trace& trace);

    void handle(const T_COMMAND& request, agent_reply* reply);
    // Installs the package that the last installation command found.
    void run_installation();
    // The client closed the port, or the line went away (a restart or a
    // pulled cable): nobody is logged in, and the files the client made in
    // the temporary folder are gone.
    void end_session();

private:
    void read_file(const T_COMMAND& request, agent_reply* reply);
    void write_file(const T_COMMAND& request, agent_reply* reply);
    void append_line(const T_COMMAND& request, agent_reply* reply);
    void read_lines(const T_COMMAND& request, agent_reply* reply);
    void message(const T_COMMAND& request, agent_reply* reply);
    void create_account(const T_COMMAND& request, agent_reply* reply);
    void login(const T_COMMAND& request, agent_reply* reply);
    void set_level(const T_COMMAND& request, agent_reply* reply);
    void shell(const T_COMMAND& request, agent_reply* reply);
    bool run(const shell_command& command, agent_reply* reply);
    // A write that a client asked for (a plain write, a command's output):
    // checked against the rights of the file and the client's bounds, the
    // reason of a refusal traced with what.
    bool client_write(const std::string& path, const std::string& content, const std::string& what);
    bool copy_setting_to_current(int preset, const std::string& name, std::string* value);
    int active_preset() const;
    // Whether the account logged in on the link may manage accounts;
    // what is refused goes to the trace.
    bool may_manage_accounts(const std::string& what) const;
    // Whether an account of highest_level or a more privileged one is logged
    // in on the link; a refusal of what goes to the trace.
    bool session_allows(int highest_level, const std::string& what) const;
    // Whether the session may change an existing account (its password, its
    // level, its removal): not one with more rights than the session's own.
    // A name with no account passes. A refusal of what goes to the trace.
    bool may_change_account(const std::string& name, const std::string& what) const;

    const device_tree& tree_;
    account_store& accounts_;
    device_clock& clock_;
    status_signals& signals_;
    link_trace& trace_;
    std::string pending_install_;   // "update_firmware" or "run_upgrade"
    // The level of the last successful login on the link; none before the
    // first one, after a failed one, after the client closed the port and
    // after the line went away. The loopback handshake (also the programs'
    // keep-alive) keeps it.
    std::optional<int> session_level_;
    login_backoff backoff_;
    write_rules rules_;
    client_files client_files_;
};

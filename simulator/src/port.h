// The device's end of the USB serial line: a pseudo-terminal whose terminal
// side is published as a link in the port folder.
#pragma once

#include <string>

#include "client_presence.h"

class device_port {
public:
    device_port() = default;
    ~device_port() { close_link(); }
    device_port(const device_port&) = delete;
    device_port& operator=(const device_port&) = delete;

    // Makes the pseudo-terminal and the link <port_dir>/ovq-sim-<pid>.
    bool open_link(const std::string& port_dir, std::string* error);
    // Closes both sides (the client sees a hang-up) and removes the link.
    void close_link();

    bool is_open() const { return master_ >= 0; }
    int fd() const { return master_; }
    const std::string& link_path() const { return link_path_; }
    // Who has the terminal side open. The device keeps no handle of its own
    // on it: the master sees a hang-up when the last client closes, and the
    // terminal's state (its exclusive flag included) ends with that client,
    // so that the next one opens it afresh.
    client_presence& clients() { return clients_; }

private:
    int master_ = -1;
    std::string link_path_;
    client_presence clients_;
};

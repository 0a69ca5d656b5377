// The device's end of the USB serial line: a pseudo-terminal whose terminal
// side is published as a link in the port folder.
#pragma once

#include <string>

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
    // Drops bytes that the client has not read (a reply nobody waits for).
    void discard_unread();

private:
    int master_ = -1;
    int terminal_ = -1;   // own handle on the terminal side: the port survives a client's close
    std::string link_path_;
};

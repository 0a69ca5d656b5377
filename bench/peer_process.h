// A peer process at the far end of a fresh pseudo-terminal, for the link
// benchmarks: it reads whole 444-byte records from the master side and
// answers them as its serve function decides, until the client side closes.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "serial-link/protocol.h"

// Answers one request (wire form) into reply (wire form); false sends nothing.
using serve_record = std::function<bool(const unsigned char* request, unsigned char* reply)>;

class peer_process {
public:
    peer_process() = default;
    ~peer_process() { stop(); }
    peer_process(const peer_process&) = delete;
    peer_process& operator=(const peer_process&) = delete;

    // Opens a pty in raw mode and forks the peer, which runs serve for every
    // record. False when either failed.
    bool start(serve_record serve);
    // The terminal side's path, for the client to open.
    const std::string& path() const { return path_; }
    // Ends the peer (SIGTERM) and waits for it; no effect when not running.
    void stop();

private:
    pid_t pid_ = -1;
    int slave_ = -1;   // kept open until a client has opened the terminal side
    std::string path_;
};

// Whole-record I/O on a descriptor: false on an error or end of file.
bool read_record(int fd, unsigned char* buffer);
bool write_record(int fd, const unsigned char* buffer);

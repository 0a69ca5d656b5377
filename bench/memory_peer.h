// A peer that answers as a device would, from memory and at once: it holds
// the 860 settings values (every setting of every preset, the defaults to
// begin with) and the active preset, and does no file work. With it the
// product's own path can be measured apart from a device's work per request.
#pragma once

#include <vector>

#include "peer_process.h"

class memory_peer {
public:
    memory_peer();
    ~memory_peer();
    memory_peer(const memory_peer&) = delete;
    memory_peer& operator=(const memory_peer&) = delete;

    // Forks the peer with the values of current_settings as they are now
    // (the caller has loaded the defaults). It answers:
    //  - reads (code 1) of a setting file or "current_preset": code 2 and the
    //    value; of any other file: code 3;
    //  - writes (code 0) of a setting file: stores the value, code 2; of any
    //    other file: code 3;
    //  - loopback records (code 4): the record unchanged;
    //  - anything else (messages, shell lines): code 2 with the request's name.
    bool start();
    const std::string& path() const { return process_.path(); }
    void stop() { process_.stop(); }
    // The number of requests the peer has answered so far.
    long answered() const;
    // The times in microseconds between the arrivals of consecutive requests
    // first..last-1 (numbered from 0 as answered() counts them): one whole
    // exchange each as the peer sees it, the client's own work included.
    // Only the last ARRIVALS requests are kept; older ones are left out.
    enum { ARRIVALS = 1 << 14 };
    std::vector<double> intervals_us(long first, long last) const;

private:
    struct shared_state;
    peer_process process_;
    shared_state* shared_ = nullptr;   // shared with the peer process
};

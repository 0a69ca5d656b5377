// The floor of the link benchmarks and what they share: bare exchanges of a
// 444-byte request and a 444-byte reply over a pty, and figures taken in
// rounds that interleave the floor with the measured paths, so that a
// neighbour's load falls on both alike.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "peer_process.h"

struct serial_port;

// Exchanges per round of the interleaved measurements.
enum { ROUND_EXCHANGES = 100 };

// A peer that sends every record back unchanged.
bool start_echo_peer(peer_process* peer);

// Opens path as the link opens its port (raw, VMIN 0, VTIME 2) and takes the
// descriptor from the link: it is the caller's to close, and the link has no
// port open afterwards. -1 when it cannot be opened.
int open_own_port(const std::string& path);

// Lends the link the port of fd (one open_own_port gave) for one scope, then
// gives it back its own.
class link_port_scope {
public:
    explicit link_port_scope(int fd);
    ~link_port_scope();
    link_port_scope(const link_port_scope&) = delete;
    link_port_scope& operator=(const link_port_scope&) = delete;

private:
    serial_port* saved_;
};

// One bare exchange on fd: a loopback record written in its wire form, a
// whole 444-byte reply read, nothing looked at (no link library on the way).
// False when either failed.
bool bare_exchange(int fd);

// The mean time in microseconds of `count` calls of exchange, timed as one
// block; -1 when a call returned false. With samples, the time of each call
// is appended to it as well.
double mean_exchange_us(int count, const std::function<bool(int i)>& exchange, std::vector<double>* samples = nullptr);

double median(std::vector<double> v);

// The number of runs given as the first argument, at least 1 (a text without
// a number counts as 0, as atoi reads it); fallback when none is given.
int runs_argument(int argc, char** argv, int fallback);

// A fresh folder for the simulated device's state on the memory file system
// (the device's flash is not the computer's disk), or "" where there is none.
std::string make_memory_state_dir(const char* tag);

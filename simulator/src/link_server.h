// Serves the link: reads whole records from the port, has the agent answer
// them, and writes the replies, with the chosen faults on the way.
//
// The serving thread waits for requests, and for clients coming and going,
// in poll. A control thread takes SIGINT/SIGTERM and drives the status
// signals' clock; to stop the server it interrupts that wait with SIGUSR1.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

#include "agent.h"
#include "faults.h"
#include "serial-link/protocol.h"

class device_port;
class link_trace;
class status_signals;

struct server_settings {
    fault_config faults;
    unsigned seed = 1;
    int reboot_ms = 1500;
    std::string port_dir;
};

class link_server {
public:
    link_server(const server_settings& settings, device_port& port, device_agent& agent, status_signals& signals,
                link_trace& trace, std::function<void()> on_boot);

    // Serves until SIGINT or SIGTERM arrive on stop_fd (a signalfd; both
    // signals blocked in every thread) or the cable is pulled (die-after): 0;
    // 1 when the port cannot be served.
    int run(int stop_fd);

private:
    int serve_port();
    void control_loop(int stop_fd, int wake_fd);
    void serve(const unsigned char* wire);
    void send(const T_COMMAND& record);
    bool write_bytes(const unsigned char* bytes, size_t count);
    // Waits; false when the server is stopping.
    bool pause_ms(int ms);
    bool reboot();
    // The client closed the port: its session ends.
    void client_left();
    // Nobody has the terminal side open and nothing is left in the line.
    bool port_hung_up() const;
    void publish_port();

    server_settings settings_;
    device_port& port_;
    device_agent& agent_;
    status_signals& signals_;
    link_trace& trace_;
    std::function<void()> on_boot_;
    fault_dice dice_;
    std::atomic<bool> stop_{false};
    pthread_t serving_thread_{};
    bool pulled_ = false;
    // The client closed the port; what it sent before is still its own and
    // is answered in its session, which ends once the line holds no more.
    bool leaving_ = false;
    long answered_ = 0;
    // The replies to the request being served; kept so that its storage is
    // reused from one request to the next.
    agent_reply reply_;
    int resends_left_ = 0;
};

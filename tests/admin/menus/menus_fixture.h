// The real main window, optionally on a real simulated device: the link is
// opened and handshaken as "Connect" would, and the level set as a login
// would, without the keep-alive timer running between the steps of a test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "VarnockFrm.h"
#include "simulator_process.h"

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the simulator with its own state folder and trace, opens the
    // link and puts the window into the connected state at `level`. The
    // device holds the accounts of `accounts` ("NAME LEVEL PASSWORD" lines).
    bool connect_device(int level, const std::string& extra_faults = "");
    std::string accounts;
    // Drops the link as AbruptDisconnect does, and stops the simulator.
    void disconnect_device();
    // Puts the window into a state of the permission table without a device.
    void set_state(int level, bool is_connected, bool offline);

    std::string trace() const;
    void clear_trace() const;
    std::string device_file(int preset, const char* setting) const;   // "" when missing
    void write_device_file(int preset, const char* setting, const std::string& content) const;
    std::string state_path(const std::string& relative) const;
    const std::string& dir() const { return dir_; }

    VarnockFrm* frame = nullptr;
    simulator_process sim;

private:
    std::string dir_;
    std::string state_dir_;
    std::string trace_file_;
};

// The file's whole content, or "" when it cannot be read.
std::string read_text_file(const std::string& path);
void write_text_file(const std::string& path, const std::string& content);

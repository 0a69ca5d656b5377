// The main window of Varnock inside the test application, and the simulated
// device it finds through the ordinary port enumeration.
#pragma once

#include <gtest/gtest.h>

#include <wx/tglbtn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "VarnockFrm.h"
#include "gui_test.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "short_data_home.h"
#include "simulator_process.h"

namespace frame_test {

// The folder where the simulator links its port and get_num_ports looks
// (below the test process's private data folder).
inline std::string ports_dir()
{
    return default_ports_dir();
}

// Removes the port links of simulators that were killed: after a SIGKILL
// their link stays and may point to a pseudo-terminal that another program
// has opened since.
inline void remove_port_links()
{
    remove_tree(ports_dir());
}

// Kills the simulator as a pulled cable would end the device, and takes its
// port link away as the device's port would vanish.
inline void pull_cable(simulator_process& sim)
{
    const std::string link = sim.port_path();
    sim.kill_hard();
    if (!link.empty()) std::remove(link.c_str());
}

// A simulated device whose port appears in the window's port chooser.
inline std::unique_ptr<simulator_process> start_device(const std::string& faults = std::string(),
                                                       const std::string& accounts = std::string())
{
    auto sim = std::make_unique<simulator_process>();
    simulator_options options;
    options.port_dir = ports_dir();
    options.faults = faults;
    options.accounts_file = accounts;
    if (!sim->start(options)) return nullptr;
    return sim;
}

// An accounts file for the simulator in the test's home folder.
inline std::string write_accounts(const char* lines)
{
    const std::string path = gui_test::test_home() + "/accounts";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return std::string();
    std::fputs(lines, f);
    std::fclose(f);
    return path;
}

// Presses or releases the connect button as the user would.
inline void toggle_connect(VarnockFrm* frame, bool pressed)
{
    gui_test::set_toggle(frame->ConnectButton, pressed);
}

// Builds the main window as the program does, and closes it afterwards.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        remove_port_links();
        frame = new VarnockFrm(nullptr);
        ASSERT_TRUE(gui_test::wait_shown(frame));
    }

    void TearDown() override
    {
        if (frame) {
            frame->Close(true);
            gui_test::pump_events();
            frame = nullptr;
        }
        // Sanity for the next test: the window gave the port back.
        EXPECT_FALSE(port_is_open());
        auth_level = AUTH_LEVEL_NO_LINK;
    }

    // Closes the window (as the user would) and builds a new one.
    void restart_frame()
    {
        frame->Close(true);
        gui_test::pump_events();
        frame = new VarnockFrm(nullptr);
        ASSERT_TRUE(gui_test::wait_shown(frame));
    }

    VarnockFrm* frame = nullptr;
};

}   // namespace frame_test

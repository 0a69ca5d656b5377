// The main window of Pellitt inside the test application, and a simulated
// device it finds through the ordinary port enumeration, with its state
// folder (the device's files) and its trace at hand.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "DORVAX_PellittFrm.h"
#include "file_text.h"
#include "gui_test.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "short_data_home.h"
#include "simulator_process.h"

namespace pellitt_test {

// A simulated device: its state folder and trace belong to the test.
struct device_options {
    std::string faults;
    std::string hw_type;
    bool static_signals = true;   // status files stay as the test writes them
};

class device {
public:
    ~device()
    {
        if (stopped_) resume();
        sim_.stop();
        remove_tree(state_);
    }

    bool start(const device_options& options)
    {
        state_ = make_temp_dir("ovq-pellitt-state");
        simulator_options o;
        o.port_dir = default_ports_dir();
        o.state_dir = state_;
        o.faults = options.faults;
        o.hw_type = options.hw_type;
        o.trace_file = state_ + "/.trace";
        if (options.static_signals) o.extra_args.push_back("--static-signals");
        return !state_.empty() && sim_.start(o);
    }

    // A device file (path as the device names it, "/tmp/power_accu").
    std::string file(const std::string& device_path) const { return read_all(state_ + device_path); }
    void write(const std::string& device_path, const std::string& content) const
    {
        write_all(state_ + device_path, content);
    }
    // A setting's file of one preset, without its line end.
    std::string setting(int preset, const char* name) const
    {
        std::string v = file("/dorvax/settings/" + std::to_string(preset) + "/" + name);
        while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
        return v;
    }
    void set_setting(int preset, const char* name, const std::string& value) const
    {
        write("/dorvax/settings/" + std::to_string(preset) + "/" + name, value + "\n");
    }

    // The trace: everything, or what came after the last mark.
    std::string trace() const { return read_all(state_ + "/.trace"); }
    void mark() { mark_ = trace().size(); }
    std::string since_mark() const
    {
        const std::string t = trace();
        return t.size() > mark_ ? t.substr(mark_) : std::string();
    }

    // The device stops answering (the port stays), and comes back.
    void freeze()
    {
        kill(sim_.pid(), SIGSTOP);
        stopped_ = true;
    }
    void resume()
    {
        kill(sim_.pid(), SIGCONT);
        stopped_ = false;
    }
    // Kills the simulator as a pulled cable would end the device, and takes
    // its port link away as the device's port would vanish.
    void pull_cable()
    {
        const std::string link = sim_.port_path();
        sim_.kill_hard();
        if (!link.empty()) std::remove(link.c_str());
    }

private:
    simulator_process sim_;
    std::string state_;
    size_t mark_ = 0;
    bool stopped_ = false;
};

// Presses or releases the connect button as the user would.
inline void toggle_connect(DORVAX_PellittFrm* frame, bool pressed)
{
    gui_test::set_toggle(frame->ConnectButton, pressed);
}

// Clicks a toggle button (a preset button) as the user would; nothing when it is disabled.
inline bool click_toggle(wxToggleButton* button)
{
    if (!button->IsEnabled()) return false;
    gui_test::set_toggle(button, !button->GetValue());
    return true;
}

// Sends a slider's scroll event (wxEVT_SCROLL_CHANGED or wxEVT_SCROLL_THUMBTRACK) at a value.
void move_slider(wxWindow* slider, int value, wxEventType type);

// The "Connection to device lost" boxes shown so far (caption, icon and button as they must be).
int lost_messages();

// Builds the main window as the program does, and closes it afterwards.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        remove_tree(default_ports_dir());
        frame = new DORVAX_PellittFrm(nullptr);
        ASSERT_TRUE(gui_test::wait_shown(frame));
    }

    void TearDown() override
    {
        if (frame) {
            frame->Close(true);
            gui_test::pump_events();
            frame = nullptr;
        }
        EXPECT_FALSE(port_is_open());
        auth_level = AUTH_LEVEL_NO_LINK;
    }

    // Starts a device and waits until the window lists it.
    void start_device(const device_options& options = device_options())
    {
        dev = std::make_unique<device>();
        ASSERT_TRUE(dev->start(options));
        ASSERT_TRUE(gui_test::wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("COM1"); }, 3));
    }

    // Starts a device (the caller may prepare its files in `prepare`) and connects.
    void connect(const device_options& options = device_options(),
                 const std::function<void(device&)>& prepare = nullptr)
    {
        start_device(options);
        if (prepare) prepare(*dev);
        toggle_connect(frame, true);
        ASSERT_TRUE(frame->connected);
    }

    // Ends the device and waits until the window no longer lists it, so
    // that the next device is found afresh.
    void drop_device()
    {
        if (frame->connected) toggle_connect(frame, false);
        dev.reset();
        remove_tree(default_ports_dir());
        EXPECT_TRUE(
            gui_test::wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("no device found"); }, 3));
    }

    // Runs the poll cycle's handler for one tick, as the timer would.
    void poll_tick()
    {
        wxTimerEvent tick(*frame->PollTimer);
        frame->PollTimerTimer(tick);
    }
    void level_tick()
    {
        wxTimerEvent tick(*frame->LevelTimer);
        frame->LevelTimerTimer(tick);
    }
    // Stops the window's timers, so that a test drives the ticks itself.
    void stop_timers()
    {
        frame->PollTimer->Stop();
        frame->LevelTimer->Stop();
    }
    // Ticks until the poll cycle's next tick is the given phase.
    void run_poll_until_before(int phase)
    {
        ASSERT_TRUE(frame->connected);
        while ((frame->cycle_counter + 1) % DORVAX_PellittFrm::POLL_PHASES != phase) poll_tick();
    }

    DORVAX_PellittFrm* frame = nullptr;
    std::unique_ptr<device> dev;
};

}   // namespace pellitt_test

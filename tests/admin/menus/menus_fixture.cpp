/*
 * Drives the real main window into the states the menu tests need, with or without a simulated
 * device. SetUp makes a temporary folder and the window. connect_device then starts the simulator
 * on that folder, opens its port and establishes the link, while set_state sets flags alone. Both
 * write the link flag and the global auth_level first and call UpdatePermissions last, because the
 * controls follow from them. The device's side is read and prepared through files in the same
 * folder, which TearDown removes once the port and the simulator are closed.
 */
#include "menus_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <wx/menu.h>
#include <wx/tglbtn.h>

#include <fstream>
#include <sstream>

#include "gui_test.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"

std::string read_text_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text_file(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

void MenusTest::SetUp()
{
    dir_ = make_temp_dir("ovq-menus");
    ASSERT_FALSE(dir_.empty());
    state_dir_ = dir_ + "/state";
    trace_file_ = dir_ + "/trace.txt";
    ASSERT_EQ(mkdir(state_dir_.c_str(), 0700), 0);
    auth_level = 6;
    frame = new VarnockFrm(nullptr);
    ASSERT_TRUE(gui_test::wait_shown(frame));
}

void MenusTest::TearDown()
{
    // The frame is still null when SetUp stopped at an earlier assertion, as TearDown runs even
    // then.
    if (frame) {
        if (frame->connected) frame->AbruptDisconnect();
        frame->Destroy();
        frame = nullptr;
        // Destroy puts off deleting a top-level window until events are handled, so the queue is
        // run here, before the port and the simulator go.
        gui_test::pump_events();
    }
    if (port_is_open()) close_port();
    if (sim.running()) sim.stop();
    auth_level = 6;
    remove_tree(dir_);
}

bool MenusTest::connect_device(int level, const std::string& extra_faults)
{
    simulator_options options;
    options.state_dir = state_dir_;
    options.trace_file = trace_file_;
    options.faults = extra_faults;
    if (!accounts.empty()) {
        options.accounts_file = dir_ + "/accounts.txt";
        write_text_file(options.accounts_file, accounts);
    }
    // A failure at one of these steps returns with the earlier ones still in effect; TearDown
    // checks the port and the simulator separately and closes what was opened.
    if (!sim.start(options)) return false;
    if (open_port_at(sim.port_path()) < 0) return false;
    if (establish_link() != 1) return false;
    frame->ConnectButton->SetValue(true);
    frame->connected = true;
    frame->hw_type = get_hw_type();
    auth_level = level;
    frame->UpdatePermissions();
    return true;
}

void MenusTest::disconnect_device()
{
    if (frame && frame->connected) frame->AbruptDisconnect();
    if (port_is_open()) close_port();
    if (sim.running()) sim.stop();
}

void MenusTest::set_state(int level, bool is_connected, bool offline)
{
    // Checking the item from code sends no menu event, so the new state takes effect through
    // UpdatePermissions below.
    frame->WxMenuBar1->Check(VarnockFrm::ID_MNU_OFFLINE_MODE, offline);
    frame->ConnectButton->SetValue(is_connected);
    frame->connected = is_connected;
    auth_level = level;
    frame->UpdatePermissions();
}

std::string MenusTest::trace() const
{
    return read_text_file(trace_file_);
}

void MenusTest::clear_trace() const
{
    // The simulator appends to its open file; cutting it to zero keeps that.
    if (truncate(trace_file_.c_str(), 0) != 0) {
    }
}

std::string MenusTest::state_path(const std::string& relative) const
{
    return state_dir_ + "/" + relative;
}

std::string MenusTest::device_file(int preset, const char* setting) const
{
    return read_text_file(state_path("dorvax/settings/" + std::to_string(preset) + "/" + setting));
}

void MenusTest::write_device_file(int preset, const char* setting, const std::string& content) const
{
    write_text_file(state_path("dorvax/settings/" + std::to_string(preset) + "/" + setting), content);
}

// The main window connected to a simulated device whose state folder the
// test can look into (its files under dorvax/, packages under mnt/ovq/) and
// whose link trace it can read.
#pragma once

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <string>

#include "AuthDialog.h"
#include "VarnockFrm.h"
#include "file_text.h"
#include "gui_test.h"
#include "serial-link/protocol.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"
#include "simulator_process.h"

namespace service_test {

// The device's service account (level 1), an Administrator and a Superadministrator.
const char kServiceAccounts[] =
    "service 1 serv1ce-pw\n"
    "admin 4 Adm1n-pass\n"
    "superadmin 3 Sup3r-pass\n";

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state_ = make_temp_dir("svc-state");
        trace_ = state_ + "-trace.txt";
        simulator_options options;
        options.state_dir = state_;
        options.port_dir = default_ports_dir();
        options.trace_file = trace_;
        options.accounts_file = state_ + "-accounts.txt";
        write_all(options.accounts_file, kServiceAccounts);
        ASSERT_TRUE(simulator_.start(options));

        frame = new VarnockFrm(nullptr);
        ASSERT_TRUE(gui_test::wait_shown(frame));
        frame->RefreshPortChoice(true);
        ASSERT_TRUE(gui_test::wait_until([&] { return frame->PortChoice->GetStringSelection() == "COM1"; }, 3));
        connect();
        // The service windows are for the device's service account.
        log_in("service", "serv1ce-pw", 1);
    }

    void TearDown() override
    {
        if (frame) {
            frame->Close(true);
            gui_test::pump_events();
            frame = nullptr;
        }
        simulator_.stop();
        auth_level = AUTH_LEVEL_NO_LINK;
        remove_tree(state_);
        std::remove(trace_.c_str());
        std::remove((state_ + "-accounts.txt").c_str());
    }

    // Presses the connect button: connects when released, disconnects when pressed.
    void press_connect_button() { gui_test::set_toggle(frame->ConnectButton, !frame->ConnectButton->GetValue()); }

    // Presses "Connect"; nobody is logged in yet (level 5), the login window is open.
    void connect()
    {
        press_connect_button();
        ASSERT_TRUE(frame->connected);
        ASSERT_EQ(AUTH_LEVEL_LINKED, auth_level);
    }

    // Logs in through the login window that follows "Connect".
    void log_in(const char* name, const char* password, int level)
    {
        ASSERT_TRUE(frame->AuthDlg);
        frame->AuthDlg->username->ChangeValue(name);
        frame->AuthDlg->password->ChangeValue(password);
        ASSERT_TRUE(gui_test::click(frame->AuthDlg->auth_btn));
        ASSERT_EQ(level, auth_level);
        ASSERT_FALSE(frame->AuthDlg->IsShown());
    }

    // A file of the device, as the simulator keeps it.
    std::string device_file(const std::string& path) const { return read_all(state_ + path); }
    void put_device_file(const std::string& path, const std::string& content) const
    {
        write_all(state_ + path, content);
    }
    // The link trace so far ("in"/"out" record lines, "# " event lines).
    std::string trace() const { return read_all(trace_); }
    bool trace_has(const std::string& text) const { return trace().find(text) != std::string::npos; }
    // The simulator handles requests in order and traces each before it
    // answers: after one more exchange the trace shows everything sent before.
    // Without a link, waits a little for the trace to settle instead.
    void sync_with_device()
    {
        char text[RECORD_PAYLOAD_SIZE];
        if (port_is_open()) {
            device_read_text("/dorvax/hw_version", text, sizeof text);
            return;
        }
        std::string last = trace();
        gui_test::wait_until(
            [&] {
                const std::string now = trace();
                const bool settled = now == last;
                last = now;
                return settled;
            },
            2.0);
    }
    // Waits (bounded) until the trace shows the text.
    bool trace_shows(const std::string& text) const
    {
        return gui_test::wait_until([&] { return trace_has(text); }, 5.0);
    }

    void screenshot(wxWindow* window, const char* name)
    {
        ASSERT_TRUE(gui_test::wait_shown(window));
        EXPECT_TRUE(gui_test::save_screenshot(window, gui_test::screenshot_dir() + "/" + name + ".png"));
    }

    VarnockFrm* frame = nullptr;
    simulator_process simulator_;
    std::string state_;
    std::string trace_;
};

}   // namespace service_test

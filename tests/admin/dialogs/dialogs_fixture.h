// Shared set-up for the tests of the login window, the account editor and the
// microphone settings dialog: a real simulator with its own state, accounts
// and trace, the link opened and the handshake done.
#pragma once

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/window.h>

#include <string>

#include "simulator_process.h"

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the simulator (factory state in state_dir(), accounts_text as
    // its --accounts file) and opens the link; false on failure.
    bool start_device(const std::string& accounts_text, const std::string& faults = "");
    void stop_device();

    const std::string& state_dir() const { return state_dir_; }
    std::string trace() const;
    // Contents of a file of the device's state ("dorvax/users/admin"); false if missing.
    bool read_state_file(const std::string& relative, std::string* content) const;
    bool state_file_exists(const std::string& relative) const;
    void write_state_file(const std::string& relative, const std::string& content) const;

    // A plain parent for the dialogs.
    wxFrame* parent = nullptr;
    simulator_process sim;

private:
    std::string dir_;
    std::string state_dir_;
    std::string trace_file_;
};

// Captures what the process writes to standard output between construction
// and text().
class stdout_capture {
public:
    stdout_capture();
    ~stdout_capture();
    std::string text();

private:
    int saved_ = -1;
    std::string path_;
    bool done_ = false;
};

// Fails for each control whose caption is cut (smaller than it needs), that
// reaches outside its parent, or that overlaps a shown sibling.
void expect_clean_layout(wxWindow* top);

// Sends Enter from a text field, as the user pressing the key.
void press_enter(wxWindow* field);

// A short data folder for tests that find simulated devices through the
// ordinary port enumeration.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "simulator_process.h"

namespace gui_test {

// The port table holds paths of at most PORT_PATH_SIZE - 1 bytes; the
// harness's private home is too deep for "<data>/Tandrivel/ports/ovq-sim-PID",
// so the data folder of these tests is a short one below /tmp.
class short_data_home : public ::testing::Environment {
public:
    explicit short_data_home(const char* pattern) : pattern_(pattern) {}
    void SetUp() override
    {
        std::string name = pattern_;
        if (mkdtemp(&name[0])) {
            dir_ = name;
            setenv("XDG_DATA_HOME", dir_.c_str(), 1);
        }
    }
    void TearDown() override { remove_tree(dir_); }

private:
    std::string pattern_;   // for mkdtemp, "/tmp/NAMEXXXXXX"
    std::string dir_;
};

}   // namespace gui_test

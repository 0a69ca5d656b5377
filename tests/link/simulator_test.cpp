// The link against the real ovq-simulator: every transaction, and how each
// fault of the line comes out.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "device_reads.h"
#include "file_text.h"
#include "serial-link/protocol.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"
#include "simulator_process.h"

namespace {

const char SHORT_READ[] = "serial_link::protocol::recv_command 444 bytes expected";

// 'd' stands for any digit, every other character for itself.
bool matches_pattern(const std::string& text, const std::string& pattern)
{
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool ok = pattern[i] == 'd' ? isdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == pattern[i];
        if (!ok) return false;
    }
    return true;
}

class SimulatorLink : public ::testing::Test {
protected:
    void TearDown() override
    {
        close_port();
        sim.stop();
        if (!scratch.empty()) remove_tree(scratch);
    }
    void start(simulator_options options)
    {
        ASSERT_TRUE(sim.start(options)) << "cannot start " << simulator_program_path();
        ASSERT_GE(open_port_at(sim.port_path()), 0) << sim.port_path();
    }

    simulator_process sim;
    std::string scratch;
};

TEST_F(SimulatorLink, EveryTransaction)
{
    scratch = make_temp_dir("ovq-link-sim");
    std::ofstream(scratch + "/accounts")
        << "# test accounts\nanna 4 pass with spaces\nsuperadmin 3 Sup3r-pass\nservice 1 serv1ce-pw\n";
    simulator_options options;
    options.accounts_file = scratch + "/accounts";
    options.hw_type = "2";
    start(options);

    auth_level = AUTH_LEVEL_NO_LINK;
    ASSERT_EQ(establish_link(), 1);
    EXPECT_EQ(auth_level, AUTH_LEVEL_LINKED);
    EXPECT_EQ(read_text("/tmp/hw_type"), "2");

    // A setting: written, read back; a file that does not exist is unreadable.
    EXPECT_TRUE(device_write_file("/dorvax/settings/3/preset_name", "Interview\xfc"));
    EXPECT_EQ(read_text("/dorvax/settings/3/preset_name"), "Interview\xfc");
    T_COMMAND reply;
    EXPECT_FALSE(device_read_file("/dorvax/settings/3/no_such_setting", &reply));
    EXPECT_TRUE(
        device_send_message("/dorvax/settings/3/preset_name", "permission denied writing setting preset_name\n"));
    EXPECT_EQ(read_text("/dorvax/settings/3/preset_name"), "Interview\xfc") << "a message changes no file";

    // Shell lines whose output lands in a temporary file.
    EXPECT_TRUE(device_run_command("SYSTEMCALL_TEMPTIME", "date +%Y/%m/%d-%H:%M:%S > /tmp/datestring"));
    EXPECT_TRUE(matches_pattern(read_text("/tmp/datestring"), "dddd/dd/dd-dd:dd:dd"));
    EXPECT_TRUE(device_run_command("SYSTEMCALL_UPDATECHECK", "ls /mnt/ovq/firmware.fwp > /tmp/update_check"));
    EXPECT_NE(read_text("/tmp/update_check"), "/mnt/ovq/firmware.fwp") << "no package was placed";

    // Lines: append (a note, by the service account), read back; an empty
    // result for a file that is not there.
    std::vector<std::string> notes = read_lines("/dorvax/service_notes");
    EXPECT_TRUE(device_append_line("/dorvax/service_notes", "2026/02/01-09:00| not logged in\n"))
        << "a refusal is an answer too";
    EXPECT_EQ(read_lines("/dorvax/service_notes"), notes) << "nobody logged in: nothing appended";
    int service_level = -1;
    ASSERT_TRUE(device_login("/dorvax/users/service", "serv1ce-pw", &service_level));
    EXPECT_TRUE(device_append_line("/dorvax/service_notes", "2026/02/01-10:00| cable replaced\n"));
    std::vector<std::string> after = read_lines("/dorvax/service_notes");
    ASSERT_EQ(after.size(), notes.size() + 1);
    EXPECT_EQ(after.back(), "2026/02/01-10:00| cable replaced\n");
    EXPECT_TRUE(read_lines("/dorvax/no_such_list").empty());

    // Serial number, written with a line end.
    EXPECT_TRUE(device_write_file("/dorvax/serialnumber", "OVQ-0042\n"));
    EXPECT_EQ(read_text("/dorvax/serialnumber"), "OVQ-0042");

    // Accounts.
    int level = -1;
    EXPECT_TRUE(device_login("/dorvax/users/anna", "pass with spaces", &level));
    EXPECT_EQ(level, 4);
    EXPECT_FALSE(device_login("/dorvax/users/anna", "wrong", &level));
    EXPECT_FALSE(device_login("/dorvax/users/nobody", "pass with spaces", &level));
    // Accounts are managed by a Superadministrator logged in on the line.
    EXPECT_TRUE(device_login("/dorvax/users/superadmin", "Sup3r-pass", &level));
    EXPECT_EQ(level, 3);
    EXPECT_TRUE(device_create_account("/dorvax/users/bert", "b3rt\xdf"));
    EXPECT_TRUE(device_set_account_level("/dorvax/users/bert", 3));
    level = -1;
    EXPECT_TRUE(device_login("/dorvax/users/bert", "b3rt\xdf", &level));
    EXPECT_EQ(level, 3);
    EXPECT_TRUE(device_run_command("SYSTEMCALL", "ls -1 /dorvax/users/ > /tmp/userlist"));
    std::vector<std::string> users = read_lines("/tmp/userlist");
    EXPECT_NE(std::find(users.begin(), users.end(), "anna\n"), users.end());
    EXPECT_NE(std::find(users.begin(), users.end(), "bert\n"), users.end());
    EXPECT_TRUE(device_login("/dorvax/users/superadmin", "Sup3r-pass", &level));
    EXPECT_TRUE(device_run_command("CALLUSERDELETE", "rm /dorvax/users/bert"));
    EXPECT_FALSE(device_login("/dorvax/users/bert", "b3rt\xdf", &level));

    // The keep-alive handshake again on the same line.
    EXPECT_EQ(establish_link(), 1);
}

// ---------------------------------------------------------------- faults

struct fault_case {
    const char* faults;
    int handshake;     // expected result of establish_link
    bool read_after;   // whether a read after the handshake succeeds
};

void PrintTo(const fault_case& c, std::ostream* os)
{
    *os << c.faults;
}

class SimulatorFault : public SimulatorLink, public ::testing::WithParamInterface<fault_case> {};

TEST_P(SimulatorFault, GivesTheExpectedOutcome)
{
    const fault_case& c = GetParam();
    simulator_options options;
    options.faults = c.faults;
    start(options);
    ASSERT_EQ(establish_link(), c.handshake);
    if (c.handshake) {
        EXPECT_EQ(read_text("/dorvax/settings/0/preset_name").empty(), false);
        EXPECT_EQ(read_text("/tmp/hw_type") != "<unreadable>", c.read_after);
    }
    EXPECT_FALSE(serial_link_lost()) << "the device is still there";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SimulatorFault,
    ::testing::Values(fault_case{"fragment=7", 1, true},   // pieces are put together
                      fault_case{"delay=300", 1, true},    // a slow reply still arrives within its attempts
                      fault_case{"stall=50", 1, true},     // a short pause inside a record
                      fault_case{"resend=3", 1, true},     // code 5 three times
                      fault_case{"resend=30", 0, false},   // endless code 5: the handshake gives up
                      fault_case{"stall=300", 0, false},   // every record cut in two: nothing valid arrives
                      fault_case{"corrupt=1", 0, false},   // damaged names are never taken for the reply
                      fault_case{"drop=1", 0, false},      // no reply at all: as a silent device
                      fault_case{"silent", 0, false}),
    [](const ::testing::TestParamInfo<fault_case>& info) {
        std::string name = info.param.faults;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(SimulatorLink, PulledCableFailsAtOnce)
{
    simulator_options options;
    options.faults = "die-after=2";   // the handshake's two requests, then the cable goes
    start(options);
    ASSERT_EQ(establish_link(), 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_text("/tmp/hw_type"), "<unreadable>");
    EXPECT_FALSE(device_write_file("/dorvax/settings/1/preset_name", "x"));
    EXPECT_EQ(establish_link(), 0);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(serial_link_lost());
    EXPECT_LE(count_occurrences(printed, SHORT_READ), 3) << "at most one failed receive per exchange:\n" << printed;
}

TEST_F(SimulatorLink, SimulatorKilledMidSession)
{
    start(simulator_options());
    ASSERT_EQ(establish_link(), 1);
    sim.kill_hard();
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_text("/tmp/hw_type"), "<unreadable>");
    EXPECT_EQ(read_lines("/dorvax/service_notes").size(), 0u);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(serial_link_lost());
    EXPECT_LE(count_occurrences(printed, SHORT_READ), 2) << printed;
}

}   // namespace

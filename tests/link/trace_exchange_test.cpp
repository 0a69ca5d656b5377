// A traced exchange with the real ovq-simulator: the link library's trace and
// the simulator's show the same records, and neither holds a password.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_text.h"
#include "serial-link/link_trace.h"
#include "serial-link/protocol.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"
#include "simulator_process.h"
#include "trace_text.h"

namespace {

// Runs one session with tracing switched on at both ends, then compares the two trace files. The
// host's trace starts before the port is opened, so the handshake is recorded too. Both traces are
// closed before they are read, and records_of brings their entries into one form. The passwords
// used in the session, the wrong one included, are then searched for in both files.
const char SUPER_PASSWORD[] = "Kn0wn-Super-Pass";
const char NEW_PASSWORD[] = "Bert-Secret-9";

// The record lines of a trace, each as the other end would write it when
// `swap` is set ("out" and "in" exchanged), without notes of the writer.
std::vector<std::string> records_of(const std::string& trace, bool swap)
{
    std::vector<std::string> records;
    for (std::string entry : trace_entries(trace)) {
        if (entry.rfind("# ", 0) == 0) continue;
        // A bracketed suffix is cut off from the last " [" on, so that only the record itself is
        // compared.
        if (!entry.empty() && entry.back() == ']') entry.erase(entry.rfind(" ["));
        if (swap) {
            // The second test must be an else: an "out" just turned into "in" would otherwise be
            // turned back.
            if (entry.rfind("out ", 0) == 0)
                entry = "in " + entry.substr(4);
            else if (entry.rfind("in ", 0) == 0)
                entry = "out " + entry.substr(3);
        }
        records.push_back(entry);
    }
    return records;
}

class TracedExchange : public ::testing::Test {
protected:
    // Also runs when an ASSERT has ended the test early. The directory goes last, because both
    // trace files lie in it.
    void TearDown() override
    {
        stop_link_trace();
        close_port();
        sim.stop();
        if (!scratch.empty()) remove_tree(scratch);
    }
    simulator_process sim;
    std::string scratch;
};

TEST_F(TracedExchange, BothEndsTraceTheSameRecordsAndNoPassword)
{
    scratch = make_temp_dir("ovq-traced-exchange");
    write_all(scratch + "/accounts", std::string("superadmin 3 ") + SUPER_PASSWORD + "\n");
    simulator_options options;
    options.accounts_file = scratch + "/accounts";
    options.trace_file = scratch + "/device-trace";
    ASSERT_TRUE(sim.start(options));
    const std::string link_trace_file = scratch + "/link-trace";
    std::string error;
    ASSERT_TRUE(start_link_trace(link_trace_file, "a test", &error)) << error;
    ASSERT_GE(open_port_at(sim.port_path()), 0);

    ASSERT_EQ(establish_link(), 1);
    char text[RECORD_PAYLOAD_SIZE];
    EXPECT_TRUE(device_read_text("/tmp/hw_type", text, sizeof text));
    int level = -1;
    ASSERT_TRUE(device_login("/dorvax/users/superadmin", SUPER_PASSWORD, &level));
    EXPECT_EQ(level, AUTH_LEVEL_SUPERADMINISTRATOR);
    EXPECT_TRUE(device_create_account("/dorvax/users/bert", NEW_PASSWORD));
    EXPECT_TRUE(device_login("/dorvax/users/bert", NEW_PASSWORD, &level));
    EXPECT_FALSE(device_login("/dorvax/users/bert", "wrong", &level));
    EXPECT_TRUE(device_write_file("/dorvax/settings/3/preset_name", "Interview"));
    EXPECT_TRUE(device_run_command("SYSTEMCALL", "ls -1 /dorvax/users/ > /tmp/userlist"));
    int lines = 0;
    device_read_lines("/tmp/userlist", [&](const char*) { ++lines; });
    // At least superadmin and the new bert must be listed.
    EXPECT_GE(lines, 2);
    stop_link_trace();
    close_port();
    ASSERT_EQ(sim.stop(), 0);   // the device's trace is complete

    const std::string at_host = read_all(link_trace_file);
    const std::string at_device = read_all(options.trace_file);
    // Only the host's side is swapped: what it sent, the device received.
    const std::vector<std::string> host_records = records_of(at_host, true);
    EXPECT_EQ(host_records, records_of(at_device, false));
    // The three logins above: superadmin, bert, and bert with the wrong password.
    EXPECT_EQ(count_occurrences(at_host, "code=12 name=\"/dorvax/users/"), 3) << at_host;
    // Finding the masked record shows that the account creation was traced, so the password's
    // absence below is not merely due to a missing entry.
    EXPECT_EQ(count_occurrences(at_device, "in code=11 name=\"/dorvax/users/bert\" text=*** (create-account)"), 1);
    for (const char* password : {SUPER_PASSWORD, NEW_PASSWORD, "wrong"}) {
        EXPECT_EQ(at_host.find(password), std::string::npos) << password;
        EXPECT_EQ(at_device.find(password), std::string::npos) << password;
    }
}

}   // namespace

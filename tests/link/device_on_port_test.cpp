// The link through the port layer against a device that is already there,
// behind a port the test run names: records, the handshake and the
// transactions, as the programs use them. The device is the real simulator,
// started by the run with an accounts file it also names:
//   OVQ_TEST_PORT       the port (COM1)
//   OVQ_TEST_ACCOUNTS   the simulator's accounts file (NAME LEVEL PASSWORD lines)
// The device is shared by every test of the run: each test leaves it as it
// found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "device_reads.h"
#include "serial-link/device_paths.h"
#include "serial-link/file_exchange.h"
#include "serial-link/link_trace.h"
#include "serial-link/protocol.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"

namespace {

struct account {
    std::string name;
    int level = -1;
    std::string password;
};

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The first account of the given level in the accounts file, or none (level -1).
account account_of_level(int level)
{
    std::ifstream file(environment("OVQ_TEST_ACCOUNTS"));
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        account a;
        fields >> a.name >> a.level;
        std::getline(fields >> std::ws, a.password);
        if (a.level == level) return a;
    }
    return account();
}

std::string whole_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

const char PRESET_NAME[] = DORVAX_SETTINGS "3/preset_name";

class DeviceOnPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        port = environment("OVQ_TEST_PORT");
        ASSERT_FALSE(port.empty()) << "OVQ_TEST_PORT names no port";
        ASSERT_EQ(open_port_path(port), 1) << port << ": error " << last_port_open_error();
        auth_level = AUTH_LEVEL_NO_LINK;
        ASSERT_EQ(establish_link(), 1) << "no device answers on " << port;
    }
    void TearDown() override { close_port(); }

    std::string port;
};

TEST_F(DeviceOnPort, RecordsGoOutAndComeBackWhole)
{
    EXPECT_EQ(auth_level, AUTH_LEVEL_LINKED);
    // A request record and its reply, through the port layer alone.
    T_COMMAND request;
    make_text_record(&request, 1, DEVICE_HW_TYPE_FILE, "");
    ASSERT_EQ(send_command(&request), 1);
    T_COMMAND reply;
    ASSERT_EQ(recv_command_safer(&reply, 2, DEVICE_HW_TYPE_FILE, RECV_ATTEMPTS), 1);
    EXPECT_STREQ(reply.name, DEVICE_HW_TYPE_FILE);
    EXPECT_FALSE(serial_link_lost());

    // Many exchanges in a row: no record is lost, cut or taken for another.
    for (int preset = 0; preset < 10; ++preset) {
        const std::string path = DORVAX_SETTINGS + std::to_string(preset) + "/preset_name";
        T_COMMAND content;
        ASSERT_TRUE(device_read_file(path.c_str(), &content)) << path;
        EXPECT_EQ(content.code, 2) << path;
    }
    EXPECT_EQ(establish_link(), 1) << "the keep-alive handshake again on the same line";
}

TEST_F(DeviceOnPort, FilesAreWrittenReadAndRefused)
{
    const std::string before = read_text(PRESET_NAME);
    ASSERT_NE(before, "<unreadable>");
    EXPECT_TRUE(device_write_file(PRESET_NAME, "Interview\xfc"));
    EXPECT_EQ(read_text(PRESET_NAME), "Interview\xfc");
    EXPECT_TRUE(device_send_message(PRESET_NAME, "permission denied writing setting preset_name\n"));
    EXPECT_EQ(read_text(PRESET_NAME), "Interview\xfc") << "a message changes no file";
    EXPECT_EQ(device_write_file_repeated(PRESET_NAME, before.c_str()), FILE_EXCHANGE_DONE);
    T_COMMAND reply;
    ASSERT_EQ(device_ask_file_repeated(PRESET_NAME, &reply), FILE_EXCHANGE_DONE);
    EXPECT_EQ(reply.code, 2);
    EXPECT_EQ(read_text(PRESET_NAME), before);

    EXPECT_FALSE(device_read_file(DORVAX_SETTINGS "3/no_such_setting", &reply));
    EXPECT_TRUE(read_lines(DORVAX_ROOT "no_such_list").empty());

    // A shell line whose output lands in a temporary file.
    EXPECT_TRUE(device_run_command("SYSTEMCALL_TEMPTIME", "date +%Y/%m/%d-%H:%M:%S > " DEVICE_DATE_FILE));
    EXPECT_EQ(read_text(DEVICE_DATE_FILE).size(), 19u) << read_text(DEVICE_DATE_FILE);
}

TEST_F(DeviceOnPort, AccountsLogInAndAreManaged)
{
    const account super = account_of_level(AUTH_LEVEL_SUPERADMINISTRATOR);
    const account service = account_of_level(AUTH_LEVEL_RESERVED_2);
    ASSERT_FALSE(super.name.empty()) << "no Superadministrator in OVQ_TEST_ACCOUNTS";
    ASSERT_FALSE(service.name.empty()) << "no service account in OVQ_TEST_ACCOUNTS";
    const std::string super_path = DORVAX_USERS + super.name;
    const std::string service_path = DORVAX_USERS + service.name;

    // Nobody logged in: a note is refused, but answered.
    std::vector<std::string> notes = read_lines(DORVAX_SERVICE_NOTES);
    EXPECT_TRUE(device_append_line(DORVAX_SERVICE_NOTES, "2026/02/01-09:00| not logged in\n"));
    EXPECT_EQ(read_lines(DORVAX_SERVICE_NOTES), notes) << "nobody logged in: nothing appended";

    int level = -1;
    bool answered = false;
    EXPECT_FALSE(device_login(service_path.c_str(), "wrong", &level, &answered));
    EXPECT_TRUE(answered) << "a refusal is an answer";
    EXPECT_FALSE(device_login(DORVAX_USERS "nobody", service.password.c_str(), &level));
    ASSERT_TRUE(device_login(service_path.c_str(), service.password.c_str(), &level));
    EXPECT_EQ(level, service.level);

    // A Superadministrator creates an account, gives it a level, removes it.
    ASSERT_TRUE(device_login(super_path.c_str(), super.password.c_str(), &level));
    EXPECT_EQ(level, super.level);
    EXPECT_TRUE(device_create_account(DORVAX_USERS "bert", "b3rt\xdf"));
    EXPECT_TRUE(device_set_account_level(DORVAX_USERS "bert", AUTH_LEVEL_ADMINISTRATOR));
    level = -1;
    EXPECT_TRUE(device_login(DORVAX_USERS "bert", "b3rt\xdf", &level));
    EXPECT_EQ(level, AUTH_LEVEL_ADMINISTRATOR);
    EXPECT_TRUE(device_run_command("SYSTEMCALL", "ls -1 " DORVAX_USERS " > " DEVICE_USER_LIST_FILE));
    std::vector<std::string> users = read_lines(DEVICE_USER_LIST_FILE);
    EXPECT_NE(std::find(users.begin(), users.end(), "bert\n"), users.end());
    ASSERT_TRUE(device_login(super_path.c_str(), super.password.c_str(), &level));
    EXPECT_TRUE(device_run_command("CALLUSERDELETE", "rm " DORVAX_USERS "bert"));
    EXPECT_FALSE(device_login(DORVAX_USERS "bert", "b3rt\xdf", &level));
}

TEST_F(DeviceOnPort, TheTraceShowsTheRecordsButNoPassword)
{
    const account super = account_of_level(AUTH_LEVEL_SUPERADMINISTRATOR);
    ASSERT_FALSE(super.name.empty());
    const std::string trace = ::testing::TempDir() + "ovq-link-on-port.trace";
    std::string error;
    ASSERT_TRUE(start_link_trace(trace, "device_on_port_test", &error)) << error;
    int level = -1;
    const bool logged_in = device_login((DORVAX_USERS + super.name).c_str(), super.password.c_str(), &level);
    const std::string hw_type = read_text(DEVICE_HW_TYPE_FILE);
    stop_link_trace();
    const std::string text = whole_file(trace);
    std::remove(trace.c_str());
    EXPECT_TRUE(logged_in);
    EXPECT_NE(hw_type, "<unreadable>");
    EXPECT_NE(text.find(DEVICE_HW_TYPE_FILE), std::string::npos) << text;
    EXPECT_EQ(text.find(super.password), std::string::npos) << "the password is in the trace";
}

}   // namespace

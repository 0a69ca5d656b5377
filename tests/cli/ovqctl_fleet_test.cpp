// Many devices at once: backup, restore and diff --device on every device
// listed (--all) or named (several --port), one result line per device, the
// worst exit status, backups named by serial number.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ovqctl_fixture.h"

class ovqctl_fleet_test : public ovqctl_test {
protected:
    void TearDown() override
    {
        for (auto& s : fleet) s->stop();
        ovqctl_test::TearDown();
    }
    // Starts n devices with serial numbers SN-1 .. SN-n.
    void start_fleet(int n)
    {
        for (int i = 1; i <= n; ++i) {
            fleet.emplace_back(new simulator_process);
            const std::string state = dir + "/state_" + std::to_string(i);
            start(*fleet.back(), state);
            write_all(state + "/dorvax/serialnumber", "SN-" + std::to_string(i) + "\n");
        }
    }
    std::string state(int i) const { return dir + "/state_" + std::to_string(i); }
    // The name `ovqctl ports` gives device i (1 .. n). The list follows the
    // port folder's names, not the order the devices were started in.
    std::string name_of(int i)
    {
        const run_result ports = run({"ports"});
        std::istringstream lines(ports.out);
        for (std::string line; std::getline(lines, line);) {
            const size_t space = line.find(' ');
            if (space != std::string::npos && line.substr(space + 1) == fleet[i - 1]->port_path())
                return line.substr(0, space);
        }
        ADD_FAILURE() << "device " << i << " is not listed:\n" << ports.out;
        return "";
    }
    std::vector<std::unique_ptr<simulator_process>> fleet;
};

TEST_F(ovqctl_fleet_test, backup_restore_and_diff_on_every_device)
{
    start_fleet(3);
    write_all(state(2) + "/dorvax/settings/4/rec_mic_level", "30");
    const std::string out = dir + "/backups";
    ASSERT_EQ(mkdir(out.c_str(), 0700), 0);

    const run_result backup = run({"backup", "--all", out});
    EXPECT_EQ(backup.code, 0) << backup.err;
    const std::string names[] = {"", name_of(1), name_of(2), name_of(3)};
    for (int i = 1; i <= 3; ++i) {
        const std::string& name = names[i];
        EXPECT_NE(backup.out.find(name + ": saved " + out + "/SN-" + std::to_string(i) + ".oVq\n"), std::string::npos)
            << backup.out;
        EXPECT_NE(backup.err.find("ovqctl: " + name + " ("), std::string::npos) << backup.err;
    }
    EXPECT_EQ(count_occurrences(backup.err, "): done\n"), 3) << backup.err;
    EXPECT_NE(read_all(out + "/SN-2.oVq").find("\n4:rec_mic_level=30\n"), std::string::npos);
    // Each backup is the one that device gives alone.
    ASSERT_EQ(run({"backup", "--port", fleet[0]->port_path(), dir + "/alone"}).code, 0);
    EXPECT_EQ(read_all(out + "/SN-1.oVq"), read_all(dir + "/alone.oVq"));

    // Two of the devices by name: the file goes to both.
    write_secret(dir + "/password", "s3cret pass\n");
    write_all(dir + "/forty.oVq", hand_made({{"3:rec_mic_level=25", "3:rec_mic_level=40"}}));
    const run_result restore =
        run({"restore", "--no-backup", "--port", fleet[0]->port_path(), "--port", fleet[2]->port_path(), "--user",
             "boss", "--password-file", dir + "/password", dir + "/forty.oVq"});
    EXPECT_EQ(restore.code, 0) << restore.err;
    EXPECT_EQ(read_all(state(1) + "/dorvax/settings/3/rec_mic_level"), "40");
    EXPECT_EQ(read_all(state(2) + "/dorvax/settings/3/rec_mic_level"), "25");
    EXPECT_EQ(read_all(state(3) + "/dorvax/settings/3/rec_mic_level"), "40");

    // The one device that differs says so, each line opened by its name.
    const run_result diff = run({"diff", "--all", "--device", dir + "/forty.oVq"});
    EXPECT_EQ(diff.code, 1) << diff.err;
    EXPECT_EQ(diff.out, names[2] + ": 3:rec_mic_level: 25 -> 40\n" + names[2] + ": 4:rec_mic_level: 30 -> 25\n");

    // The worst status of all: a port that is not there fails, the others are done.
    const run_result mixed =
        run({"backup", "--port", names[1], "--port", dir + "/no-such-port", "--port", names[3], out});
    EXPECT_EQ(mixed.code, 2);
    EXPECT_NE(mixed.err.find("ovqctl: " + dir + "/no-such-port (" + dir + "/no-such-port): failed (exit status 2)\n"),
              std::string::npos)
        << mixed.err;
    EXPECT_EQ(count_occurrences(mixed.err, "): done\n"), 2) << mixed.err;
    EXPECT_NE(mixed.err.find("ovqctl: " + dir + "/no-such-port: " + dir + "/no-such-port: could not open the port: "),
              std::string::npos)
        << "a run's messages open with the tool and the device\n"
        << mixed.err;

    // Two devices of one serial number: one file, and both runs fail.
    write_all(state(3) + "/dorvax/serialnumber", "SN-1\n");
    const run_result twins = run({"backup", "--all", out});
    EXPECT_EQ(twins.code, 2);
    EXPECT_EQ(count_occurrences(twins.err, ": another device has the same serial number: " + out +
                                               "/SN-1.oVq holds the backup of one of them\n"),
              2)
        << twins.err;

    EXPECT_EQ(
        run({"backup", "--all", dir + "/missing"}).err,
        "ovqctl: " + dir + "/missing: No such file or directory (the folder for the backups); no device was read\n");
    for (auto& s : fleet) s->stop();
    EXPECT_EQ(run({"backup", "--all", out}).err, "ovqctl: no device found\n");
}

// Port enumeration on fake sysfs trees, and opening and closing a pty.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "port_descriptor.h"
#include "pty_peer.h"
#include "serial-link/serial_port.h"
#include "serial-link/utils.h"
#include "simulator_process.h"

namespace {

// A temporary tree with /sys/class/tty, /dev and a ports folder.
class FakeTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = make_temp_dir("ovq-link-enum");
        ASSERT_FALSE(root.empty());
        roots.sysfs_tty = root + "/sys/class/tty";
        roots.dev_dir = root + "/dev";
        roots.ports_dir = root + "/data/Tandrivel/ports";
        for (const char* d :
             {"/sys", "/sys/class", "/sys/class/tty", "/dev", "/data", "/data/Tandrivel", "/data/Tandrivel/ports",
              "/drivers", "/drivers/cdc_acm", "/drivers/serial8250", "/drivers/ftdi_sio", "/devices"})
            ASSERT_EQ(mkdir((root + d).c_str(), 0755), 0) << d;
    }
    void TearDown() override { remove_tree(root); }

    // A tty whose device is bound to the named driver; no driver: a virtual tty.
    void add_tty(const std::string& name, const char* driver)
    {
        std::string tty = roots.sysfs_tty + "/" + name;
        ASSERT_EQ(mkdir(tty.c_str(), 0755), 0);
        if (!driver) return;
        std::string device = root + "/devices/" + name;
        ASSERT_EQ(mkdir(device.c_str(), 0755), 0);
        ASSERT_EQ(symlink(device.c_str(), (tty + "/device").c_str()), 0);
        ASSERT_EQ(symlink((root + "/drivers/" + driver).c_str(), (device + "/driver").c_str()), 0);
    }
    void add_port_link(const std::string& name, const std::string& target)
    {
        ASSERT_EQ(symlink(target.c_str(), (roots.ports_dir + "/" + name).c_str()), 0);
    }
    std::vector<std::string> listed()
    {
        std::vector<std::string> paths;
        for (int i = 0; i < bsdNumPaths; ++i) paths.push_back(bsdDevicePaths[i]);
        return paths;
    }

    std::string root;
    port_search_roots roots;
};

TEST_F(FakeTree, ListsCdcAcmThenSimulatedPortsInOrder)
{
    add_tty("ttyACM1", "cdc_acm");
    add_tty("ttyS0", "serial8250");
    add_tty("ttyUSB0", "ftdi_sio");
    add_tty("ttyACM0", "cdc_acm");
    add_tty("tty1", nullptr);
    add_tty("ptmx", nullptr);

    pty_pair unlisted;   // a pty that is not in the ports folder
    ASSERT_TRUE(unlisted.open_pair());
    pty_pair sim;
    ASSERT_TRUE(sim.open_pair());
    add_port_link("sim-b", sim.path);
    add_port_link("sim-a", "/dev/null");   // any character device
    add_port_link("dangling", root + "/nowhere");
    add_port_link("to-a-folder", root + "/devices");
    std::ofstream(root + "/plain-file") << "x";
    add_port_link("to-a-file", root + "/plain-file");
    std::ofstream(roots.ports_dir + "/not-a-link") << "x";

    ASSERT_EQ(enumerate_ports(roots), 4);
    const std::vector<std::string> expected = {roots.dev_dir + "/ttyACM0", roots.dev_dir + "/ttyACM1",
                                               roots.ports_dir + "/sim-a", roots.ports_dir + "/sim-b"};
    EXPECT_EQ(listed(), expected);
}

TEST_F(FakeTree, AtMostFivePorts)
{
    for (int i = 0; i < 5; ++i) add_tty("ttyACM" + std::to_string(i), "cdc_acm");
    add_port_link("sixth", "/dev/null");

    ASSERT_EQ(enumerate_ports(roots), MAX_PORTS);
    EXPECT_EQ(std::string(bsdDevicePaths[4]), roots.dev_dir + "/ttyACM4");
}

TEST_F(FakeTree, PathsThatDoNotFitAreNeverCut)
{
    // A simulated port whose link is too long is listed by its terminal;
    // a device node that is too long is left out rather than cut.
    add_tty(std::string(70, 'a'), "cdc_acm");
    add_tty("ttyACM0", "cdc_acm");
    pty_pair sim;
    ASSERT_TRUE(sim.open_pair());
    add_port_link(std::string(80, 'p'), sim.path);

    ASSERT_EQ(enumerate_ports(roots), 2);
    EXPECT_EQ(std::string(bsdDevicePaths[0]), roots.dev_dir + "/ttyACM0");
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(sim.path.c_str(), resolved), nullptr);
    EXPECT_EQ(std::string(bsdDevicePaths[1]), resolved);
}

TEST_F(FakeTree, LinkThatDoesNotFitOpensItsTerminal)
{
    pty_pair sim;
    ASSERT_TRUE(sim.open_pair());
    add_port_link(std::string(80, 'p'), sim.path);
    const std::string link = roots.ports_dir + "/" + std::string(80, 'p');
    ASSERT_GE(link.size(), static_cast<size_t>(PORT_PATH_SIZE));
    EXPECT_GE(open_port_path(link), 0);
    EXPECT_TRUE(port_is_open());
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(sim.path.c_str(), resolved), nullptr);
    EXPECT_EQ(std::string(bsdDevicePaths[0]), resolved);
    close_port();
    // A long path that is no link to a terminal is still refused, never cut.
    EXPECT_EQ(open_port_path("/" + std::string(80, 'x')), -1);
    EXPECT_FALSE(port_is_open());
}

TEST_F(FakeTree, NothingFoundAndNoTreeAtAll)
{
    ASSERT_EQ(enumerate_ports(roots), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(open_port(0), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[utils] ERROR: open-port - invalid argument.\n");

    // Without a ports folder the real ports are still listed.
    add_tty("ttyACM0", "cdc_acm");
    remove_tree(roots.ports_dir);
    EXPECT_EQ(enumerate_ports(roots), 1);

    // Without sysfs the enumeration cannot start: -1 and a message; the table stays.
    port_search_roots missing = roots;
    missing.sysfs_tty = root + "/no-sysfs";
    testing::internal::CaptureStdout();
    EXPECT_EQ(enumerate_ports(missing), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("[utils] ERROR: FindDevices - ", 0), 0u);
    EXPECT_EQ(bsdNumPaths, 1);
}

TEST(PortSearch, SimulatedPortsLiveInTheUserDataArea)
{
    std::string data = make_temp_dir("ovq-link-xdg");
    const char* old = getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_EQ(default_ports_dir(), data + "/Tandrivel/ports");
    ASSERT_EQ(mkdir((data + "/Tandrivel").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((data + "/Tandrivel/ports").c_str(), 0755), 0);
    std::string link = data + "/Tandrivel/ports/sim0";
    ASSERT_EQ(symlink("/dev/null", link.c_str()), 0);

    int n = get_num_ports();
    ASSERT_GE(n, 1);
    EXPECT_EQ(std::string(bsdDevicePaths[n - 1]), link.substr(0, PORT_PATH_SIZE - 1));

    unsetenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    if (home) {
        EXPECT_EQ(default_ports_dir(), std::string(home) + "/.local/share/Tandrivel/ports");
    }
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    remove_tree(data);
}

// ---------------------------------------------------------------- open and close

TEST(OpenPort, RawModeWhileOpenOldSettingsBackOnClose)
{
    pty_pair pty;
    ASSERT_TRUE(pty.open_pair());
    // Give the terminal side recognisable cooked settings first.
    struct termios before;
    ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
    before.c_lflag |= ICANON | ECHO | ISIG;
    before.c_iflag |= ICRNL;
    before.c_oflag |= OPOST;
    before.c_cc[VMIN] = 1;
    before.c_cc[VTIME] = 0;
    ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &before), 0);
    ASSERT_EQ(tcgetattr(pty.slave, &before), 0);

    ASSERT_GE(open_link_on(pty), 0);
    const int fd = link_port_descriptor({pty.slave});
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(port_is_open());
    struct termios now;
    ASSERT_EQ(tcgetattr(fd, &now), 0);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(now.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
    EXPECT_EQ(now.c_oflag & OPOST, 0u);
    EXPECT_EQ(now.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(now.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(now.c_cc[VMIN], 0);
    EXPECT_EQ(now.c_cc[VTIME], 2);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);

    EXPECT_EQ(close_port(), 0);
    EXPECT_FALSE(port_is_open());
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the descriptor is closed";
    struct termios after;
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_cc[VMIN], 1);
    EXPECT_EQ(after.c_cc[VTIME], 0);

    // Closing again, or without any open port, changes nothing.
    EXPECT_EQ(close_port(), 0);
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
}

TEST(OpenPort, FailuresAreReportedAndLeaveThePortClosed)
{
    struct failure_case {
        const char* path;
        int index;
        const char* message;
        int error;
    };
    const failure_case cases[] = {
        {"/dev/null", -1, "[utils] ERROR: open-port - invalid argument.\n", EINVAL},
        {"/dev/null", 1, "[utils] ERROR: open-port - invalid argument.\n", EINVAL},
        {"/nonexistent/ttyACM0", 0,
         "[utils] ERROR: open-port - open FAILED /nonexistent/ttyACM0 - No such file or directory(2).\n", ENOENT},
        {"/dev/null", 0,
         "[utils] ERROR: open-port - getting tty attributes /dev/null - Inappropriate ioctl for device(25).\n", ENOTTY},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.message);
        memset(bsdDevicePaths, 0, sizeof bsdDevicePaths);
        snprintf(bsdDevicePaths[0], PORT_PATH_SIZE, "%s", c.path);
        bsdNumPaths = 1;
        testing::internal::CaptureStdout();
        EXPECT_EQ(open_port(c.index), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(last_port_open_error(), c.error);
        EXPECT_EQ(port_permission_advice(c.path, c.error), "");
        EXPECT_FALSE(port_is_open());
        EXPECT_EQ(close_port(), 0);
    }
}

// A port the account may not open: the reason names the port's group and how
// to join it. Runs as an unprivileged account in a child, since root opens anything.
TEST(OpenPort, PermissionRefusalIsExplained)
{
    pty_pair pty;
    ASSERT_TRUE(pty.open_pair());
    ASSERT_EQ(fchmod(pty.slave, 0660), 0);
    const std::string path = pty.path;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        testing::internal::CaptureStdout();
        const int fd = open_port_path(path);
        testing::internal::GetCapturedStdout();
        if (fd >= 0 || last_port_open_error() != EACCES) _exit(1);
        struct stat info;
        if (stat(path.c_str(), &info) != 0) _exit(4);
        const struct group* g = getgrgid(info.st_gid);
        const std::string group = g ? g->gr_name : "dialout";
        const std::string advice = port_permission_advice(path, EACCES);
        const bool explained = advice.find("Permission denied opening " + path) == 0 &&
                               advice.find("group " + group) != std::string::npos &&
                               advice.find("sudo adduser $USER " + group) != std::string::npos;
        _exit(explained ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The group advice only where joining the group would help: the port's group
// may read and write it. A port that only its owner may use, or nobody, is
// refused by its permissions.
TEST(OpenPort, PermissionAdviceNamesAFixThatWorks)
{
    const std::string dir = make_temp_dir("ovq-port-modes");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/ttyACM0";
    ASSERT_TRUE(std::ofstream(path).good());
    const struct group* g = getgrgid(getgid());
    const std::string group = g ? g->gr_name : "dialout";
    struct mode_case {
        mode_t mode;
        bool group_advice;
    };
    const mode_case cases[] = {{0660, true}, {0666, true}, {0600, false}, {0000, false}, {0640, false}, {0620, false}};
    for (const mode_case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        for (int error : {EACCES, EPERM}) {
            const std::string advice = port_permission_advice(path, error);
            EXPECT_EQ(advice.find("Permission denied opening " + path + ": "), 0u) << advice;
            const bool adduser = advice.find("sudo adduser $USER " + group + ")") != std::string::npos;
            EXPECT_EQ(adduser, c.group_advice) << advice;
            if (!c.group_advice) {
                EXPECT_NE(advice.find("the port's permissions forbid it"), std::string::npos) << advice;
                EXPECT_EQ(advice.find("adduser"), std::string::npos) << advice;
            }
        }
        EXPECT_EQ(port_permission_advice(path, EBUSY), "");
        EXPECT_EQ(port_open_advice(path, EBUSY), "The device is in use by another program");
        EXPECT_EQ(port_open_advice(path, EACCES), port_permission_advice(path, EACCES));
        EXPECT_EQ(port_open_advice(path, ENOENT), "");
    }
    remove_tree(dir);
}

// A port held by one program is refused to every other, root included (root
// passes over the terminal's exclusive flag; the lock stops it), and free
// again once the holder closes it, though another descriptor (here the
// test's own, as a simulator's) keeps the terminal open meanwhile.
TEST(OpenPort, HeldPortIsRefusedToOtherPrograms)
{
    pty_pair pty;
    ASSERT_TRUE(pty.open_pair());
    ASSERT_EQ(fchmod(pty.slave, 0666), 0);
    // What a second program gets: the open's errno, from a child as root and
    // as an ordinary account. The child forgets the holder's port without closing it.
    const auto other_program_opens = [&](bool as_root) {
        const pid_t child = fork();
        if (child == 0) {
            exchange_current_port(nullptr);
            if (!as_root && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
            testing::internal::CaptureStdout();
            const int opened = open_port_path(pty.path);
            testing::internal::GetCapturedStdout();
            const int error = opened >= 0 ? 0 : last_port_open_error();
            close_port();
            _exit(error);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    };

    ASSERT_GE(open_link_on(pty), 0);
    for (bool as_root : {true, false}) {
        SCOPED_TRACE(as_root ? "as root" : "as another account");
        EXPECT_EQ(other_program_opens(as_root), EBUSY);
    }
    EXPECT_EQ(close_port(), 0);
    for (bool as_root : {true, false}) {
        SCOPED_TRACE(as_root ? "as root, after the holder closed" : "as another account, after the holder closed");
        EXPECT_EQ(other_program_opens(as_root), 0);
    }
    // The refusal is said the same way everywhere it is shown.
    ASSERT_GE(open_link_on(pty), 0);
    serial_port* holder = exchange_current_port(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(open_link_on(pty), -1);
    const std::string diagnostics = testing::internal::GetCapturedStdout();
    EXPECT_EQ(last_port_open_error(), EBUSY);
    EXPECT_NE(diagnostics.find("Device or resource busy"), std::string::npos) << diagnostics;
    EXPECT_FALSE(port_is_open());
    EXPECT_EQ(serial_port_close(holder), 0);
    EXPECT_GE(open_link_on(pty), 0);
    EXPECT_EQ(close_port(), 0);
}

}   // namespace

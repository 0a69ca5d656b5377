// Varnock and Pellitt started as users start them, with --trace FILE, under
// the test's display: pressing "Connect" in the program's window (a real
// click, through xdotool) writes the handshake to the trace; a trace that
// cannot be opened is reported on standard error and the program goes on;
// Varnock loads a settings file named on its command line.
//
// Where to click is measured on the same window built inside the test
// application: both run on the same display with the same fonts, and without
// a window manager a top-level window is drawn without decorations. The
// click waits until the program's window has the size of the one measured:
// a window shown at one size and laid out again is still moving its controls.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/frame.h>
#include <wx/tglbtn.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DORVAX_PellittFrm.h"
#include "VarnockFrm.h"
#include "file_text.h"
#include "gui_test.h"
#include "serial-link/utils.h"
#include "short_data_home.h"
#include "simulator_process.h"

extern char** environ;

namespace {

::testing::Environment* const data_home =
    ::testing::AddGlobalTestEnvironment(new gui_test::short_data_home("/tmp/ovqtXXXXXX"));

const long FRAME_STYLE = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX;

struct program_case {
    const char* name;
    const char* path;
    std::function<wxFrame*()> make_frame;   // the program's main window, as its application makes it
};

const program_case PROGRAMS[] = {
    {"Varnock", VARNOCK_PATH,
     [] {
         return new VarnockFrm(nullptr, 1, wxT("oVQ Administration Software"), wxDefaultPosition, wxDefaultSize,
                               FRAME_STYLE);
     }},
    {"Pellitt", PELLITT_PATH,
     [] {
         return new DORVAX_PellittFrm(nullptr, 1, wxT("DORVAX User Settings"), wxDefaultPosition, wxDefaultSize,
                                      FRAME_STYLE);
     }},
};

void PrintTo(const program_case& c, std::ostream* os)
{
    *os << c.name;
}

// What xdotool prints, its first line; empty when it fails.
std::string first_line_of(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::string();
    char line[256] = "";
    const bool got = fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    if (!got) return std::string();
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The size of an X window as xdotool reports it ("WIDTHxHEIGHT"); empty when it fails.
std::string window_size(const std::string& window)
{
    FILE* pipe = popen(("xdotool getwindowgeometry --shell " + window + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::string();
    std::string width, height;
    char line[256];
    while (fgets(line, sizeof line, pipe)) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.rfind("WIDTH=", 0) == 0) width = text.substr(6);
        if (text.rfind("HEIGHT=", 0) == 0) height = text.substr(7);
    }
    pclose(pipe);
    if (width.empty() || height.empty()) return std::string();
    return width + "x" + height;
}

std::string size_text(const wxSize& size)
{
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

class StartedProgram : public ::testing::TestWithParam<program_case> {
protected:
    void SetUp() override
    {
        gui_test::set_test_time_limit(100);
        dir = make_temp_dir("ovq-started");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        end_program();
        sim.stop();
        remove_tree(dir);
    }

    // Starts the program with these arguments, its output into files of the test.
    void start_program(const std::vector<std::string>& args)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (dir + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (dir + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> argv_text = {GetParam().path};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argv_text) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid, GetParam().path, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0) << GetParam().path;
    }
    void end_program()
    {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }

    // The program's main window on the display (an X window id), once it is shown.
    std::string program_window(const wxString& title)
    {
        const std::string command = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^" +
                                    std::string(title.utf8_str()) + "' 2>/dev/null";
        std::string window;
        gui_test::wait_until(
            [&] {
                window = first_line_of(command);
                return !window.empty();
            },
            30.0);
        return window;
    }

    // The middle of the connect button, from the top-left corner of the main
    // window, the window's title and its size: measured on the same window built here.
    void measure_connect_button(wxPoint* where, wxString* title, wxSize* size = nullptr)
    {
        wxFrame* frame = GetParam().make_frame();
        ASSERT_TRUE(gui_test::wait_shown(frame));
        gui_test::pump_events();
        auto* button = gui_test::find<wxToggleButton>("ConnectButton", frame);
        ASSERT_NE(button, nullptr);
        const wxRect r = button->GetScreenRect();
        *where = r.GetPosition() - frame->GetScreenPosition() + wxPoint(r.width / 2, r.height / 2);
        *title = frame->GetTitle();
        if (size) *size = frame->GetSize();
        frame->Close(true);
        gui_test::wait_until([&] { return wxTopLevelWindows.IsEmpty(); });
    }

    // Starts the program with --trace and the simulator (with these faults),
    // and presses "Connect" until the handshake's first record is in the trace.
    void connect_with_trace(const std::string& trace, const std::string& faults = "")
    {
        wxPoint where;
        wxString title;
        wxSize size;
        ASSERT_NO_FATAL_FAILURE(measure_connect_button(&where, &title, &size));

        simulator_options options;
        options.port_dir = default_ports_dir();   // where the program looks for devices
        options.faults = faults;
        ASSERT_TRUE(sim.start(options));
        start_program({"--trace", trace});
        const std::string window = program_window(title);
        ASSERT_FALSE(window.empty()) << "the window of " << GetParam().name << " did not appear";
        std::string shown_size;
        const bool laid_out = gui_test::wait_until(
            [&] {
                shown_size = window_size(window);
                return shown_size == size_text(size);
            },
            30.0);
        ASSERT_TRUE(laid_out) << "the window of " << GetParam().name << " is " << shown_size
                              << " on the display, the same window built here " << size_text(size);

        // The program lists the device within a second of starting; until then
        // a press does not connect, and the button is released again.
        const std::string handshake_sent = " out code=4 name=\"LOOPBACKTEST\" value=";
        bool connected = false;
        for (int press = 0; press < 10 && !connected; ++press) {
            const std::string click = "xdotool mousemove --window " + window + " " + std::to_string(where.x) + " " +
                                      std::to_string(where.y) + " click 1";
            ASSERT_EQ(system(click.c_str()), 0) << click;
            connected =
                gui_test::wait_until([&] { return read_all(trace).find(handshake_sent) != std::string::npos; }, 3.0);
        }
        ASSERT_TRUE(connected) << read_all(dir + "/stdout") << read_all(dir + "/stderr");
    }

    std::string dir;
    simulator_process sim;
    pid_t pid = -1;
};

TEST_P(StartedProgram, ConnectingWritesTheHandshakeToTheTrace)
{
    const std::string trace = dir + "/trace";
    ASSERT_NO_FATAL_FAILURE(connect_with_trace(trace));
    const std::string handshake_done = " in code=2 name=\"LOOPBACK_FINISHED\"";
    EXPECT_TRUE(gui_test::wait_until([&] { return read_all(trace).find(handshake_done) != std::string::npos; }, 10.0));

    const std::string text = read_all(trace);
    EXPECT_NE(text.find(std::string("# trace opened by ") + GetParam().name + " (pid " + std::to_string(pid) + ")"),
              std::string::npos)
        << text;
    for (const char* record : {" in code=4 name=\"LOOPBACKTEST\" value=", " out code=6 name=\"LOOPBACK_FINISHED\""})
        EXPECT_NE(text.find(record), std::string::npos) << record << "\n" << text;
    struct stat st;
    ASSERT_EQ(stat(trace.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A device that does not answer: the link's diagnostics of the waits go into
// the trace, none to the program's standard output or error.
TEST_P(StartedProgram, TheLinksDiagnosticsGoToTheTraceOnly)
{
    const std::string trace = dir + "/trace";
    ASSERT_NO_FATAL_FAILURE(connect_with_trace(trace, "silent"));
    const std::string diagnostic = "serial_link::protocol::recv_command 444 bytes expected, 0 bytes read";
    EXPECT_TRUE(gui_test::wait_until(
        [&] { return read_all(trace).find("# diagnostic: " + diagnostic) != std::string::npos; }, 10.0))
        << read_all(trace);
    end_program();
    EXPECT_EQ(read_all(dir + "/stdout").find(diagnostic), std::string::npos) << read_all(dir + "/stdout");
    EXPECT_EQ(read_all(dir + "/stderr").find(diagnostic), std::string::npos) << read_all(dir + "/stderr");
}

TEST_P(StartedProgram, ATraceThatCannotBeOpenedIsReportedAndTheProgramGoesOn)
{
    wxPoint where;
    wxString title;
    ASSERT_NO_FATAL_FAILURE(measure_connect_button(&where, &title));
    const std::string unwritable = dir + "/no-such-folder/trace";
    start_program({"--trace", unwritable});
    EXPECT_FALSE(program_window(title).empty()) << "the window of " << GetParam().name << " did not appear";
    EXPECT_NE(read_all(dir + "/stderr")
                  .find(std::string(GetParam().name) + ": cannot open the trace " + unwritable +
                        ": No such file or directory"),
              std::string::npos)
        << read_all(dir + "/stderr");
}

// A settings file given on the command line (as a file manager opens a .oVq
// file) is loaded as "Load settings from computer" loads it: one whose values
// are all missing shows the protocol guard report; --trace still works.
TEST_P(StartedProgram, ASettingsFileOnTheCommandLineIsLoadedWithItsReport)
{
    if (std::string(GetParam().name) != "Varnock") GTEST_SKIP() << "only Varnock opens settings files";
    wxPoint where;
    wxString title;
    ASSERT_NO_FATAL_FAILURE(measure_connect_button(&where, &title));
    const std::string file = dir + "/bare.oVq";
    write_all(file, "security_token=0\n");
    const std::string trace = dir + "/trace";
    start_program({"--trace", trace, file});
    EXPECT_FALSE(program_window(title).empty()) << "the window of " << GetParam().name << " did not appear";
    EXPECT_FALSE(program_window(wxT("oVq protocol guard")).empty())
        << "the load's report did not appear\n" << read_all(dir + "/stderr");
    EXPECT_NE(read_all(trace).find("# trace opened by Varnock"), std::string::npos) << "--trace as before";
}

INSTANTIATE_TEST_SUITE_P(Programs, StartedProgram, ::testing::ValuesIn(PROGRAMS),
                         [](const ::testing::TestParamInfo<program_case>& info) {
                             return std::string(info.param.name);
                         });

}   // namespace

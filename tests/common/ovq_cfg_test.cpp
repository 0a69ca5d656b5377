// The local configuration store: the file both programs share, and the
// remembered port.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>

#include "common/ovq_cfg.h"
#include "gui_test.h"
#include "simulator_process.h"

namespace {

// Gives an empty text when the file cannot be opened, so a search in it finds nothing and the
// calling check fails.
wxString read_file(const wxString& path)
{
    wxString text;
    wxFFile file(path, "r");
    if (file.IsOpened()) file.ReadAll(&text);
    return text;
}

// Each case gets its own home and data folder, and restores the environment.
class OvqCfg : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the home folder is created below. The data folder is left out on purpose of the
        // first run, which has to create the path to the file itself.
        dir_ = make_temp_dir("ovq-cfg");
        // The values are copied now, since setenv may invalidate what getenv returned; the test
        // for null is needed because a std::string cannot be built from it.
        saved_home_ = getenv("HOME") ? getenv("HOME") : "";
        saved_xdg_ = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
        saved_app_ = wxTheApp->GetAppName();
        setenv("HOME", (dir_ + "/home").c_str(), 1);
        wxFileName::Mkdir(wxString::FromUTF8(dir_ + "/home"));
        setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
    }
    void TearDown() override
    {
        // Comes first because a pending change is written at this point, and the paths must still
        // lead into the temporary folder. It also follows runs that have already called it, so a
        // second call has to be harmless.
        ovq_cfg_done();
        setenv("HOME", saved_home_.c_str(), 1);
        setenv("XDG_DATA_HOME", saved_xdg_.c_str(), 1);
        wxTheApp->SetAppName(saved_app_);
        remove_tree(dir_);
    }
    // One run of a program: start, optionally remember a port, exit.
    int run_program(const wxString& name, int port_to_store = -1)
    {
        // Set before the start, so that a file name derived from the program's name would show up
        // as two separate stores.
        wxTheApp->SetAppName(name);
        EXPECT_EQ(0, ovq_cfg_init());
        // Read before the new port is stored: the result is what the previous run left behind. The
        // default of -1 stores nothing.
        const int seen = get_default_port();
        if (port_to_store >= 0) set_default_port(port_to_store);
        ovq_cfg_done();
        return seen;
    }

    std::string dir_;
    std::string saved_home_, saved_xdg_;
    wxString saved_app_;
};

TEST_F(OvqCfg, FirstRunSelectsPortZeroAndBothProgramsShareTheStoredPort)
{
    const wxString expected = wxString::FromUTF8(dir_) + "/data/Tandrivel/oVq.cfg";
    EXPECT_EQ(expected, ovq_cfg_path());

    EXPECT_EQ(0, run_program("Varnock", 1));
    ASSERT_TRUE(wxFileExists(expected));
    const wxString text = read_file(expected);
    EXPECT_NE(wxNOT_FOUND, text.Find("[Global]")) << text;
    EXPECT_NE(wxNOT_FOUND, text.Find("LastCOMPort=1")) << text;

    // The other program finds the same file and value, and its change is seen
    // by the first one.
    EXPECT_EQ(1, run_program("DORVAX_Pellitt", 3));
    EXPECT_EQ(3, run_program("Varnock"));
}

TEST_F(OvqCfg, WithoutXdgDataHomeTheFileIsUnderLocalShareEvenOnAFreshAccount)
{
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(0, run_program("Varnock", 2));
    const wxString expected = wxString::FromUTF8(dir_) + "/home/.local/share/Tandrivel/oVq.cfg";
    EXPECT_TRUE(wxFileExists(expected));
    EXPECT_EQ(2, run_program("Varnock"));
}

// Counts what would reach the user as log messages.
class counting_log : public wxLog {
public:
    // Stays 0 as long as nothing is logged; the override counts a record and does not pass it on.
    int count = 0;

protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++count; }
};

TEST_F(OvqCfg, UnreadableOrMissingEntryFallsBackToZeroWithoutAMessage)
{
    counting_log log;
    // The previous target is kept because it must be put back before the local log goes out of
    // scope.
    wxLog* previous = wxLog::SetActiveTarget(&log);
    const struct {
        const char* content;
    } cases[] = {
        {"[Global]\nLastCOMPort=abc\n"},
        {"[Global]\nOther=4\n"},
        {"[Global]\nLastCOMPort=-3\n"},
        {"not a config file at all \x01\x02\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const wxString path = ovq_cfg_path();
        wxFFile file(path, "w");
        file.Write(wxString::FromUTF8(c.content));
        file.Close();
        EXPECT_EQ(0, run_program("Varnock"));
    }
    // Brings out anything still held back while the counter is the active target.
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ(0, log.count);
}

TEST_F(OvqCfg, ChangeIsOnlyWrittenWhenTheConfigurationIsDestroyed)
{
    ASSERT_EQ(0, ovq_cfg_init());
    // The new value lives only in memory until ovq_cfg_done, which the two file checks around that
    // call show.
    set_default_port(5);
    EXPECT_FALSE(wxFileExists(ovq_cfg_path()));
    ovq_cfg_done();
    EXPECT_NE(wxNOT_FOUND, read_file(ovq_cfg_path()).Find("LastCOMPort=5"));
}

}   // namespace

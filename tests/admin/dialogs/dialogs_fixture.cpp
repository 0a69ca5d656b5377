/*
 * Gives each dialog test a temporary directory and, once start_device() is called, a simulator
 * running on it with the serial link established. SetUp() builds the paths and the parent frame,
 * start_device() hands the paths to the simulator, and TearDown() undoes it all in reverse. Tests
 * then judge the device's side through the trace and state files. The free-standing helpers
 * capture standard output, measure window layouts and imitate Enter.
 */
#include "dialogs_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "file_text.h"
#include "gui_test.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"

void DialogsTest::SetUp()
{
    dir_ = make_temp_dir("ovq-dialogs");
    ASSERT_FALSE(dir_.empty());
    state_dir_ = dir_ + "/state";
    trace_file_ = dir_ + "/trace.txt";
    ASSERT_EQ(mkdir(state_dir_.c_str(), 0700), 0);
    parent = new wxFrame(nullptr, wxID_ANY, wxT("dialogs test"));
    // Lives outside the fixture, so it is reset here; a level reached by one login must not carry
    // over into the next test.
    auth_level = AUTH_LEVEL_NO_LINK;
}

void DialogsTest::TearDown()
{
    stop_device();
    if (parent) parent->Destroy();
    parent = nullptr;
    // Destroy() only queues a frame for deletion; pumping events lets that finish before the
    // directory goes.
    gui_test::pump_events();
    remove_tree(dir_);
}

bool DialogsTest::start_device(const std::string& accounts_text, const std::string& faults)
{
    simulator_options options;
    options.state_dir = state_dir_;
    options.trace_file = trace_file_;
    options.faults = faults;
    if (!accounts_text.empty()) {
        options.accounts_file = dir_ + "/accounts.txt";
        write_all(options.accounts_file, accounts_text);
    }
    if (!sim.start(options)) return false;
    if (open_port_at(sim.port_path()) < 0) return false;
    return establish_link() == 1;
}

// Tests each half separately, so it also cleans up after a start_device() that failed midway: with
// the simulator up but the port unopened, only sim.stop() runs.
void DialogsTest::stop_device()
{
    if (port_is_open()) close_port();
    if (sim.running()) sim.stop();
}

std::string DialogsTest::trace() const
{
    return read_all(trace_file_);
}

bool DialogsTest::read_state_file(const std::string& relative, std::string* content) const
{
    if (!state_file_exists(relative)) return false;
    *content = read_all(state_dir_ + "/" + relative);
    return true;
}

bool DialogsTest::state_file_exists(const std::string& relative) const
{
    return access((state_dir_ + "/" + relative).c_str(), F_OK) == 0;
}

void DialogsTest::write_state_file(const std::string& relative, const std::string& content) const
{
    write_all(state_dir_ + "/" + relative, content);
}

stdout_capture::stdout_capture()
{
    char pattern[] = "/tmp/ovq-stdout-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) return;
    path_ = pattern;
    // Text already buffered belongs to the old stdout; unflushed, it would end up in the capture
    // file.
    fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    close(fd);
}

std::string stdout_capture::text()
{
    // Only the first call restores stdout; later ones just read the file again. The flush has to
    // precede dup2(), or buffered output would go to the restored stdout and be missing from the
    // capture.
    if (!done_ && saved_ >= 0) {
        fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        saved_ = -1;
        done_ = true;
    }
    return read_all(path_);
}

stdout_capture::~stdout_capture()
{
    text();
    if (!path_.empty()) unlink(path_.c_str());
}

namespace {

bool has_caption(wxWindow* w)
{
    return dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxButton*>(w) || dynamic_cast<wxCheckBox*>(w) ||
           dynamic_cast<wxChoice*>(w) || dynamic_cast<wxSpinCtrl*>(w);
}

void check_children(wxWindow* parent)
{
    wxSize client = parent->GetClientSize();
    const wxWindowList& children = parent->GetChildren();
    for (wxWindowList::const_iterator a = children.begin(); a != children.end(); ++a) {
        wxWindow* w = *a;
        if (!w->IsShown() || w->IsTopLevel()) continue;
        wxRect r = w->GetRect();
        if (has_caption(w)) {
            wxSize best = w->GetBestSize();
            EXPECT_GE(r.width, best.x) << "cut: " << w->GetName() << " \"" << w->GetLabel() << "\"";
            EXPECT_GE(r.height, best.y) << "cut: " << w->GetName();
        }
        // GetRight() and GetBottom() give the last pixel inside, hence the strict comparison: x 10
        // and width 90 give 99, which fits a client width of 100, while width 91 gives 100 and
        // fails.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.GetRight() < client.x && r.GetBottom() < client.y)
            << w->GetName() << " outside " << parent->GetName() << ": " << r.x << "," << r.y << " " << r.width << "x"
            << r.height << " in " << client.x << "x" << client.y;
        wxWindowList::const_iterator b = a;
        for (++b; b != children.end(); ++b) {
            wxWindow* o = *b;
            if (!o->IsShown() || o->IsTopLevel()) continue;
            EXPECT_FALSE(r.Intersects(o->GetRect())) << w->GetName() << " overlaps " << o->GetName();
        }
        check_children(w);
    }
}

}   // namespace

void expect_clean_layout(wxWindow* top)
{
    check_children(top);
}

// ProcessEvent() is synchronous, so the handlers have run when this returns.
void press_enter(wxWindow* field)
{
    wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
    enter.SetEventObject(field);
    if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(field)) enter.SetString(text->GetValue());
    field->GetEventHandler()->ProcessEvent(enter);
}

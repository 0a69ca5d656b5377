// The GUI test harness: test main, dialog hook, prompt answerer, assert
// handler, watchdog and helpers (see gui_test.h).
#include <wx/clipbrd.h>
#include "gui_test.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <dlfcn.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "common/input_guard.h"

namespace gui_test {
namespace {

// ------------------------------------------------------------ modal dialog hook

struct queued_dialog {
    // Read only when action is empty; with an action set, the dialog's result comes from whatever
    // ends its modal loop.
    int answer = wxID_CANCEL;
    std::function<void(wxDialog*)> action;   // set: show the dialog and run this
};

// First in, first out: each new modal dialog takes one entry from the front, whatever its class or
// title, so tests must queue in the order the dialogs open.
std::deque<queued_dialog> dialog_queue;
std::vector<shown_dialog> dialog_log;
int default_answer = wxID_CANCEL;

wxString message_of(wxDialog* dialog)
{
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) return box->GetMessage();
    return wxString();
}

// wx calls Enter at the start of ShowModal. A return of wxID_NONE lets the dialog appear as usual;
// any other value becomes ShowModal's result and no window is shown.
class answering_hook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        // The toolkit's generic message dialog asks the hook twice for one
        // showing (its own ShowModal, then the dialog's): a dialog already
        // shown for real goes on being shown.
        if (dialog == shown_for_real) return wxID_NONE;
        shown_dialog record;
        record.class_name = dialog->GetClassInfo() ? wxString(dialog->GetClassInfo()->GetClassName()) : wxString("?");
        record.title = dialog->GetTitle();
        record.message = message_of(dialog);

        // Starts as "default answer, no action", so an empty queue needs no case of its own and
        // falls into the immediate answer below.
        queued_dialog next;
        next.answer = default_answer;
        if (!dialog_queue.empty()) {
            next = dialog_queue.front();
            dialog_queue.pop_front();
        }
        if (!next.action) {
            record.answer = next.answer;
            dialog_log.push_back(record);
            return next.answer;   // anything but wxID_NONE: ShowModal returns it at once
        }
        record.answer = wxID_NONE;
        // Logged before the dialog appears, so a running action already finds its own dialog at
        // the end of shown_dialogs().
        dialog_log.push_back(record);
        // Must be set before returning, or the second Enter for the same dialog would use up the
        // queue entry meant for the next one.
        shown_for_real = dialog;
        // Show for real; the action runs from inside the modal loop.
        wxWeakRef<wxDialog> weak(dialog);
        // The entry is a local that dies when Enter returns, long before the action runs, so the
        // deferred call keeps its own copy of the function.
        auto action = next.action;
        // Enter runs before the modal loop exists, so the action is posted to the app and picked
        // up once that loop handles pending events. The weak reference turns null if the dialog is
        // destroyed in the meantime.
        wxTheApp->CallAfter([weak, action]() {
            if (!weak) return;
            // Waiting pumps events, and one of them may destroy the dialog. The predicate
            // therefore also ends the wait on a null reference, and the check is repeated before
            // the action gets the pointer.
            wait_until([&]() { return !weak || weak->IsShownOnScreen(); }, 5.0);
            if (!weak) return;
            action(weak.get());
            // The check is posted, not made at once, so calls the action itself posted to the app
            // run first and may still close the dialog.
            wxTheApp->CallAfter([weak]() {
                if (weak && weak->IsModal()) {
                    ADD_FAILURE() << "dialog \"" << weak->GetTitle() << "\" was left open by the test's action";
                    weak->EndModal(wxID_CANCEL);
                }
            });
        });
        return wxID_NONE;
    }
    // Only the dialog being shown for real clears the mark; the exit of another dialog must not,
    // or a repeated Enter for the marked one would be taken for a new dialog.
    void Exit(wxDialog* dialog) override
    {
        if (dialog == shown_for_real) shown_for_real = nullptr;
    }

private:
    wxDialog* shown_for_real = nullptr;   // the dialog a queued action runs in
};

// Created in main once wx is running. wx keeps the registered pointer, so the hook is unregistered
// before it is deleted.
answering_hook* the_hook = nullptr;

// ------------------------------------------------------------ prompts

test_prompt_answerer the_prompts;

// ------------------------------------------------------------ asserts

void assert_handler(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    // ADD_FAILURE_AT needs a C string, and this local keeps the converted file name alive for the
    // statement. The failure is not fatal: the handler returns and the code that asserted goes on.
    const std::string where = std::string(file.utf8_str());
    ADD_FAILURE_AT(where.c_str(), line) << "wx assert in " << func.utf8_str() << ": " << cond.utf8_str()
                                        << (msg.empty() ? "" : " - ") << msg.utf8_str();
}

// ------------------------------------------------------------ watchdog

class watchdog {
public:
    void start()
    {
        thread_ = std::thread([this]() { run(); });
    }
    // The flag is set under the mutex, and the thread holds that mutex from its loop test until it
    // waits, so the wake-up cannot slip in between. A watchdog that was never started is not
    // joinable and is left alone.
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    // Replaces any earlier deadline and counts from now. No wake-up is needed, because the thread
    // looks at the deadline again at least every 250 ms.
    void arm(const std::string& name, int seconds)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = name;
        limit_ = seconds;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        armed_ = true;
    }
    void disarm()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
    }

private:
    // Runs on its own thread, so it still works while the main thread hangs. The mutex is held
    // except during the wait, and a limit of 60 s is noticed at about 60.25 s at the latest. A
    // spurious wake-up only causes an extra look at the clock.
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            wake_.wait_for(lock, std::chrono::milliseconds(250));
            if (armed_ && std::chrono::steady_clock::now() > deadline_) {
                std::fprintf(stderr,
                             "\n*** WATCHDOG: test %s ran longer than %d s (stuck in a dialog or a wait?); "
                             "aborting.\n",
                             name_.c_str(), limit_);
                std::fflush(stderr);
                // The stuck main thread cannot be unwound from here, so the whole process ends.
                // Nothing after RUN_ALL_TESTS in main runs then, and the private home stays on
                // disk.
                std::abort();
            }
        }
    }

    std::thread thread_;
    // Guards the two flags, the limit, the name and the deadline, which the main thread writes and
    // the watchdog thread reads.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool armed_ = false;
    int limit_ = 60;
    std::string name_;
    std::chrono::steady_clock::time_point deadline_;
};

watchdog the_watchdog;
// The scale is a build setting: 1 gives 60 s, 3 gives 180 s.
constexpr int default_time_limit = 60 * OVQ_GUI_TEST_TIME_SCALE;

// Resets the harness's state around every test.
class per_test_listener : public ::testing::EmptyTestEventListener {
    // GoogleTest calls this before it constructs the fixture, so answers queued in a fixture's
    // constructor or SetUp survive the reset.
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        dialog_queue.clear();
        dialog_log.clear();
        default_answer = wxID_CANCEL;
        the_prompts.reset();
        // Installed again for each test, because the previous one may have put its own answerer in
        // place.
        set_ui_prompt_answerer(&the_prompts);
        the_watchdog.arm(std::string(info.test_suite_name()) + "." + info.name(), default_time_limit);
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // From here to the next OnTestStart no limit applies, so set-up and tear-down of a whole
        // test suite are not timed.
        the_watchdog.disarm();
        dialog_queue.clear();
        the_prompts.reset();
    }
};

class TestApp : public input_guarded_app {
public:
    bool OnInit() override { return true; }   // no command-line parsing: gtest owns argv
};

// Stays empty until the folder has really been created; remove_private_home takes empty as
// "nothing to delete".
std::string home_dir;

void make_private_home()
{
    // Short: port paths below it must fit the port table (63 characters).
    char pattern[] = "/tmp/ovqg-XXXXXX";
    // mkdtemp overwrites the X characters in place and returns the same buffer, so the pattern is
    // a writable array and the name is copied out of this local.
    const char* dir = mkdtemp(pattern);
    if (!dir) return;
    home_dir = dir;
    setenv("HOME", dir, 1);
    setenv("XDG_DATA_HOME", (home_dir + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_dir + "/.config").c_str(), 1);
}

void remove_private_home()
{
    // The variable only has to exist; its value is not looked at.
    if (home_dir.empty() || getenv("OVQ_TEST_KEEP_HOME")) return;
    wxFileName::Rmdir(wxString::FromUTF8(home_dir), wxPATH_RMDIR_RECURSIVE);
}

}   // namespace

// ---------------------------------------------------------------- public API

void queue_dialog_answer(int id)
{
    // With no action set, Enter returns this id at once. It must not be wxID_NONE, which would
    // make ShowModal show the dialog.
    queued_dialog d;
    d.answer = id;
    dialog_queue.push_back(d);
}

// An empty function counts as no action: the dialog is then answered with wxID_CANCEL, even if
// set_default_dialog_answer chose another default.
void queue_dialog_action(std::function<void(wxDialog*)> action)
{
    queued_dialog d;
    d.action = std::move(action);
    dialog_queue.push_back(d);
}

void set_default_dialog_answer(int id)
{
    // Read when a dialog opens, and only if the queue is empty, so it also affects dialogs of code
    // that is already running.
    default_answer = id;
}

const std::vector<shown_dialog>& shown_dialogs()
{
    // This is the live log, not a snapshot: the next dialog appends to it, which may invalidate
    // references to its elements.
    return dialog_log;
}

void clear_shown_dialogs()
{
    dialog_log.clear();
}

std::vector<prompt_record> test_prompt_answerer::messages() const
{
    std::vector<prompt_record> out;
    for (const auto& r : log_)
        if (r.kind == prompt_record::message_box) out.push_back(r);
    return out;
}

prompt_record test_prompt_answerer::last_message() const
{
    // Searches from the newest entry back and skips file choosers, so a chooser opened after the
    // message box does not hide it.
    for (auto it = log_.rbegin(); it != log_.rend(); ++it)
        if (it->kind == prompt_record::message_box) return *it;
    return prompt_record();
}

void test_prompt_answerer::reset()
{
    messages_.clear();
    files_.clear();
    log_.clear();
    on_prompt_ = nullptr;
}

// The callback runs first, with a record whose answer is still 0 and which is not yet in the log.
// It may therefore still queue the answer for this very prompt.
int test_prompt_answerer::answer_message(const wxString& message, const wxString& caption, long style)
{
    prompt_record r;
    r.kind = prompt_record::message_box;
    r.message = message;
    r.caption = caption;
    r.style = style;
    if (on_prompt_) on_prompt_(r);
    if (!messages_.empty()) {
        r.answer = messages_.front();
        messages_.pop_front();
    } else if (style & wxYES_NO) {
        // Examples with nothing queued: wxYES_NO gives wxNO, wxYES_NO | wxCANCEL gives wxCANCEL,
        // and a box without yes and no gives wxOK, even if it has a Cancel button.
        r.answer = (style & wxCANCEL) ? wxCANCEL : wxNO;
    } else {
        r.answer = wxOK;
    }
    log_.push_back(r);
    return r.answer;
}

// Files have their own queue, so a chooser never uses up a message answer. With nothing queued,
// file_answer stays empty, which means cancelled.
wxString test_prompt_answerer::answer_file(const wxString& message, const wxString& wildcard, long style)
{
    prompt_record r;
    r.kind = prompt_record::file_chooser;
    r.message = message;
    r.wildcard = wildcard;
    r.style = style;
    if (on_prompt_) on_prompt_(r);
    if (!files_.empty()) {
        r.file_answer = files_.front();
        files_.pop_front();
    }
    log_.push_back(r);
    return r.file_answer;
}

test_prompt_answerer& prompts()
{
    return the_prompts;
}

// The new limit counts from this call, not from the start of the test: 120 set after 50 s allows
// 170 s in all.
void set_test_time_limit(int seconds)
{
    // Arms the watchdog also where no test events arrive (a death test's child).
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "?";
    the_watchdog.arm(name, seconds);
}

void pump_events()
{
    // There is no app before wx has started, and then there is nothing to pump.
    if (!wxTheApp) return;
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);   // true: quietly nothing when already yielding
    wxTheApp->ProcessIdle();
}

// Events are pumped before the first check, so even a timeout of 0 handles what is waiting. At the
// deadline the predicate may be called twice in a row, so it should not depend on how often it
// runs.
bool wait_until(const std::function<bool()>& predicate, double timeout_s)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    for (;;) {
        pump_events();
        if (predicate()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return predicate();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void pump_for(double seconds)
{
    // The predicate is never true, so the wait always uses up its full time.
    wait_until([]() { return false; }, seconds);
}

bool wait_shown(wxWindow* window, double timeout_s)
{
    // Pumping may destroy the window. The reference then turns null and the wait ends with false
    // at the timeout, as it also does for a null window.
    wxWeakRef<wxWindow> weak(window);
    return wait_until([&]() { return weak && weak->IsShownOnScreen(); }, timeout_s);
}

wxWindow* find_named(const wxString& name, wxWindow* parent)
{
    if (parent) return wxWindow::FindWindowByName(name, parent);
    // Hidden windows are searched too, unlike in find_top_level_by_title. With the same name in
    // several windows, the first in wx's list wins.
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
        wxWindow* top = node->GetData();
        if (top->GetName() == name) return top;
        if (wxWindow* found = wxWindow::FindWindowByName(name, top)) return found;
    }
    return nullptr;
}

wxWindow* find_top_level_by_title(const wxString& title)
{
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(node->GetData());
        if (top && top->IsShown() && top->GetTitle() == title) return top;
    }
    return nullptr;
}

void set_toggle(wxToggleButton* button, bool pressed)
{
    // SetValue sends no event, so one is built by hand. It carries the state as its int, which is
    // what IsChecked() in a handler reads.
    button->SetValue(pressed);
    wxCommandEvent event(wxEVT_TOGGLEBUTTON, button->GetId());
    event.SetEventObject(button);
    event.SetInt(pressed ? 1 : 0);
    button->GetEventHandler()->ProcessEvent(event);
}

bool click(wxWindow* button)
{
    if (!button) {
        ADD_FAILURE() << "click on a missing button";
        return false;
    }
    // Also false when a parent window is disabled. The event below is handled synchronously: a
    // modal dialog opened by the handler has been answered before click returns, and true says
    // nothing about whether a handler existed.
    if (!button->IsEnabled()) return false;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
    return true;
}

void set_check(wxCheckBox* box, bool checked)
{
    if (!box) {
        ADD_FAILURE() << "set_check on a missing check box";
        return;
    }
    box->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(checked ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

void menu_command(wxFrame* frame, int id)
{
    if (!frame) {
        ADD_FAILURE() << "menu_command on a missing frame";
        return;
    }
    // Only the id matters: the event goes straight to the frame, so no menu item is looked up or
    // checked for being enabled.
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}

void enter_text(wxWindow* text_control, const wxString& text)
{
    // The cast gives null for a null pointer as well as for a window of another class, so both end
    // as a test failure.
    auto* text_ctrl = dynamic_cast<wxTextCtrl*>(text_control);
    if (!text_ctrl) {
        ADD_FAILURE() << "enter_text on a missing text control";
        return;
    }
    text_ctrl->SetValue(text);   // sends wxEVT_TEXT itself
}

void select_choice(wxWindow* choice, int index)
{
    auto* box = dynamic_cast<wxChoice*>(choice);
    if (!box) {
        ADD_FAILURE() << "select_choice on a missing choice";
        return;
    }
    // Sends no event either; the one below carries both index and text, since handlers may read
    // either.
    box->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, box->GetId());
    event.SetEventObject(box);
    event.SetInt(index);
    event.SetString(box->GetString(index));
    box->GetEventHandler()->ProcessEvent(event);
}

namespace {
// wxScreenDC gives stale pixels on GTK 3, so the screen is read through GDK
// (already loaded by wxGTK; looked up at run time to need no GTK headers).
extern "C" {
// Written by hand to match the GDK, GdkPixbuf and GObject functions, with their types as void
// pointers. The compiler cannot check them, and a mismatch would only show at run time.
typedef void* (*root_window_fn)();
typedef void* (*pixbuf_from_window_fn)(void* window, int x, int y, int width, int height);
typedef unsigned char* (*pixbuf_pixels_fn)(const void* pixbuf);
typedef int (*pixbuf_int_fn)(const void* pixbuf);
typedef void (*unref_fn)(void* object);
}

template <class F>
F gdk_symbol(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

wxImage grab_with_gdk(const wxRect& rect)
{
    // Looked up once, on the first call. If one symbol is missing or the grab fails, an invalid
    // image is returned and grab() falls back to wxScreenDC.
    static auto root_window = gdk_symbol<root_window_fn>("gdk_get_default_root_window");
    static auto from_window = gdk_symbol<pixbuf_from_window_fn>("gdk_pixbuf_get_from_window");
    static auto pixels = gdk_symbol<pixbuf_pixels_fn>("gdk_pixbuf_get_pixels");
    static auto rowstride = gdk_symbol<pixbuf_int_fn>("gdk_pixbuf_get_rowstride");
    static auto channels = gdk_symbol<pixbuf_int_fn>("gdk_pixbuf_get_n_channels");
    static auto unref = gdk_symbol<unref_fn>("g_object_unref");
    if (!root_window || !from_window || !pixels || !rowstride || !channels || !unref) return wxImage();
    void* pixbuf = from_window(root_window(), rect.x, rect.y, rect.width, rect.height);
    if (!pixbuf) return wxImage();
    wxImage image(rect.width, rect.height, false);
    const unsigned char* from = pixels(pixbuf);
    const int stride = rowstride(pixbuf);
    const int n = channels(pixbuf);
    unsigned char* to = image.GetData();
    // wxImage holds packed RGB, while pixbuf rows may be padded and pixels may have a fourth,
    // alpha byte. With width 101 and 3 channels a row has 303 bytes and a stride of 304, so pixel
    // (2, 1) starts at 304 + 6 = 310, not 309.
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
            for (int c = 0; c < 3; ++c) *to++ = from[y * stride + x * n + c];
    // The pixels belong to the pixbuf, so it is released only after the copy.
    unref(pixbuf);
    return image;
}

wxImage grab(const wxRect& rect)
{
    wxImage image = grab_with_gdk(rect);
    if (image.IsOk()) return image;
    wxScreenDC screen;
    wxBitmap bitmap(rect.width, rect.height, 24);
    {
        // The inner block ends the memory DC, which must let go of the bitmap before it is
        // converted.
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    return bitmap.ConvertToImage();
}

// An invalid image equals nothing, not even another invalid one, so save_rect keeps trying after a
// failed grab.
bool same_pixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

bool save_rect(const wxRect& rect, const wxString& path)
{
    if (rect.IsEmpty()) return false;
    // A window that has just been shown is painted over the next frames:
    // grab until two pictures in a row are the same (at most about 2 s).
    pump_for(0.1);
    wxImage last = grab(rect);
    for (int i = 0; i < 20; ++i) {
        pump_for(0.1);
        wxImage next = grab(rect);
        const bool stable = same_pixels(last, next);
        // Taken over before the loop may end, so the newest picture is saved, even if the window
        // never settles, for instance because of an animation.
        last = next;
        if (stable) break;
    }
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return last.SaveFile(path, wxBITMAP_TYPE_PNG);
}
}   // namespace

void move_pointer_away()
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(wxPoint(0, 0));
    pump_for(0.2);
}

void rest_pointer_on(wxWindow* window)
{
    if (!window) return;
    // The tooltip starts when the pointer enters the window.
    move_pointer_away();
    // Read after the pointer has moved away, since that pumps events and the window may have
    // moved.
    const wxRect r = window->GetScreenRect();
    wxUIActionSimulator mouse;
    mouse.MouseMove(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    pump_for(1.2);
}

bool save_screenshot(wxWindow* window, const wxString& path)
{
    if (!window || !window->IsShownOnScreen()) return false;
    window->Update();
    pump_events();
    wxRect rect = window->GetScreenRect();
    // Only the part on the screen can be read: a window at x = -20 and 200 wide is cut to x = 0
    // and 180. One wholly outside leaves an empty rectangle, and save_rect returns false.
    rect.Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
    return save_rect(rect, path);
}

bool save_screen(const wxString& path)
{
    return save_rect(wxRect(wxPoint(0, 0), wxGetDisplaySize()), path);
}

wxString screenshot_dir()
{
    wxString dir;
    if (!wxGetEnv("OVQ_SCREENSHOT_DIR", &dir) || dir.empty()) dir = wxGetCwd() + "/screenshots";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return dir;
}

const std::string& test_home()
{
    return home_dir;
}

}   // namespace gui_test

// ---------------------------------------------------------------- main

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery) needs no display and no wx.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    gui_test::make_private_home();

    // Must come before wxEntryStart, which uses this instance; wxEntryCleanup deletes it.
    wxApp::SetInstance(new gui_test::TestApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Cannot start wxWidgets: is there an X display ($DISPLAY)?\n");
        return 1;
    }
    wxSetAssertHandler(gui_test::assert_handler);
    // Runs OnInit only. There is no main loop at the top level: events are handled when a test
    // pumps them or a modal loop runs.
    if (!wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "The test application did not start\n");
        wxEntryCleanup();
        return 1;
    }
    // Brings in the PNG handler that save_rect needs.
    wxInitAllImageHandlers();
    // Log messages go to standard error instead of message boxes.
    delete wxLog::SetActiveTarget(new wxLogStderr);

    gui_test::the_hook = new gui_test::answering_hook;
    gui_test::the_hook->Register();
    set_ui_prompt_answerer(&gui_test::the_prompts);

    ::testing::UnitTest::GetInstance()->listeners().Append(new gui_test::per_test_listener);
    // The thread starts unarmed; the listener appended above arms it for each test.
    gui_test::the_watchdog.start();

    const int result = RUN_ALL_TESTS();

    gui_test::the_watchdog.stop();
    // Windows the tests left behind go before the app does.
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext())
        node->GetData()->Destroy();
    // Destroy() on a top-level window only marks it, and the deletion happens in idle handling.
    // This runs it while the hook and the answerer are still there for prompts from closing
    // windows.
    gui_test::pump_events();
    set_ui_prompt_answerer(nullptr);
    gui_test::the_hook->Unregister();
    delete gui_test::the_hook;
    wxTheApp->OnExit();
    wxEntryCleanup();
    // Comes last, so files written while wx shuts down are removed as well.
    gui_test::remove_private_home();
    return result;
}

namespace gui_test {

bool put_on_clipboard(const wxString& text)
{
    wxClipboardLocker locker;
    if (!locker) return false;
    // The clipboard takes ownership of the data object. The locker closes the clipboard on return.
    return wxTheClipboard->SetData(new wxTextDataObject(text));
}

}   // namespace gui_test

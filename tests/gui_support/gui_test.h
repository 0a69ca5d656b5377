// Support for GUI tests: real windows under an X display, nothing that can hang.
//
// Link a test binary with ovq_gui_test_support (it brings its own main) and
// register it with ovq_add_gui_test() from tests/gui_support/CMakeLists.txt.
// The main starts a wxApp, and for every test:
//  - modal dialogs are answered by a wxModalDialogHook (queue answers with
//    queue_dialog_answer / queue_dialog_action; unqueued dialogs get
//    wxID_CANCEL) and each shown dialog is recorded;
//  - ovq_message_box / ovq_choose_file are answered by prompts() (queue answers
//    with queue_message / queue_file; the default is the safe one: No for a
//    question, Cancel for a file chooser) and every prompt is logged;
//  - a wx assert fails the running test;
//  - a watchdog aborts the process when one test runs longer than its limit.
// Queues and logs are emptied before each test.
#pragma once

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/string.h>
#include <wx/tglbtn.h>
#include <wx/window.h>

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/ui_prompts.h"

// GoogleTest prints wxString values as text.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_str() << '"';
}

namespace gui_test {

// ---------------------------------------------------------------- modal dialogs

struct shown_dialog {
    wxString class_name;   // e.g. "wxMessageDialog", "ProtocolGuardDlg"
    wxString title;
    wxString message;   // the text of a message dialog, else empty
    int answer = 0;     // what ShowModal returned
};

// The next modal dialog returns `id` from ShowModal without being shown.
void queue_dialog_answer(int id);
// The next modal dialog is really shown; `action` runs inside its modal loop
// (once it is on screen) and should end it, e.g. by clicking one of its
// buttons. If the dialog is still modal after the action, the harness ends it
// with wxID_CANCEL and fails the test.
void queue_dialog_action(std::function<void(wxDialog*)> action);
// Answer for dialogs with nothing queued (wxID_CANCEL unless changed; reset
// before every test).
void set_default_dialog_answer(int id);
const std::vector<shown_dialog>& shown_dialogs();
void clear_shown_dialogs();

// ---------------------------------------------------------------- prompts

struct prompt_record {
    enum kind_t { message_box, file_chooser } kind = message_box;
    wxString message;
    wxString caption;    // message boxes only
    wxString wildcard;   // file choosers only
    long style = 0;
    int answer = 0;         // message boxes: wxOK, wxYES, wxNO, wxCANCEL
    wxString file_answer;   // file choosers: the path given, or empty
};

class test_prompt_answerer : public ui_prompt_answerer {
public:
    // Answers for the next message boxes, in order (wxOK, wxYES, wxNO, wxCANCEL).
    void queue_message(int answer) { messages_.push_back(answer); }
    // Answers for the next file choosers, in order (empty = cancelled).
    void queue_file(const wxString& path) { files_.push_back(path); }

    const std::vector<prompt_record>& log() const { return log_; }
    // Message boxes only, in order.
    std::vector<prompt_record> messages() const;
    // The last message box, or an empty record when there was none.
    prompt_record last_message() const;
    size_t pending_answers() const { return messages_.size() + files_.size(); }
    // Runs at every prompt, before it is answered (to look at the windows while
    // the prompt would be open). Cleared before every test.
    void on_prompt(std::function<void(const prompt_record&)> callback) { on_prompt_ = std::move(callback); }
    void reset();

    int answer_message(const wxString& message, const wxString& caption, long style) override;
    wxString answer_file(const wxString& message, const wxString& wildcard, long style) override;

private:
    std::deque<int> messages_;
    std::deque<wxString> files_;
    std::vector<prompt_record> log_;
    std::function<void(const prompt_record&)> on_prompt_;
};

// The answerer installed for every test.
test_prompt_answerer& prompts();

// ---------------------------------------------------------------- watchdog

// Limit for the running test (seconds); the default, restored before every
// test, is 60 (three times that in a sanitizer build).
void set_test_time_limit(int seconds);

// ---------------------------------------------------------------- helpers

// Processes pending events and idle handlers once.
void pump_events();
// Pumps events (with short sleeps) until predicate() is true or timeout_s has
// passed; returns the last value of predicate().
bool wait_until(const std::function<bool()>& predicate, double timeout_s = 5.0);
// Pumps events for a while (for things that must NOT happen within a time).
void pump_for(double seconds);
// Waits until the window is on screen.
bool wait_shown(wxWindow* window, double timeout_s = 5.0);

// A child (at any depth) of `parent` with the window name `name`; with a null
// parent every top-level window is searched. nullptr if there is none.
wxWindow* find_named(const wxString& name, wxWindow* parent = nullptr);
template <class T>
T* find(const wxString& name, wxWindow* parent = nullptr)
{
    return dynamic_cast<T*>(find_named(name, parent));
}
// A shown top-level window with this title, or nullptr.
wxWindow* find_top_level_by_title(const wxString& title);

// Sends a button click (wxEVT_BUTTON) from `button` as a user's click would;
// like a real click it does nothing (returns false) when the button is disabled.
bool click(wxWindow* button);
// Sets a toggle button to `pressed` and sends its wxEVT_TOGGLEBUTTON, as a
// user's press or release would (whether or not it is enabled).
void set_toggle(wxToggleButton* button, bool pressed);
// Sets a check box and sends its wxEVT_CHECKBOX.
void set_check(wxCheckBox* box, bool checked);
// Sends a menu command with this id to the frame.
void menu_command(wxFrame* frame, int id);
// Sets the text of a text control and sends wxEVT_TEXT.
void enter_text(wxWindow* text_control, const wxString& text);
// Puts a text on the clipboard, for a field's own Paste().
bool put_on_clipboard(const wxString& text);
// Sends a wxEVT_CHOICE selecting `index`.
void select_choice(wxWindow* choice, int index);

// Moves the pointer off every window, then rests it on the middle of
// `window` long enough for its tooltip to show (GTK waits half a second);
// for screenshots.
void rest_pointer_on(wxWindow* window);
// Moves the pointer to the screen's corner, where no window of a test is.
void move_pointer_away();

// Saves what the window shows on screen as a PNG (the window must be shown).
bool save_screenshot(wxWindow* window, const wxString& path);
// Saves the whole screen as a PNG.
bool save_screen(const wxString& path);
// Folder for screenshots of this run: $OVQ_SCREENSHOT_DIR, else the binary's
// working directory (created if needed).
wxString screenshot_dir();

// A fresh folder for the test process's private home; set as $HOME,
// $XDG_DATA_HOME and $XDG_CONFIG_HOME before wx starts, so tests never touch
// the real user's files.
const std::string& test_home();

}   // namespace gui_test

// The measured process of the soak: Pellitt's main window as the program
// makes it, connected through its connect button to the simulator whose port
// it finds in its port chooser, and left running until SIGTERM or SIGINT,
// when it closes the window the normal way and the program ends (so that a
// sanitizer build runs its leak check at exit).
//
// Nothing on screen is left waiting for a person: every message box is
// answered OK and every modal dialog (the protocol guard report) is closed
// before it shows. A lost link is answered, and the connect button is then
// pressed again after a second, as a user would.
//
// Reports, one line each on standard output (the link's own diagnostics
// go there too, without the prefix):
//   soak sanitizer 0|1        built with AddressSanitizer (and LeakSanitizer)
//   soak connected            the window connected (again)
//   soak connect-failed       the connect button was pressed without success
//   soak lost                 "Connection to device lost" was reported
//   soak disconnected         the window's connected state went away
//   soak message CAPTION: TEXT   any other message box
//   soak dialog CLASS TITLE   a modal dialog that was answered without showing
//   soak closing              the window is being closed
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>

#include <signal.h>

#include <cstdio>

#include "DORVAX_PellittFrm.h"
#include "common/device_session.h"
#include "common/ui_prompts.h"

namespace {

// The message the window shows when the poll cycle finds the link gone.
const wxChar LOST_MESSAGE[] = wxT("Connection to device lost");

enum {
    WATCH_MS = 200,        // how often the probe looks at the end request and the window's state
    RECONNECT_TICKS = 5,   // watch ticks between a loss and the next press of the connect button
};

volatile sig_atomic_t end_requested = 0;

void request_end(int)
{
    end_requested = 1;
}

void report(const char* what, const wxString& detail = wxString())
{
    if (detail.empty())
        std::printf("soak %s\n", what);
    else
        std::printf("soak %s %s\n", what, static_cast<const char*>(detail.utf8_str()));
    std::fflush(stdout);
}

// Answers every message box with OK and notes it.
class answer_prompts : public ui_prompt_answerer {
public:
    int lost = 0;

    int answer_message(const wxString& message, const wxString& caption, long style) override
    {
        if (message == LOST_MESSAGE) {
            ++lost;
            report("lost");
        } else {
            wxString flat = message;
            flat.Replace(wxT("\n"), wxT(" "));
            report("message", caption + wxT(": ") + flat);
        }
        return (style & wxYES_NO) ? wxNO : wxOK;
    }
    wxString answer_file(const wxString&, const wxString&, long) override { return wxString(); }
};

// Closes every modal dialog before it shows.
class answer_dialogs : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        report("dialog", dialog->GetClassInfo()->GetClassName() + wxString(wxT(" ")) + dialog->GetTitle());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

class SoakProbeApp : public wxApp {
public:
    bool OnInit() override
    {
        struct sigaction action = {};
        action.sa_handler = request_end;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
#if defined(__SANITIZE_ADDRESS__)
        report("sanitizer 1");
#else
        report("sanitizer 0");
#endif
        set_ui_prompt_answerer(&prompts_);
        dialogs_.Register();

        // As DORVAX_PellittFrmApp::OnInit makes it.
        frame_ = new DORVAX_PellittFrm(nullptr, 1, wxT("DORVAX User Settings"), wxDefaultPosition, wxDefaultSize,
                                       wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
        SetTopWindow(frame_);
        frame_->Show();

        watch_.SetOwner(this);
        Bind(wxEVT_TIMER, &SoakProbeApp::OnWatch, this);
        watch_.Start(WATCH_MS, wxTIMER_CONTINUOUS);
        return true;
    }

    int OnExit() override
    {
        watch_.Stop();
        dialogs_.Unregister();
        set_ui_prompt_answerer(nullptr);
        return 0;
    }

private:
    void OnWatch(wxTimerEvent&)
    {
        if (!frame_) return;
        if (end_requested) {
            watch_.Stop();
            report("closing");
            // The window's own close: it disconnects and destroys itself, and
            // the program ends with its last window.
            wxFrame* frame = frame_;
            frame_ = nullptr;
            frame->Close();
            return;
        }
        if (frame_->connected) {
            was_connected_ = true;
            return;
        }
        if (was_connected_) {
            was_connected_ = false;
            report("disconnected");
            wait_ticks_ = RECONNECT_TICKS;
        }
        if (wait_ticks_ > 0) {
            --wait_ticks_;
            return;
        }
        // The port chooser fills within a second of the window's start.
        const wxString port = frame_->PortChoice->GetStringSelection();
        if (port.empty() || port == NO_DEVICE_FOUND) return;
        press_connect();
    }

    // Presses the connect button as a click does.
    void press_connect()
    {
        wxToggleButton* button = frame_->ConnectButton;
        button->SetValue(true);
        wxCommandEvent press(wxEVT_TOGGLEBUTTON, button->GetId());
        press.SetEventObject(button);
        press.SetInt(1);
        button->GetEventHandler()->ProcessEvent(press);
        if (!frame_) return;   // closed meanwhile
        if (frame_->connected) {
            was_connected_ = true;
            report("connected");
        } else {
            report("connect-failed");
            wait_ticks_ = RECONNECT_TICKS;
        }
    }

    DORVAX_PellittFrm* frame_ = nullptr;
    wxTimer watch_;
    answer_prompts prompts_;
    answer_dialogs dialogs_;
    bool was_connected_ = false;
    int wait_ticks_ = 0;
};

}   // namespace

wxIMPLEMENT_APP_NO_MAIN(SoakProbeApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}

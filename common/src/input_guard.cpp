#include "common/input_guard.h"

#include <wx/tglbtn.h>
#include <wx/timer.h>

#include "common/busy_scope.h"
#include "serial-link/protocol.h"

namespace {
// Handlers of commands running (a modal dialog's handlers run inside another's).
int input_handlers = 0;

// A tick that waited out one receive attempt (0.2 s: a level reading lost)
// held the input no longer than a user waits for a click to act, and it acts
// then; a tick that waited out more (a device that stopped answering: the
// quick probes, a status read) was busy, and the input made meanwhile is
// discarded.
const unsigned long TICK_ATTEMPTS_ANSWERED_AFTER = 1;

bool is_command(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    return type == wxEVT_MENU || type == wxEVT_BUTTON || type == wxEVT_TOGGLEBUTTON;
}
}   // namespace

void input_guarded_app::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const
{
    if (event.GetEventType() == wxEVT_TIMER) {
        const unsigned long before = link_attempts_run_out();
        wxApp::CallEventHandler(handler, functor, event);
        if (link_attempts_run_out() - before > TICK_ATTEMPTS_ANSWERED_AFTER) discard_queued_input();
        return;
    }
    const bool outermost = input_handlers == 0 && is_command(event);
    if (!outermost) {
        wxApp::CallEventHandler(handler, functor, event);
        return;
    }
    const unsigned long before = link_requests_made();
    ++input_handlers;
    struct leave {
        ~leave() { --input_handlers; }
    } left;
    wxApp::CallEventHandler(handler, functor, event);
    if (link_requests_made() != before) discard_queued_input();
}

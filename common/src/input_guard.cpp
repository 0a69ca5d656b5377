#include "common/input_guard.h"

#include <wx/tglbtn.h>
#include <wx/timer.h>

#include "common/busy_scope.h"
#include "serial-link/protocol.h"

namespace {
// Handlers of commands running (a modal dialog's handlers run inside another's).
int input_handlers = 0;

bool is_command(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    return type == wxEVT_MENU || type == wxEVT_BUTTON || type == wxEVT_TOGGLEBUTTON;
}
}   // namespace

void input_guarded_app::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const
{
    if (event.GetEventType() == wxEVT_TIMER) {
        // A tick whose exchange waited out its receive attempts (a device
        // that stopped answering) held the thread for a while.
        const unsigned long waits = link_waits_run_out();
        wxApp::CallEventHandler(handler, functor, event);
        if (link_waits_run_out() != waits) discard_queued_input();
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

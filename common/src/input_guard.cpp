#include "common/input_guard.h"

#include "common/busy_scope.h"
#include "serial-link/protocol.h"

namespace {
// Handlers of input running (a modal dialog's handlers run inside another's).
int input_handlers = 0;
}   // namespace

void input_guarded_app::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const
{
    const bool outermost = input_handlers == 0 && event.GetEventCategory() == wxEVT_CATEGORY_USER_INPUT;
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

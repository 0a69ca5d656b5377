#include "toolkit_pass.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <memory>

void pass_of(wxEventLoopBase& loop, long categories)
{
    // Timer ticks are always let in, for the filter to drop them: what a pass
    // does not handle, a toolkit keeps back for later, and on Windows it is
    // taken off the queue and posted again (without its window) at every
    // pass, so the ticks of a repeating timer would pile up pass after pass,
    // each pass taking longer than the one before.
    loop.YieldFor(categories | wxEVT_CATEGORY_TIMER);
}

bool toolkit_pass(long categories)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && loop->IsYielding()) return false;
    std::unique_ptr<wxEventLoopBase> own;
    if (!loop && wxTheApp && wxTheApp->GetTraits()) {
        own.reset(wxTheApp->GetTraits()->CreateEventLoop());
        loop = own.get();
    }
    if (!loop) return false;
    pass_of(*loop, categories);
    return true;
}

int accepted_input_only::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_CLOSE_WINDOW || type == wxEVT_QUERY_END_SESSION || type == wxEVT_END_SESSION)
        return Event_Ignore;
    switch (event.GetEventCategory()) {
    case wxEVT_CATEGORY_UI: return Event_Skip;
    case wxEVT_CATEGORY_USER_INPUT: {
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (accepted_ && window && (window == accepted_ || wxGetTopLevelParent(window) == accepted_)) return Event_Skip;
        // Handled here: neither a handler nor the toolkit acts on it.
        return Event_Processed;
    }
    default: return Event_Ignore;
    }
}

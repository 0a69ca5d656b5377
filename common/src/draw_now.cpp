#include "common/draw_now.h"

#include "toolkit_pass.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/time.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <memory>

namespace {

// A few frames of the toolkit (about 16 ms each).
const int FRAMES_MS = 60;

}   // namespace

void draw_now(wxWindow* window)
{
    if (!window) return;
    window->Refresh();
    wxWindow* top = wxGetTopLevelParent(window);
    if (top && top != window) top->Refresh();
    // Inside a yield (a nested call) the frames are left to that yield.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && loop->IsYielding()) {
        window->Update();
        return;
    }
    // Outside any running loop (no handler runs then) one of its own, as
    // wxApp::Yield does.
    std::unique_ptr<wxEventLoopBase> own;
    if (!loop && wxTheApp && wxTheApp->GetTraits()) {
        own.reset(wxTheApp->GetTraits()->CreateEventLoop());
        loop = own.get();
    }
    if (!loop) {
        window->Update();
        return;
    }
    // A changed label or state is laid out and drawn in the toolkit's next
    // frames, not by Update(): let a few frames pass.
    // While drawing, only drawing and layout are handled.
    accepted_input_only filter(nullptr);
    const wxLongLong until = wxGetLocalTimeMillis() + FRAMES_MS;
    while (wxGetLocalTimeMillis() < until) {
        pass_of(*loop, wxEVT_CATEGORY_UI);
        wxMilliSleep(2);
    }
    if (top) top->Update();
}

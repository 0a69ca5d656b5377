// One pass of the toolkit's loop on the GUI thread in the middle of a
// blocking exchange, for the few events a caller lets through.
#pragma once

#include <wx/event.h>
#include <wx/eventfilter.h>

class wxEventLoopBase;

// Handles what the toolkit has pending of the event categories (e.g.
// wxEVT_CATEGORY_UI) and the timers' ticks; the caller's installed filter
// (below) decides for each wx event whether it is handled, swallowed or
// dropped. Outside any running loop a loop of its own is used, as
// wxApp::Yield does; inside a yield (a nested call) nothing is done. False
// when no pass could be made.
bool toolkit_pass(long categories);

// The same pass on a given loop (one that is not yielding).
void pass_of(wxEventLoopBase& loop, long categories);

// The filter of a pass that draws and takes the input of one window only:
// drawing and layout are handled; input to `accepted` and its children too
// (none when it is null); input to any other window is swallowed, so that
// the toolkit does not act on it either (a check box does not toggle); every
// other event (timer ticks, a window's close) is dropped. Every timer of the
// programs repeats, so a dropped tick comes again after the exchange.
class accepted_input_only : public wxEventFilter {
public:
    explicit accepted_input_only(wxWindow* accepted = nullptr) : accepted_(accepted) { wxEvtHandler::AddFilter(this); }
    ~accepted_input_only() override { wxEvtHandler::RemoveFilter(this); }
    accepted_input_only(const accepted_input_only&) = delete;
    accepted_input_only& operator=(const accepted_input_only&) = delete;
    int FilterEvent(wxEvent& event) override;

private:
    wxWindow* accepted_;
};

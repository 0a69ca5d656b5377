// Input made while a command waited for the device never acts afterwards.
// A menu command or a button (a load, a dialog's read or write, a preset
// switch) whose handler exchanged records with the device blocked the GUI
// thread; input made meanwhile waited in the toolkit's queue and used to be
// handled once the handler returned. When such a handler returns, the
// queued input is taken from the toolkit and discarded, before the loop could
// hand it to a window. Editing a value (typing, dragging a slider, ticking a
// box) is no command: what is typed during the write of the key before goes
// on as typed. Timer ticks (the keep-alive) are not input either; but a
// tick that waited out a silence of the device longer than one receive
// attempt (the quick probes after a reply that did not come) held the
// thread as long, and the input made meanwhile (edits included) is
// discarded when it returns, as after a command.
#pragma once

#include <wx/app.h>

// The application class of both programs (and of their GUI tests): every
// event handler runs through it.
class input_guarded_app : public wxApp {
public:
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;
};

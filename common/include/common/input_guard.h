// Input made while a handler of input waited for the device never acts
// afterwards. A click, key or menu command whose handler exchanged records
// with the device (a setting written, a dialog's read or write, a load)
// blocked the GUI thread; input made meanwhile waited in the toolkit's queue
// and used to be handled once the handler returned. When such a handler
// returns, the queued input is taken from the toolkit and discarded, before
// the loop could hand it to a window. Timer ticks (the keep-alive) are not
// input: input queued behind them is handled as usual.
#pragma once

#include <wx/app.h>

// The application class of both programs (and of their GUI tests): every
// event handler runs through it.
class input_guarded_app : public wxApp {
public:
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;
};

// A window that waits for the device shows that it is busy, and no input
// made meanwhile acts afterwards.
//
// The programs wait for the device on the GUI thread. Input made meanwhile
// is not lost by the toolkit: it waits in the display's queue (or is put back
// there by a drawing pass, draw_now) and used to be handled once the wait
// ended, so that a click made during a long load changed a setting after it.
// While a busy_scope is held every shown top-level window but the one it
// keeps (a progress window) is disabled: the toolkit refuses clicks and keys
// on them as they are made. When the scope ends, the input still queued is
// taken from the toolkit and discarded while the windows are still
// disabled; only then are they enabled again.
#pragma once

#include <memory>

class wxWindow;
class wxWindowDisabler;

class busy_scope {
public:
    // kept: a window that stays enabled (nullptr: none).
    explicit busy_scope(wxWindow* kept = nullptr);
    ~busy_scope();
    busy_scope(const busy_scope&) = delete;
    busy_scope& operator=(const busy_scope&) = delete;

private:
    std::unique_ptr<wxWindowDisabler> disabled_;
};

// Between two exchanges: draws what changed and handles the input made to
// `accepted` (a progress window's Cancel) and nothing else; input to other
// windows is discarded, timer ticks and other events are dropped.
void handle_input_of(wxWindow* accepted);
// The same without any input: only what changed is drawn.
void draw_pending();
// Takes the input the toolkit holds and discards it (drawing is handled):
// neither a handler nor the toolkit acts on it.
void discard_queued_input();

// Drawing a window before a blocking exchange: the thread then waits for the
// device and draws nothing until it returns.
#pragma once

class wxWindow;

// Draws `window` and its top-level window on screen now, with a changed
// label or enabled state laid out, and anything left painted over the window
// (a closed menu) gone. For a few of the toolkit's frames only drawing and
// layout are handled: input waits, timer ticks and other events are dropped,
// so nothing can start another exchange (and nothing run meanwhile waits for
// COMPORT, even when the caller holds it).
void draw_now(wxWindow* window);

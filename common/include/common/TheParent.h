// The main window of the running program: the parent of dialogs opened from
// code that has no window at hand (the protocol guard report, for one).
// The main window sets it when it is built and clears it when it goes.
#pragma once

class wxWindow;

extern wxWindow* TheParent;

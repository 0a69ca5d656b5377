// The name assistive technology (screen readers) announces for a control.
// Controls with a label of their own (buttons, check boxes) are named by it;
// sliders, choices, text fields and drawn panels are not, and get the
// caption the window shows beside them. The window name (wxWindow::SetName)
// is the program's own and is not what a screen reader reads.
#pragma once

#include <wx/string.h>

class wxWindow;

// Names the control for assistive technology. Line breaks and runs of white
// space in the caption become single spaces (" Mic\nGain" -> "Mic Gain").
void set_accessible_name(wxWindow* control, const wxString& caption);
// The name assistive technology gets for the control (for tests and checks);
// empty when it has none.
wxString accessible_name(wxWindow* control);
// A caption as one line: white space runs become one space, trimmed.
wxString one_line_caption(const wxString& caption);

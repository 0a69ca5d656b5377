// Layout shared by the dialogs of both programs: a panel that fills the
// dialog and holds the controls in sizers, the dialog sized to what its
// controls need at the platform's font, centred each time it is shown.
#pragma once

#include <wx/defs.h>
#include <wx/gdicmn.h>

class wxDialog;
class wxPanel;
class wxSizer;
class wxWindow;

// Sizing of controls that have a design size: never narrower than the design
// width, never smaller than the platform's natural size for their caption.
void keep_design_width(wxWindow* control, int design_width);

// Puts `content` on `panel` with `border` pixels all round, and the panel
// into `dialog`, filling it but for `margin` pixels all round.
void frame_dialog_content(wxDialog* dialog, wxPanel* panel, wxSizer* content, int border, int margin = 0);

// Gives `dialog` the size its sizer needs, never smaller than `design_size`,
// and lays it out. Called again when the controls' texts have changed.
void fit_dialog(wxDialog* dialog, const wxSize& design_size = wxDefaultSize);

// Centres `dialog` (on its parent, or on the screen with wxCENTRE_ON_SCREEN
// in `direction`) each time it is shown.
void centre_when_shown(wxDialog* dialog, int direction = wxBOTH);

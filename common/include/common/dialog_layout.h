// Layout shared by the dialogs of both programs: a panel that fills the
// dialog and holds the controls in sizers, the dialog sized to what its
// controls need at the platform's font, centred each time it is shown.
//
// How a dialog is written here:
//  - The constructor calls CreateGUIControls, which creates every control
//    with its numeric id and window name (meaningful names for controls the
//    code refers to, "WxStaticTextN" for plain labels), at the default
//    position and size, and nothing else.
//  - CreateGUIControls ends with PatchControlsForMAC, which arranges the
//    controls in sizers (the toolkit's sizing replaces the design
//    coordinates) and finishes with frame_dialog_content and fit_dialog
//    below: one layout rule for every dialog.
//  - Fonts: a control keeps the platform's default font, which is the small
//    font; only controls with another font (FontProvider's mid or big font)
//    get one set, since an explicit font costs a style pass per control.
//  - Handlers are bound in the class's static event table; message boxes go
//    through ovq_message_box (ui_prompts.h) so that tests can answer them.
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

// Shows a permission verdict on a window or a menu item: the enabled state
// and, while refused, the reason, both from the one verdict.
#pragma once

#include <wx/string.h>

#include "settings/permission_verdict.h"

class wxMenuBar;
class wxWindow;

// Enables the window when the verdict allows, disables it otherwise. While
// refused its tooltip is the verdict's reason; while allowed it is
// normal_tip, or none when that is empty. A tooltip already showing the same
// text is left as it is.
void apply_verdict(wxWindow* window, const permission_verdict& verdict, const wxString& normal_tip = wxString());

// The same for the menu item `id` of a menu bar. GTK menu items carry no
// tooltip: the reason becomes the item's help string (normal_help while
// allowed), which a frame shows in its status bar.
void apply_verdict(wxMenuBar* menu_bar, int id, const permission_verdict& verdict,
                   const wxString& normal_help = wxString());

// The tooltip a window shows, "" when it has none.
wxString tip_of(const wxWindow* window);
// Gives the window this tooltip (none when empty), unless it shows it already.
void set_tip(wxWindow* window, const wxString& tip);

/*
 * Decides whether a window can be drawn on outside a paint event, and which background colour lies
 * behind it.
 */
#include "common/direct_drawing.h"

#include <wx/window.h>

#include "toolkit_drawing.h"

bool draws_outside_paint(const wxWindow* window)
{
    return window && window->IsShownOnScreen() && toolkit_draws_outside_paint(window);
}

wxColour theme_background_behind(const wxWindow* window)
{
    for (const wxWindow* w = window; w; w = w->GetParent()) {
        if (w->UseBgCol()) return w->GetBackgroundColour();
        // The search ends at the top-level window, so a dialog does not take its parent window's
        // colour.
        if (w->IsTopLevel()) break;
    }
    return toolkit_theme_background(window);
}

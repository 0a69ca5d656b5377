#include "../toolkit_drawing.h"

#include <wx/window.h>

// A client DC draws straight into the window.
bool toolkit_draws_outside_paint(const wxWindow*)
{
    return true;
}

// Each panel erases itself with its own class colour.
wxColour toolkit_theme_background(const wxWindow* window)
{
    return window->GetBackgroundColour();
}

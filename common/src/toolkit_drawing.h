// What the toolkit's drawing does differently on each platform; one
// definition each in gtk/ and msw/, used by direct_drawing.cpp.
#pragma once

#include <wx/colour.h>

class wxWindow;

// Whether a wxClientDC on the window draws on screen at once.
bool toolkit_draws_outside_paint(const wxWindow* window);

// The colour behind a window when neither it nor a parent sets one.
wxColour toolkit_theme_background(const wxWindow* window);

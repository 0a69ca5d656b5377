// Drawing on a window outside its paint event, for a display that changes
// many times a second (the level meter): drawn at once through a wxClientDC,
// a change costs the few rows it touches, where a repaint request makes the
// toolkit draw every window under the changed area again, from the top-level
// window down, on a new off-screen surface.
#pragma once

#include <wx/colour.h>

class wxWindow;

// Whether what is drawn on the window through a wxClientDC shows on screen
// now: on Windows and on X11 (GTK) it does; on Wayland and macOS nothing
// shows, and only a repaint request (RefreshRect) brings a change on screen.
// False too while the window is not shown on screen.
bool draws_outside_paint(const wxWindow* window);

// The colour that shows behind a window that leaves its background to the
// theme, so that a window painting its own background looks the same: the
// nearest colour set on the window or one of its parents, else the theme's
// (under GTK panels are transparent and the top-level window's colour
// shows; on Windows each panel erases itself with its own class colour).
wxColour theme_background_behind(const wxWindow* window);

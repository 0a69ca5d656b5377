#include "common/direct_drawing.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#endif

namespace {

// Whether the toolkit's windows can be drawn on outside a paint event at all.
bool toolkit_draws_outside_paint(const wxWindow* window)
{
#if defined(__WXGTK3__)
#ifdef GDK_WINDOWING_X11
    GtkWidget* widget = window->GetHandle();
    return widget && GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget));
#else
    (void)window;
    return false;
#endif
#elif defined(__WXMSW__) || defined(__WXGTK__)
    (void)window;
    return true;
#else
    (void)window;
    return false;
#endif
}

}   // namespace

bool draws_outside_paint(const wxWindow* window)
{
    return window && window->IsShownOnScreen() && toolkit_draws_outside_paint(window);
}

wxColour theme_background_behind(const wxWindow* window)
{
    for (const wxWindow* w = window; w; w = w->GetParent()) {
        if (w->UseBgCol()) return w->GetBackgroundColour();
        if (w->IsTopLevel()) break;
    }
#ifdef __WXGTK__
    const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
    if (top) return top->GetBackgroundColour();
#endif
    return window->GetBackgroundColour();
}

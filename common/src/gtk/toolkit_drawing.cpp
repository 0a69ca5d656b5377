#include "../toolkit_drawing.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>
#include <wx/window.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

// An X11 window shows a client DC's drawing at once; under Wayland only a
// repaint reaches the screen.
bool toolkit_draws_outside_paint(const wxWindow* window)
{
#ifdef GDK_WINDOWING_X11
    GtkWidget* widget = window->GetHandle();
    return widget && GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget));
#else
    (void)window;
    return false;
#endif
}

// GTK's panels are transparent: the top-level window's colour shows.
wxColour toolkit_theme_background(const wxWindow* window)
{
    const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
    return top ? top->GetBackgroundColour() : window->GetBackgroundColour();
}

#include "common/accessible_name.h"

#include <gtk/gtk.h>
#include <wx/window.h>

// GTK gives every widget an accessible object (ATK); its name is what the
// accessibility bridge hands to screen readers.
void set_accessible_name(wxWindow* control, const wxString& caption)
{
    GtkWidget* widget = control->GetHandle();
    if (!widget) return;
    atk_object_set_name(gtk_widget_get_accessible(widget), one_line_caption(caption).utf8_str());
}

wxString accessible_name(wxWindow* control)
{
    GtkWidget* widget = control->GetHandle();
    if (!widget) return wxString();
    const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
    return name ? wxString::FromUTF8(name) : wxString();
}

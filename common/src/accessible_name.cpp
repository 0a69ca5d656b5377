#include "common/accessible_name.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#elif wxUSE_ACCESSIBILITY
#include <wx/access.h>
#endif

wxString one_line_caption(const wxString& caption)
{
    wxString out;
    bool space = false;
    for (wxUniChar c : caption) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

#ifdef __WXGTK__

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

#elif wxUSE_ACCESSIBILITY

namespace {

// Answers the name; everything else as the toolkit's default object does.
class named_accessible : public wxWindowAccessible {
public:
    named_accessible(wxWindow* window, const wxString& name) : wxWindowAccessible(window), name_(name) {}
    wxAccStatus GetName(int child, wxString* name) override
    {
        if (child != wxACC_SELF) return wxWindowAccessible::GetName(child, name);
        *name = name_;
        return wxACC_OK;
    }

private:
    wxString name_;
};

}   // namespace

void set_accessible_name(wxWindow* control, const wxString& caption)
{
    control->SetAccessible(new named_accessible(control, one_line_caption(caption)));
}

wxString accessible_name(wxWindow* control)
{
    wxString name;
    if (wxAccessible* a = control->GetAccessible()) a->GetName(wxACC_SELF, &name);
    return name;
}

#else

// Without an accessibility layer in the toolkit there is nothing to name.
void set_accessible_name(wxWindow*, const wxString&) {}
wxString accessible_name(wxWindow*)
{
    return wxString();
}

#endif

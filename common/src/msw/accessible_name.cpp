#include "common/accessible_name.h"

#include <wx/access.h>
#include <wx/window.h>

// tools/windows-deps builds wxWidgets with its accessibility layer.
static_assert(wxUSE_ACCESSIBILITY, "wxWidgets for Windows without wxUSE_ACCESSIBILITY");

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

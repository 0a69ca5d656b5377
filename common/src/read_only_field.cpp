/*
 * Makes a text field read-only with the button-face colour, and recognises such a field by those
 * two properties.
 */
#include "common/read_only_field.h"

#include <wx/settings.h>
#include <wx/textctrl.h>

namespace {

wxColour read_only_background()
{
    return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
}

}   // namespace

void show_read_only(wxTextCtrl* field)
{
    field->SetEditable(false);
    field->SetBackgroundColour(read_only_background());
}

bool looks_read_only(const wxTextCtrl* field)
{
    // Where the theme gives button faces and windows the same colour, this is false even for a
    // field set by show_read_only().
    return !field->IsEditable() && field->GetBackgroundColour() == read_only_background() &&
           read_only_background() != wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
}

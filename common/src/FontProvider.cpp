#include "common/FontProvider.h"

#include <wx/font.h>
#include <wx/settings.h>

// The fonts are deliberately never deleted: windows may still refer to them
// while the toolkit shuts down.

wxFont* FontProvider::smallFont()
{
    static wxFont* font = new wxFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    return font;
}

wxFont* FontProvider::smallBoldFont()
{
    static wxFont* font = new wxFont(smallFont()->Bold());
    return font;
}

wxFont* FontProvider::midFont()
{
    static wxFont* font = new wxFont(16, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Tahoma");
    return font;
}

wxFont* FontProvider::bigFont()
{
    static wxFont* font = new wxFont(18, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Tahoma");
    return font;
}

wxFont* FontProvider::normalFont()
{
    static wxFont* font = new wxFont(*wxNORMAL_FONT);
    return font;
}

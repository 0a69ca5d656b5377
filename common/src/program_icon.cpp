/*
 * Gives a top-level window its icons from PNG files laid out as in the hicolor theme. For each
 * size the candidate paths are tried in order, the installed tree beside the executable first and
 * then the source tree, and the first file that exists is taken.
 */
#include "common/program_icon.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/toplevel.h>

namespace {

wxString theme_path(const wxString& name, int size)
{
    return wxString::Format(wxT("icons/hicolor/%dx%d/apps/%s.png"), size, size, name);
}

}   // namespace

std::vector<wxString> program_icon_candidates(const wxString& executable_path, const wxString& name, int size)
{
    std::vector<wxString> candidates;
    wxFileName installed(wxFileName(executable_path).GetPath() + wxT("/../share/") + theme_path(name, size));
    // Resolves the "..": /usr/bin/prog at size 48 gives
    // /usr/share/icons/hicolor/48x48/apps/NAME.png.
    installed.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    candidates.push_back(installed.GetFullPath());
    // The source tree as it was when the program was built (common/src).
    wxFileName here(wxString::FromUTF8(__FILE__));
    // A relative __FILE__ would depend on the working directory, so it yields no candidate.
    if (here.IsAbsolute()) {
        wxFileName source(here.GetPath() + wxT("/../../data/") + theme_path(name, size));
        source.Normalize(wxPATH_NORM_DOTS);
        candidates.push_back(source.GetFullPath());
    }
    return candidates;
}

void set_program_icon(wxTopLevelWindow* window, const wxString& name)
{
    // Loading a PNG needs this handler; the lookup keeps a second call from adding another.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const wxString executable = wxStandardPaths::Get().GetExecutablePath();
    wxIconBundle icons;
    // Window icons are small: the desktop's menus take the larger sizes from the theme.
    for (int size : {48, 128}) {
        for (const wxString& path : program_icon_candidates(executable, name, size)) {
            if (!wxFileExists(path)) continue;
            icons.AddIcon(path, wxBITMAP_TYPE_PNG);
            break;
        }
    }
    // When no file was found, the window keeps the icon it had.
    if (!icons.IsEmpty()) window->SetIcons(icons);
}

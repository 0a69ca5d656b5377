// The programs' window icons: the PNGs of the desktop icon theme.
#pragma once

#include <wx/string.h>

#include <vector>

class wxTopLevelWindow;

// Where the PNG of `name` (e.g. "org.tandrivel.Varnock") at `size` pixels may
// lie, best first, for the running executable:
//  1. the installed tree: EXEDIR/../share/icons/hicolor/SIZExSIZE/apps/NAME.png;
//  2. data/icons/hicolor/... of the source tree the program was built from.
std::vector<wxString> program_icon_candidates(const wxString& executable_path, const wxString& name, int size);

// Gives `window` the icon `name` at the window sizes found (48 and 128 pixels);
// a window keeps the toolkit's icon when none is found.
void set_program_icon(wxTopLevelWindow* window, const wxString& name);

// Help and about of the administration program.
#pragma once

#include <wx/string.h>

#include "common/help_document.h"

// The about box text: "oVq Administration Software\n\nVersion: 2.2.4".
wxString about_text();

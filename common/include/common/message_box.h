// The platform's modal message box with the icon its style names. GTK 3's
// own message dialog draws no icon for the warning, error and information
// styles; there the toolkit's generic dialog, which shows the icons, is used.
#pragma once

#include <wx/string.h>

class wxWindow;

// Shows the box; returns wxOK, wxYES, wxNO or wxCANCEL as wxMessageBox does.
// Callers go through ovq_message_box (ui_prompts.h), which tests can answer.
int show_message_box(const wxString& message, const wxString& caption, long style, wxWindow* parent);

// Text fields that show a value the user cannot change. GTK draws a
// read-only entry exactly like an editable one; these get the window's own
// background, so that they read as shown values, not as fields to type in.
#pragma once

class wxTextCtrl;

// Makes the field read-only, and look it.
void show_read_only(wxTextCtrl* field);
// Whether the field is read-only and looks it (for tests and checks).
bool looks_read_only(const wxTextCtrl* field);

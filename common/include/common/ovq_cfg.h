// The programs' own configuration: the last used port (and whether the
// administration program verifies its sends), in "oVq.cfg" in the
// user's data area under the maker's folder "Tandrivel", shared by both
// programs (on Linux ~/.local/share/Tandrivel/oVq.cfg, or under $XDG_DATA_HOME;
// on Windows %APPDATA%\Tandrivel\oVq.cfg).
#pragma once

#include <wx/string.h>

// Creates the configuration for the shared file and makes it the current
// configuration; returns 0.
int ovq_cfg_init();
// Detaches and destroys the current configuration, which writes it to the file.
void ovq_cfg_done();
// The remembered port index ("/Global/LastCOMPort"), 0 when there is none.
int get_default_port();
void set_default_port(int index);
// Whether the administration program reads the presets back after each send
// ("/Global/VerifyAfterSend", 0 or 1); false when there is none.
bool get_verify_after_send();
void set_verify_after_send(bool on);

// The full path of the configuration file (its folder is created if missing).
wxString ovq_cfg_path();

// How the main window opens a folder in the desktop's file browser. Tests
// replace the opener so that no browser is started.
#pragma once

#include <wx/string.h>

#include <functional>

// Opens path in the configured file browser (wxLaunchDefaultApplication,
// which uses xdg-open on Linux); true when the browser was started.
using folder_opener = std::function<bool(const wxString& path)>;
// nullptr puts the desktop's opener back.
void set_folder_opener(folder_opener opener);

// Texts of the status bar after an automatic backup.
wxString backup_saved_status(const wxString& path);      // "Backup of the device's settings saved: PATH"
wxString backup_failed_status(const wxString& reason);   // "No backup saved: REASON"
// The status bar's command field after "Open backups folder".
wxString backups_folder_status(const wxString& path);   // "Backups folder: PATH"

// Automatic backups after every full load from the device, and the
// "Open backups folder" command.
#include "backups_ui.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "VarnockFrm.h"
#include "common/file_names.h"
#include "common/ui_prompts.h"
#include "settings/preset_transfer.h"
#include "settings/settings_backups.h"

namespace {

folder_opener custom_opener;

bool open_folder(const wxString& path)
{
    if (custom_opener) return custom_opener(path);
    return wxLaunchDefaultApplication(path);
}

wxString from_local(const std::string& text)
{
    return shown_file_name(text);
}

}   // namespace

void set_folder_opener(folder_opener opener)
{
    custom_opener = std::move(opener);
}

wxString backup_saved_status(const wxString& path)
{
    return wxT("Backup of the device's settings saved: ") + path;
}

wxString backup_failed_status(const wxString& reason)
{
    return wxT("No backup saved: ") + reason;
}

void VarnockFrm::SaveAutomaticBackup()
{
    // A message box on every load would be too much: the status bar says
    // where the backup went, or why there is none, until the next load.
    // Defaults in place of values that never came would pass for the device's.
    const size_t unread = device_read_unanswered().size();
    if (unread > 0) {
        if (BackupStatus)
            BackupStatus->SetStatusText(
                backup_failed_status(wxString::Format(wxT("%zu values could not be read from the device."), unread)),
                BACKUP_STATUS_FIELD);
        return;
    }
    const backup_outcome outcome = save_device_backup();
    const wxString text = outcome.saved ? backup_saved_status(from_local(outcome.path))
                                        : backup_failed_status(wxString::FromUTF8(outcome.error.c_str()));
    if (BackupStatus) BackupStatus->SetStatusText(text, BACKUP_STATUS_FIELD);
}

void VarnockFrm::show_status(const wxString& text)
{
    if (BackupStatus) BackupStatus->SetStatusText(text, FEEDBACK_STATUS_FIELD);
}

wxString backups_folder_status(const wxString& path)
{
    return wxT("Backups folder: ") + path;
}

void VarnockFrm::OnOpenBackupsFolder(wxCommandEvent&)
{
    if (!MenuItemAllowed(ID_MNU_OPEN_BACKUPS)) return;
    const wxString folder = from_local(backups_root());
    if (!wxFileName::DirExists(folder)) wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    // A desktop without a file manager may take the request and do nothing:
    // the path is shown in any case.
    show_status(backups_folder_status(folder));
    if (!wxFileName::DirExists(folder) || !open_folder(folder)) {
        ovq_message_box(wxString::Format(wxT("Could not open the backups folder \"%s\"."), folder), wxT("File error"),
                        wxOK | wxICON_WARNING, this);
    }
}

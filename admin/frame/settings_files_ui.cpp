// "Save settings to computer", "Load settings from computer" and "Compare
// with settings file...": the file dialogs and messages around the settings
// file of the core.
#include <wx/filefn.h>
#include <wx/msgdlg.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/utils.h>

#include "DifferencesDlg.h"
#include "RestoreBackupDlg.h"
#include "VarnockFrm.h"
#include "common/draw_now.h"
#include "common/ui_prompts.h"
#include "settings/report_presenter.h"
#include "common/file_names.h"
#include "settings/settings_backups.h"
#include "settings/settings_compare.h"
#include "settings/settings_file.h"

namespace {

// The path as the core keeps file names (UTF-8).
std::string local_path(const wxString& path)
{
    return core_file_name(path);
}

long icon_of(settings_file_result result)
{
    // Only an invalid format counts as an error; the other results shown through here get the
    // warning icon.
    return result == SETTINGS_FILE_INVALID_FORMAT ? wxICON_ERROR : wxICON_WARNING;
}

void show_outcome(wxWindow* parent, settings_file_result result)
{
    ovq_message_box(wxString::FromUTF8(settings_file_message(result)),
                    wxString::FromUTF8(settings_file_caption(result)), wxOK | icon_of(result), parent);
}

// Asks for a settings file: its path in the local encoding, or "" when the
// user cancelled or the name cannot be given to the system (`unusable` is
// then shown).
std::string ask_settings_file(wxWindow* parent, const wxString& prompt, long style, settings_file_result unusable)
{
    const wxString chosen = ovq_choose_file(parent, prompt, wxString::FromUTF8(SETTINGS_FILE_WILDCARD), style);
    // Cancelling returns silently, while an unusable name shows its message below. Both give an
    // empty path, so callers just stop without another message.
    if (chosen.empty()) return std::string();
    const std::string path = local_path(chosen);
    if (path.empty()) show_outcome(parent, unusable);
    return path;
}

// Keeps a load's report from being shown while it is installed; counts its lines.
class counted_report : public report_presenter {
public:
    // Saves the current presenter before installing itself, and the destructor puts it back.
    // Instances must therefore end in reverse order of their creation, which scoped locals
    // guarantee.
    counted_report() : outer_(current_report_presenter()) { set_report_presenter(this); }
    ~counted_report() override { set_report_presenter(outer_); }
    void show_report(const std::wstring&, const std::wstring& report) override
    {
        // Counts newline characters, so "a\nb\n" adds 2 and a last line without a newline adds
        // nothing. The count accumulates if several reports arrive during one lifetime.
        for (wchar_t c : report) lines += c == L'\n';
    }
    // Design errors are passed on to the previous presenter; only load reports are swallowed.
    void show_design_error(const std::wstring& message) override { outer_->show_design_error(message); }
    int lines = 0;

private:
    report_presenter* outer_;
};

const wxChar COMPARE_CAPTION[] = wxT("Compare with settings file");
const wxChar COMPARE_FILES_CAPTION[] = wxT("Compare two settings files");
const wxChar RESTORE_CAPTION[] = wxT("Restore backup");

wxString from_local(const std::string& text)
{
    return shown_file_name(text);
}

// A file as a compare takes it: loaded without touching the window, its
// repairs counted instead of shown. False (the load's message shown) for a
// file that does not load.
bool compared_file(wxWindow* parent, const std::string& path, settings_snapshot* out, int* repaired)
{
    settings_file_result result;
    {
        // The inner scope ends the replacement as soon as the load is done, so the normal
        // presenter is back before show_outcome can open a message.
        counted_report report;
        result = snapshot_of_settings_file(path, out);
        *repaired = report.lines;
    }
    // A file loaded with repairs still counts as comparable; the caller learns of them through
    // `repaired`.
    if (result == SETTINGS_FILE_LOADED || result == SETTINGS_FILE_LOADED_WITH_REPORT) return true;
    show_outcome(parent, result);
    return false;
}

wxString repaired_note(int repaired)
{
    // Nothing repaired gives an empty string, so callers can append the result to a heading
    // without a test. The leading newline puts the note on its own line.
    if (repaired <= 0) return wxString();
    return wxString::Format(wxT("\n(%d values of the file are invalid or missing; they are compared as loading the "
                                "file would set them.)"),
                            repaired);
}

}   // namespace

void VarnockFrm::Save_to_PC(wxCommandEvent&)
{
    SaveSettingsToPC();
}

// Returns true only once the file is written. Cancelling, declining a replacement and a failed
// save all give false, so a caller can tell that the settings were not saved.
bool VarnockFrm::SaveSettingsToPC()
{
    // Comes before the dialog and the save, so that an edit still pending in a field is not left
    // out of the file.
    CommitPendingEdits();
    const std::string path = ask_settings_file(this, wxString::FromUTF8(SETTINGS_FILE_SAVE_PROMPT),
                                               wxFD_SAVE | wxFD_OVERWRITE_PROMPT, SETTINGS_FILE_COULD_NOT_SAVE);
    if (path.empty()) return false;
    // The dialog asked about overwriting the name as it was typed; a name that
    // gets the extension here may hit another file, which must not be
    // replaced without asking.
    const std::string target = settings_file_name_with_extension(path);
    // When the name is unchanged, the dialog's own overwrite prompt has already covered it. Only a
    // name altered by the added extension needs this second question.
    if (target != path && wxFileExists(shown_file_name(target))) {
        const int answer =
            ovq_message_box(wxString::Format(wxT("The file \"%s\" already exists.\nDo you want to replace it?"),
                                             shown_file_name(target)),
                            wxT("Confirm action"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, this);
        // Anything but an explicit yes, including closing the box, leaves the existing file
        // untouched.
        if (answer != wxYES) return false;
    }
    const settings_file_result result = save_settings_file(target);
    if (result != SETTINGS_FILE_SAVED) {
        show_outcome(this, result);
        return false;
    }
    // Reached only after a successful save, so a failed one does not mark the window's values as
    // kept.
    KeepWindowValues();
    return true;
}

void VarnockFrm::Load_from_PC(wxCommandEvent&)
{
    const std::string path = ask_settings_file(this, wxString::FromUTF8(SETTINGS_FILE_LOAD_PROMPT),
                                               wxFD_OPEN | wxFD_FILE_MUST_EXIST, SETTINGS_FILE_COULD_NOT_OPEN);
    if (path.empty()) return;
    LoadSettingsFile(path);
}

// Entry for a path that is already known, without a file dialog. It makes the same conversion
// check as ask_settings_file before joining the common load.
void VarnockFrm::OpenSettingsFile(const wxString& path)
{
    const std::string local = local_path(path);
    if (local.empty()) {
        show_outcome(this, SETTINGS_FILE_COULD_NOT_OPEN);
        return;
    }
    LoadSettingsFile(local);
}

// Common end of loading from the dialog, from a given path and from a backup. The result tells
// whether the settings were taken over.
bool VarnockFrm::LoadSettingsFile(const std::string& path)
{
    const settings_file_result result = load_settings_file(path);
    switch (result) {
    case SETTINGS_FILE_LOADED:
    case SETTINGS_FILE_LOADED_WITH_REPORT:
        // The controls are filled from the loaded settings first and the window's values are kept
        // afterwards; in the other order the values kept would be those from before the load.
        StringSettingsToControls(-1);
        KeepWindowValues();
        return true;
    default: show_outcome(this, result); return false;
    }
}

void VarnockFrm::OnCompareWithFile(wxCommandEvent&)
{
    // The permission is checked again in the handler, including the menus above the item, so the
    // command does not rely on the item being greyed out.
    if (!MenuItemAllowed(ID_MNU_COMPARE_FILE)) return;
    CommitPendingEdits();
    const std::string path = ask_settings_file(this, wxT("Choose a settings file to compare with"),
                                               wxFD_OPEN | wxFD_FILE_MUST_EXIST, SETTINGS_FILE_COULD_NOT_OPEN);
    if (path.empty()) return;
    // Taken after the pending edits are committed, so the comparison sees what the window shows.
    std::unique_ptr<settings_snapshot> window(new settings_snapshot(take_settings_snapshot()));
    std::unique_ptr<settings_snapshot> file(new settings_snapshot);
    int repaired = 0;
    // compared_file has already told the user why a file did not load, so returning quietly is
    // enough.
    if (!compared_file(this, path, file.get(), &repaired)) return;
    const std::vector<setting_difference> differences = compare_settings(*window, *file);
    const wxString heading = wxString::Format(wxT("%zu values differ between this window and \"%s\":"),
                                              differences.size(), from_local(path)) +
                             repaired_note(repaired);
    DifferencesDlg::PresentOrSayNone(this, COMPARE_CAPTION, heading, wxT("This window"), wxT("File"), differences,
                                     &VarnockFrm::SettingCaption);
}

void VarnockFrm::OnCompareTwoFiles(wxCommandEvent&)
{
    if (!MenuItemAllowed(ID_MNU_COMPARE_FILES)) return;
    std::string paths[2];
    const wxChar* prompts[2] = {wxT("Choose the first settings file to compare"),
                                wxT("Choose the second settings file to compare")};
    std::unique_ptr<settings_snapshot> files[2];
    int repaired[2] = {0, 0};
    // Each file is loaded right after it is chosen, so a bad first file is reported before the
    // second is asked for. Cancelling either dialog ends the whole compare.
    for (int i = 0; i < 2; ++i) {
        paths[i] = ask_settings_file(this, prompts[i], wxFD_OPEN | wxFD_FILE_MUST_EXIST, SETTINGS_FILE_COULD_NOT_OPEN);
        if (paths[i].empty()) return;
        files[i].reset(new settings_snapshot);
        if (!compared_file(this, paths[i], files[i].get(), &repaired[i])) return;
    }
    const std::vector<setting_difference> differences = compare_settings(*files[0], *files[1]);
    const wxString heading =
        wxString::Format(wxT("%zu values differ between \"%s\" (first) and \"%s\" (second):"), differences.size(),
                         from_local(paths[0]), from_local(paths[1])) +
        repaired_note(repaired[0] + repaired[1]);
    DifferencesDlg::PresentOrSayNone(this, COMPARE_FILES_CAPTION, heading, wxT("First file"), wxT("Second file"),
                                     differences, &VarnockFrm::SettingCaption);
}

void VarnockFrm::OnRestoreBackup(wxCommandEvent&)
{
    if (!MenuItemAllowed(ID_MNU_RESTORE_BACKUP)) return;
    CommitPendingEdits();
    std::string serial;
    bool serial_read;
    {
        // The window is redrawn before the blocking read from the device, and the block ends the
        // busy cursor before any message box opens.
        wxBusyCursor busy;
        draw_now(this);
        serial_read = read_device_serial_number(&serial);
    }
    if (!serial_read) {
        ovq_message_box(wxT("The device did not tell its serial number, so its backups cannot be found."),
                        wxT("Communication error"), wxOK | wxICON_WARNING, this);
        return;
    }
    // The serial number selects the folder, so only backups belonging to the connected device are
    // offered.
    const std::string folder = device_backups_folder(serial);
    const std::vector<backup_entry> backups = list_backups(folder);
    if (backups.empty()) {
        ovq_message_box(wxString::Format(wxT("There are no automatic backups of this device in \"%s\"."),
                                         from_local(folder)),
                        RESTORE_CAPTION, wxOK | wxICON_INFORMATION, this);
        return;
    }
    std::unique_ptr<settings_snapshot> window(new settings_snapshot(take_settings_snapshot()));
    // One snapshot object is reused for all backups. It is compared only after a successful load,
    // so the contents left by an earlier file do not show up in another row.
    std::unique_ptr<settings_snapshot> file(new settings_snapshot);
    std::vector<RestoreBackupDlg::row> rows;
    for (const backup_entry& backup : backups) {
        RestoreBackupDlg::row row;
        row.written = wxDateTime(backup.written).Format(wxT("%Y-%m-%d %H:%M:%S"));
        row.file = from_local(backup.name);
        // Here the count is not used; the object only keeps each file's load report from popping
        // up while the list is built. It is replaced anew for every backup.
        counted_report report;
        const settings_file_result result = snapshot_of_settings_file(backup.path, file.get());
        if (result == SETTINGS_FILE_LOADED || result == SETTINGS_FILE_LOADED_WITH_REPORT) {
            const size_t differ = compare_settings(*window, *file).size();
            // The three texts cover 0, 1 and more differences; 4, for example, reads "4 values
            // differ".
            row.differs = differ == 0   ? wxString(wxT("the same values"))
                          : differ == 1 ? wxString(wxT("1 value differs"))
                                        : wxString::Format(wxT("%zu values differ"), differ);
        } else {
            // A backup that does not load stays in the list with its message in place of a count.
            // Dropping it would shift the rows against `backups`, which the chosen index relies
            // on.
            row.differs = wxString::FromUTF8(settings_file_message(result));
        }
        rows.push_back(row);
    }
    auto* dialog = new RestoreBackupDlg(
        this, wxString::Format(wxT("Automatic backups of the device %s, newest first:"), from_local(serial)), rows);
    const int chosen = dialog->Choose();
    // The dialog's answer is a row number, and row i stands for `backups[i]`. A negative one means
    // nothing was chosen.
    if (chosen < 0 || chosen >= static_cast<int>(backups.size())) return;
    // Takes the same path as loading any settings file, so a failure shows the usual message and a
    // success refreshes the controls.
    LoadSettingsFile(backups[chosen].path);
}

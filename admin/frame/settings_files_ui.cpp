// "Save settings to computer", "Load settings from computer" and "Compare
// with settings file...": the file dialogs and messages around the settings
// file of the core.
#include <wx/filefn.h>
#include <wx/msgdlg.h>

#include <memory>
#include <string>
#include <vector>

#include "DifferencesDlg.h"
#include "VarnockFrm.h"
#include "common/ui_prompts.h"
#include "settings/report_presenter.h"
#include "settings/settings_compare.h"
#include "settings/settings_file.h"

namespace {

// The path in the local multibyte encoding of file names; empty when it
// cannot be expressed there.
std::string local_path(const wxString& path)
{
    const wxCharBuffer buffer = path.fn_str();
    if (!buffer.data()) return std::string();
    return std::string(buffer.data());
}

long icon_of(settings_file_result result)
{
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
    if (chosen.empty()) return std::string();
    const std::string path = local_path(chosen);
    if (path.empty()) show_outcome(parent, unusable);
    return path;
}

// Keeps a load's report from being shown while it is installed; counts its lines.
class counted_report : public report_presenter {
public:
    counted_report() : outer_(current_report_presenter()) { set_report_presenter(this); }
    ~counted_report() override { set_report_presenter(outer_); }
    void show_report(const std::wstring&, const std::wstring& report) override
    {
        for (wchar_t c : report) lines += c == L'\n';
    }
    void show_design_error(const std::wstring& message) override { outer_->show_design_error(message); }
    int lines = 0;

private:
    report_presenter* outer_;
};

const wxChar COMPARE_CAPTION[] = wxT("Compare with settings file");

}   // namespace

void VarnockFrm::Save_to_PC(wxCommandEvent&)
{
    SaveSettingsToPC();
}

bool VarnockFrm::SaveSettingsToPC()
{
    CommitPendingEdits();
    const std::string path = ask_settings_file(this, wxString::FromUTF8(SETTINGS_FILE_SAVE_PROMPT),
                                               wxFD_SAVE | wxFD_OVERWRITE_PROMPT, SETTINGS_FILE_COULD_NOT_SAVE);
    if (path.empty()) return false;
    // The dialog asked about overwriting the name as it was typed; a name that
    // gets the extension here may hit another file, which must not be
    // replaced without asking.
    const std::string target = settings_file_name_with_extension(path);
    if (target != path && wxFileExists(wxString(target.c_str(), *wxConvFileName))) {
        const int answer =
            ovq_message_box(wxString::Format(wxT("The file \"%s\" already exists.\nDo you want to replace it?"),
                                             wxString(target.c_str(), *wxConvFileName)),
                            wxT("Confirm action"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, this);
        if (answer != wxYES) return false;
    }
    const settings_file_result result = save_settings_file(target);
    if (result != SETTINGS_FILE_SAVED) show_outcome(this, result);
    return result == SETTINGS_FILE_SAVED;
}

void VarnockFrm::Load_from_PC(wxCommandEvent&)
{
    const std::string path = ask_settings_file(this, wxString::FromUTF8(SETTINGS_FILE_LOAD_PROMPT),
                                               wxFD_OPEN | wxFD_FILE_MUST_EXIST, SETTINGS_FILE_COULD_NOT_OPEN);
    if (path.empty()) return;
    const settings_file_result result = load_settings_file(path);
    switch (result) {
    case SETTINGS_FILE_LOADED:
    case SETTINGS_FILE_LOADED_WITH_REPORT: StringSettingsToControls(-1); break;
    default: show_outcome(this, result); break;
    }
}

void VarnockFrm::OnCompareWithFile(wxCommandEvent&)
{
    if (!MenuItemAllowed(ID_MNU_COMPARE_FILE)) return;
    CommitPendingEdits();
    const std::string path = ask_settings_file(this, wxT("Choose a settings file to compare with"),
                                               wxFD_OPEN | wxFD_FILE_MUST_EXIST, SETTINGS_FILE_COULD_NOT_OPEN);
    if (path.empty()) return;
    std::unique_ptr<settings_snapshot> window(new settings_snapshot(take_settings_snapshot()));
    std::unique_ptr<settings_snapshot> file(new settings_snapshot);
    settings_file_result result;
    int repaired = 0;
    {
        // The file is not loaded: its repairs are no report of a load.
        counted_report report;
        result = snapshot_of_settings_file(path, file.get());
        repaired = report.lines;
    }
    if (result != SETTINGS_FILE_LOADED && result != SETTINGS_FILE_LOADED_WITH_REPORT) {
        show_outcome(this, result);
        return;
    }
    const std::vector<setting_difference> differences = compare_settings(*window, *file);
    if (differences.empty()) {
        ovq_message_box(wxT("No differences"), COMPARE_CAPTION, wxOK | wxICON_INFORMATION, this);
        return;
    }
    wxString heading = wxString::Format(wxT("%zu values differ between this window and \"%s\":"), differences.size(),
                                        wxString(path.c_str(), *wxConvFileName));
    if (repaired > 0)
        heading += wxString::Format(
            wxT("\n(%d values of the file are invalid or missing; they are compared as loading the file "
                "would set them.)"),
            repaired);
    auto* dialog = new DifferencesDlg(this, COMPARE_CAPTION, heading, wxT("This window"), wxT("File"), differences);
    dialog->Present();
}

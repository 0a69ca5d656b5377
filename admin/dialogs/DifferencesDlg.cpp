/*
 * Lists differing settings in a modal table that is built for one use and destroys itself.
 * PresentOrSayNone() is the usual way in: it answers an empty list with a message box, and
 * otherwise creates the dialog on the heap and runs Present(). The constructor fills the rows
 * before the layout step, because the column widths are measured from the contents. The list is
 * not updated afterwards, so the dialog keeps no reference to the differences or to the caption
 * function.
 */
#include "DifferencesDlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "common/dialog_layout.h"
#include "common/ui_prompts.h"
#include "serial-link/protocol.h"
#include "settings/permission_verdict.h"

namespace {
// Room for a few rows at least, and for long values without scrolling.
const wxSize kDesignSize(620, 360);
// Upper limit for one column, padding included, so that a long value cannot push the others far
// out of view.
const int kMaxColumnWidth = 320;
}   // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DifferencesDlg, wxDialog)
    EVT_BUTTON(ID_OK_BUTTON, DifferencesDlg::OkButtonClick)
wxEND_EVENT_TABLE()
    // clang-format on

    DifferencesDlg::DifferencesDlg(wxWindow* parent, const wxString& title, const wxString& heading,
                                   const wxString& a_column, const wxString& b_column,
                                   const std::vector<setting_difference>& differences,
                                   const caption_source& caption_of)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMAXIMIZE_BOX, "DifferencesDlg")
{
    CreateGUIControls(heading, a_column, b_column, differences, caption_of);
    centre_when_shown(this);
}

wxString DifferencesDlg::PresetName(int preset)
{
    // Preset 0 has a name of its own; other numbers are printed as they are, so 2 gives "PRESET
    // 2". No range is checked.
    return preset == 0 ? wxString(wxT("DEFAULT")) : wxString::Format(wxT("PRESET %d"), preset);
}

void DifferencesDlg::CreateGUIControls(const wxString& heading, const wxString& a_column, const wxString& b_column,
                                       const std::vector<setting_difference>& differences,
                                       const caption_source& caption_of)
{
    WxPanel1 = new wxPanel(this, ID_WXPANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WxPanel1");
    Heading = new wxStaticText(WxPanel1, ID_HEADING, heading, wxDefaultPosition, wxDefaultSize, 0, "Heading");
    DifferencesList = new wxListCtrl(WxPanel1, ID_DIFFERENCES_LIST, wxDefaultPosition, wxDefaultSize,
                                     wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL, wxDefaultValidator,
                                     "DifferencesList");
    // The columns are inserted in the order of the COLUMN_ values, since SetItem() below addresses
    // them by these numbers.
    DifferencesList->InsertColumn(COLUMN_PRESET, wxT("Preset"));
    DifferencesList->InsertColumn(COLUMN_SETTING, wxT("Setting"));
    DifferencesList->InsertColumn(COLUMN_NAME, wxT("Name"));
    DifferencesList->InsertColumn(COLUMN_A, a_column);
    DifferencesList->InsertColumn(COLUMN_B, b_column);
    DifferencesList->InsertColumn(COLUMN_NOTE, wxT("Note"));
    long row = 0;
    for (const setting_difference& d : differences) {
        // InsertItem() creates the row and fills column 0; SetItem() needs the row to exist, so
        // this comes first.
        DifferencesList->InsertItem(row, PresetName(d.preset));
        // caption_of may be empty, and calling an empty std::function throws. No function and an
        // empty caption both end as "(not shown)", while the internal name in the next column
        // still identifies the setting.
        const wxString caption = caption_of ? caption_of(d.setting) : wxString();
        DifferencesList->SetItem(row, COLUMN_SETTING, caption.empty() ? wxString(wxT("(not shown)")) : caption);
        DifferencesList->SetItem(row, COLUMN_NAME, wxString::FromAscii(setting_name(d.setting)));
        DifferencesList->SetItem(row, COLUMN_A, wxString(difference_value(d, false)));
        DifferencesList->SetItem(row, COLUMN_B, wxString(difference_value(d, true)));
        // A negative needs_level means there is nothing to note; 0 counts as a level. The reason
        // is put in lower case because it continues a sentence: for level 2 the note ends in
        // "(level 2)".
        if (d.needs_level >= 0) {
            const wxString needs = wxString::FromUTF8(level_verdict(d.needs_level, AUTH_LEVEL_LINKED).reason);
            DifferencesList->SetItem(row, COLUMN_NOTE,
                                     wxString::Format(wxT("Not written: %s (level %d)"), needs.Lower(), d.needs_level));
        }
        ++row;
    }
    OkButton = new wxButton(WxPanel1, ID_OK_BUTTON, wxT("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "OkButton");
    // Has to follow the filling of the list and the creation of the button, as it measures the
    // rows and places both.
    PatchControlsForMAC();
}

void DifferencesDlg::PatchControlsForMAC()
{
    // Each column as wide as its header or its widest entry, within reason.
    for (int c = 0; c < NUM_COLUMNS; ++c) {
        // Setting an automatic width makes the control measure, and GetColumnWidth() reads the
        // result back, so the header's width must be fetched before the next call overwrites it.
        DifferencesList->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
        const int header = DifferencesList->GetColumnWidth(c);
        DifferencesList->SetColumnWidth(c, wxLIST_AUTOSIZE);
        // Without rows there is no content to measure, so the header alone decides.
        const int content = DifferencesList->GetItemCount() > 0 ? DifferencesList->GetColumnWidth(c) : 0;
        // For example, a header of 60 and content of 100 give 112 pixels; content of 400 gives
        // 412, which is cut to 320.
        DifferencesList->SetColumnWidth(c, std::min(std::max(header, content) + 12, kMaxColumnWidth));
    }
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(Heading, 0, wxBOTTOM | wxEXPAND, 8);
    content->Add(DifferencesList, 1, wxBOTTOM | wxEXPAND, 8);
    content->Add(OkButton, 0, wxALIGN_RIGHT);
    frame_dialog_content(this, WxPanel1, content, 10);
    OkButton->SetDefault();
    OkButton->SetFocus();
    fit_dialog(this, kDesignSize);
}

int DifferencesDlg::Present()
{
    // Blocks until the dialog is left. The result is kept in a local because Destroy() gives the
    // object up for deletion: it must have been created with new, and the caller must not use the
    // pointer afterwards.
    const int result = ShowModal();
    Hide();
    Destroy();
    return result;
}

void DifferencesDlg::PresentOrSayNone(wxWindow* parent, const wxString& title, const wxString& heading,
                                      const wxString& a_column, const wxString& b_column,
                                      const std::vector<setting_difference>& differences,
                                      const caption_source& caption_of)
{
    if (differences.empty()) {
        ovq_message_box(wxT("No differences"), title, wxOK | wxICON_INFORMATION, parent);
        return;
    }
    // Not deleted here, since Present() disposes of it.
    auto* dialog = new DifferencesDlg(parent, title, heading, a_column, b_column, differences, caption_of);
    dialog->Present();
}

void DifferencesDlg::OkButtonClick(wxCommandEvent&)
{
    // EndModal() is only valid while ShowModal() is running, hence the test.
    if (IsModal()) EndModal(wxID_OK);
}

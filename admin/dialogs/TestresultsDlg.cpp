/*
 * Shows the production test report of the device in a read-only window. get_results empties the
 * window, checks the permission and then loads the report, so a refused read leaves no earlier
 * report on view. The close button merely hides the dialog, while Withdraw, for the end of a
 * session, empties it as well.
 */
#include "TestresultsDlg.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "admin_window.h"
#include "common/FontProvider.h"
#include "common/dialog_layout.h"
#include "serial-link/device_paths.h"
#include "service_text.h"

wxBEGIN_EVENT_TABLE(TestresultsDlg, wxDialog) EVT_BUTTON(ID_CLOSEBUTTON, TestresultsDlg::CloseButtonClick)
    wxEND_EVENT_TABLE()

        TestresultsDlg::TestresultsDlg(wxWindow* parent, admin_window* owner)
    : wxDialog(parent, wxID_ANY, wxT("Production test results"), wxDefaultPosition, wxSize(515, 330),
               wxCAPTION | wxSTAY_ON_TOP, "TestresultsDlg"),
      owner_(owner)
{
    CreateGUIControls();
    centre_when_shown(this);
}

void TestresultsDlg::CreateGUIControls()
{
    WxPanel1 = new wxPanel(this, ID_WXPANEL1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WxPanel1");
    WxPanel1->SetFont(*FontProvider::smallFont());
    ResultWindow = new wxTextCtrl(WxPanel1, ID_RESULTWINDOW, wxEmptyString, wxDefaultPosition, wxSize(457, 210),
                                  wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "ResultWindow");
    CloseButton = new wxButton(WxPanel1, ID_CLOSEBUTTON, "Close", wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "CloseButton");
    CloseButton->SetFont(*FontProvider::smallFont());
    keep_design_width(CloseButton, 75);
    PatchControlsForMAC();
}

void TestresultsDlg::PatchControlsForMAC()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The report takes the spare height; the button below keeps its size and is centred.
    column->Add(ResultWindow, 1, wxEXPAND | wxBOTTOM, 12);
    column->Add(CloseButton, 0, wxALIGN_CENTER_HORIZONTAL);
    frame_dialog_content(this, WxPanel1, column, 15);
    fit_dialog(this, wxSize(515, 330));
}

void TestresultsDlg::get_results()
{
    ResultWindow->Clear();
    if (!may_run_now(owner_, ADMIN_ACTION_TEST_RESULTS)) return;
    ResultWindow->ChangeValue(read_service_listing(DORVAX_TEST_RESULTS));
    // Puts the caret at the start, since a report is read from its first line, unlike the service
    // notes, which open at their end.
    ResultWindow->SetInsertionPoint(0);
}

void TestresultsDlg::Withdraw()
{
    Hide();
    ResultWindow->Clear();
}

// The text stays in the hidden window; the next get_results clears it before reading.
void TestresultsDlg::CloseButtonClick(wxCommandEvent&)
{
    Hide();
}

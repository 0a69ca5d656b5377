/*
 * Tells the user in a modal dialog that invalid parameter values were replaced, and lists them.
 * The settings code knows only the report_presenter interface; install_protocol_guard registers
 * the implementation here, which makes a new dialog for each report and hands it the texts through
 * Boom. Boom fills and sizes the dialog, waits for the user and then destroys it, so a dialog
 * serves for one report.
 */
#include "common/ProtocolGuardDlg.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/gdicmn.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "common/FontProvider.h"
#include "common/TheParent.h"
#include "common/ui_prompts.h"
#include "settings/report_presenter.h"

wxIMPLEMENT_CLASS(ProtocolGuardDlg, wxDialog);

wxBEGIN_EVENT_TABLE(ProtocolGuardDlg, wxDialog) EVT_CLOSE(ProtocolGuardDlg::OnClose)
    EVT_BUTTON(ID_WXBUTTON1, ProtocolGuardDlg::WxButton1Click) wxEND_EVENT_TABLE()

        ProtocolGuardDlg::ProtocolGuardDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "ProtocolGuardDlg")
{
    CreateGUIControls();
}

void ProtocolGuardDlg::CreateGUIControls()
{
    // Design: an outer panel over the client area, an inner one at (10, 10)
    // of 540 x 280 with the label at the top, the 525 x 129 listing below and
    // "OK" centred at the bottom. Sizers keep that order and size and let the
    // label take as many lines as the platform font needs.
    WxPanel1 = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WxPanel1");
    WxPanel1->SetFont(*FontProvider::smallFont());
    WxPanel2 = new wxPanel(WxPanel1, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WxPanel2");
    WxPanel2->SetFont(*FontProvider::smallFont());

    // A filler text; Boom puts the explanation in its place.
    WxStaticText1 = new wxStaticText(WxPanel2, ID_WXSTATICTEXT1, "err_action-------------------------------",
                                     wxDefaultPosition, wxDefaultSize, 0, "WxStaticText1");
    WxStaticText1->SetFont(*FontProvider::normalFont());

    WxMemo1 = new wxTextCtrl(WxPanel2, ID_WXMEMO1, wxEmptyString, wxDefaultPosition, wxSize(525, 129),
                             wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL | wxVSCROLL, wxDefaultValidator,
                             "WxMemo1");
    WxMemo1->SetFont(*FontProvider::normalFont());

    WxButton1 = new wxButton(WxPanel2, ID_WXBUTTON1, "OK", wxDefaultPosition, wxSize(90, 25), 0, wxDefaultValidator,
                             "WxButton1");
    WxButton1->SetFont(*FontProvider::smallFont());

    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(WxStaticText1, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 12);
    inner->Add(WxMemo1, 1, wxALL | wxEXPAND, 12);
    inner->Add(WxButton1, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    WxPanel2->SetSizer(inner);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(WxPanel2, 1, wxALL | wxEXPAND, 10);
    WxPanel1->SetSizer(outer);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(WxPanel1, 1, wxEXPAND);
    SetSizer(top);

    WxButton1->SetDefault();
    WxButton1->SetFocus();
    // The 585 x 325 count the window's borders in: the difference of window size and client size
    // is taken off. With borders of 10 x 30 in all, the client area is at least 575 x 295.
    SetMinClientSize(wxSize(585, 325) - (GetSize() - GetClientSize()));
    Layout();
}

// `action` continues the sentence after "while", so it has to be a phrase such as "loading
// settings".
wxString ProtocolGuardDlg::ExplanationFor(const wxString& action)
{
    return "The protocol guard has detected invalid parameter values while " + action + ".\n" +
           "This may happen from a version update or a setting corruption.\n" +
           "The invalid values have been exchanged, please check the listing below for details.";
}

// The dialog must have been created with new, and the caller's pointer must not be used after the
// call. Returns 0 after OK and wxID_CANCEL when the window was closed.
int ProtocolGuardDlg::Boom(const wxString& action, const wxString& log)
{
    WxStaticText1->SetLabel(ExplanationFor(action));
    WxMemo1->ChangeValue(log);
    WxMemo1->SetInsertionPoint(0);
    // The explanation keeps its three lines where the screen allows; the
    // listing is as wide as the explanation.
    int width = WxMemo1->GetMinSize().GetWidth();
    // Each line is measured before Wrap adds breaks of its own. If the longest takes 600 pixels,
    // the width goes from the listing's 525 to 602.
    for (const wxString& line : wxSplit(WxStaticText1->GetLabel(), '\n'))
        width = std::max(width, WxStaticText1->GetTextExtent(line).GetWidth() + 2);
    // At most three quarters of the screen: on one 640 pixels wide the limit is 480, and the lines
    // are wrapped.
    width = std::min(width, wxGetDisplaySize().GetWidth() * 3 / 4);
    WxStaticText1->Wrap(width);
    // Follows Wrap, because the smallest size of the dialog depends on how many lines the label
    // now has. Centring comes after that, with the final size.
    GetSizer()->SetSizeHints(this);
    Fit();
    CentreOnParent();
    const int result = ShowModal();
    Hide();
    Destroy();
    return result;
}

void ProtocolGuardDlg::WxButton1Click(wxCommandEvent&)
{
    if (IsModal()) EndModal(0);
}

void ProtocolGuardDlg::OnClose(wxCloseEvent&)
{
    // Within ShowModal the dialog may only end its loop; destroying it here as well would come
    // before Boom is done with it.
    if (IsModal()) {
        EndModal(wxID_CANCEL);   // Boom destroys the dialog afterwards
        return;
    }
    Destroy();
}

namespace {

class protocol_guard_presenter : public report_presenter {
public:
    void show_report(const std::wstring& action, const std::wstring& report) override
    {
        // No delete follows, since Boom disposes of the dialog. The call returns only when the
        // user has dismissed the report.
        auto* dialog = new ProtocolGuardDlg(TheParent);
        dialog->Boom(wxString(action), wxString(report));
    }
    void show_design_error(const std::wstring& message) override
    {
        ovq_message_box(wxString(message), "DESIGN ERROR", wxOK | wxICON_WARNING, TheParent);
    }
};

// Has static lifetime because its address is handed out and used for later reports.
protocol_guard_presenter the_presenter;

}   // namespace

void install_protocol_guard()
{
    set_report_presenter(&the_presenter);
}

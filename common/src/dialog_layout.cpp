/*
 * Sizes, frames and centres dialogs around their content. A dialog needs its sizer, which
 * frame_dialog_content sets, before fit_dialog can use it.
 */
#include "common/dialog_layout.h"

#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>

void keep_design_width(wxWindow* control, int design_width)
{
    control->SetMinSize(wxDefaultSize);
    const wxSize best = control->GetBestSize();
    // The design width is a lower bound: with 80 designed, a best width of 95 gives 95 and one of
    // 60 gives 80.
    control->SetMinSize(wxSize(std::max(design_width, best.GetWidth()), best.GetHeight()));
}

void frame_dialog_content(wxDialog* dialog, wxPanel* panel, wxSizer* content, int border, int margin)
{
    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(content, 1, wxEXPAND | wxALL, border);
    panel->SetSizer(inner);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(panel, 1, wxEXPAND | wxALL, margin);
    dialog->SetSizer(top);
}

void fit_dialog(wxDialog* dialog, const wxSize& design_size)
{
    dialog->GetSizer()->SetSizeHints(dialog);
    wxSize size = dialog->GetSize();
    // Each dimension grows on its own: 300x200 fitted and 280x240 designed give 300x240.
    size.IncTo(design_size);
    dialog->SetSize(size);
    dialog->Layout();
}

void centre_when_shown(wxDialog* dialog, int direction)
{
    dialog->Bind(wxEVT_SHOW, [dialog, direction](wxShowEvent& event) {
        // Centring waits for the show event, to use the size the dialog has by then.
        if (event.IsShown()) dialog->Centre(direction);
        event.Skip();
    });
}

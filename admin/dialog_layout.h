// Sizing of controls that have a design size: never narrower than the design
// width, never smaller than the platform's natural size for their caption.
#pragma once

#include <wx/window.h>

#include <algorithm>

inline void keep_design_width(wxWindow* control, int design_width)
{
    control->SetMinSize(wxDefaultSize);
    const wxSize best = control->GetBestSize();
    control->SetMinSize(wxSize(std::max(design_width, best.GetWidth()), best.GetHeight()));
}

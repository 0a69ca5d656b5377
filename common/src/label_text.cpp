#include "common/label_text.h"

int label_room_beyond_text(const wxStaticText& label)
{
    if (label.GetLabel().empty()) return 0;
    return (label.GetCharWidth() + 1) / 2;
}

wxSize label_text::DoGetBestClientSize() const
{
    wxSize best = wxStaticText::DoGetBestClientSize();
    // wxDefaultSize: this toolkit measures the whole label (DoGetBestSize).
    if (best != wxDefaultSize) best.IncBy(label_room_beyond_text(*this), 0);
    return best;
}

wxSize label_text::DoGetBestSize() const
{
    // Only reached where the client size was not measured.
    wxSize best = wxStaticText::DoGetBestSize();
    best.IncBy(label_room_beyond_text(*this), 0);
    return best;
}

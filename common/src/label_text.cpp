#include "common/label_text.h"

int label_room_beyond_text(const wxStaticText& label)
{
    if (label.GetLabel().empty()) return 0;
    return (label.GetCharWidth() + 1) / 2;
}

wxSize label_text::DoGetBestSize() const
{
    wxSize best = wxStaticText::DoGetBestSize();
    best.IncBy(label_room_beyond_text(*this), 0);
    return best;
}

// What a label of the windows needs to show its text in full: its widest line
// as the toolkit measures it in the label's font, and the room a label leaves
// beyond it for renderers that draw a glyph past its measured advance
// (common/label_text.h).
#pragma once

#include <wx/dcclient.h>
#include <wx/stattext.h>

#include "common/label_text.h"

inline int label_needs(wxStaticText* label)
{
    wxClientDC dc(label);
    dc.SetFont(label->GetFont());
    wxCoord width = 0, height = 0;
    dc.GetMultiLineTextExtent(label->GetLabelText(), &width, &height);
    return width + label_room_beyond_text(*label);
}

// The windows' labels. A label sized exactly to its text as the toolkit
// measures it can lose the edge of its last character: some renderers draw
// a glyph's ink past the advance the measurement counts (seen with wine's
// GDI, where "(always disabled for Lineout)" lost its ")" and "Preferred
// power source" the right half of its "e", by up to three pixels), and a
// native label clips at its own edge. A label_text is a wxStaticText whose
// best size leaves room beyond its text for that; the sizers size it from
// that best size, and a label whose text changes grows and shrinks with it
// as any label does.
#pragma once

#include <wx/stattext.h>

class label_text : public wxStaticText {
public:
    label_text(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxStaticTextNameStr)
        : wxStaticText(parent, id, label, pos, size, style, name)
    {
        // The base measured (and kept) its own best size while it was made.
        InvalidateBestSize();
        SetInitialSize(size);
    }

protected:
    // The toolkit's best size, wider by label_room_beyond_text. A toolkit
    // measures a label in one of the two (Windows: the client size, GTK: the
    // whole size); the other one is left as it is.
    wxSize DoGetBestClientSize() const override;
    wxSize DoGetBestSize() const override;
};

// The room a label leaves beyond its text: half a character of its font,
// rounded up (0 for an empty label).
int label_room_beyond_text(const wxStaticText& label);

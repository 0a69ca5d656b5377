// The input level meter: a column of 110 lit segments (red over, yellow, green)
// that grows from the bottom with the level. The picture is generated once and
// only copied when painting.
#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <string>
#include <vector>

class LevelMeterPanel : public wxPanel {
public:
    // Takes the place of a design placeholder: same parent, the placeholder's
    // position moved by 3,3 (inside its sunken border), fixed size 22 x 331.
    // The placeholder itself is left alone (it stays hidden).
    explicit LevelMeterPanel(wxPanel* placeholder);
    // The same meter at a position of its own, for windows laid out by sizers.
    LevelMeterPanel(wxWindow* parent, const wxPoint& position, wxWindowID id = wxID_ANY);

    // Distance in pixels from the top of the meter to the mark of a level (dBFS);
    // the scale labels are placed with it.
    int getScaleOffset(float level);
    // Shows a level (dBFS). Repaints only when the lit height moved by at least
    // one segment; the drawn height is then the lit height rounded down to a
    // multiple of 3. The rows that change are drawn at once where the
    // platform allows it (draws_outside_paint), else a repaint of them is
    // requested.
    void setValue(float level);
    void paintEvent(wxPaintEvent& event);

    // Height of the lit bar drawn now, in pixels (0 to 330).
    int drawn_height() const { return drawn; }
    // How often setValue changed what the meter shows (drew the changed rows
    // or asked for their repaint) since construction.
    int repaint_requests() const { return repaints; }
    // The meter picture as drawn off screen.
    wxImage meter_image();
    // The XPM text the picture is built from: header, four colours, 331 rows.
    static std::vector<std::string> meter_xpm();
    // The outline drawn around the meter on its parent, one pixel outside
    // it, so that the meter shows where it is while nothing is lit.
    wxRect frame_rect() const { return GetRect().Inflate(1); }
    static wxColour frame_colour();

private:
    void prepareDCs();
    // Draws rows first to last (inclusive) as the drawn height shows them.
    void drawRows(wxDC& dc, int first, int last);
    // Draws the outline on the parent (bound to the parent's paint event).
    void paintFrame(wxPaintEvent& event);

    float scale_db = 60.0f;   // span of the scale
    int drawn = 0;
    int repaints = 0;
    wxBitmap meter_bitmap;
    wxMemoryDC meter_dc;

    wxDECLARE_EVENT_TABLE();
};

#include "LevelMeterPanel.h"

#include <wx/dcclient.h>
#include <wx/pen.h>
#include <wx/region.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/direct_drawing.h"
#include "status_rules.h"

wxBEGIN_EVENT_TABLE(LevelMeterPanel, wxPanel) EVT_PAINT(LevelMeterPanel::paintEvent) wxEND_EVENT_TABLE()

    namespace
{
    const wxSize METER_SIZE(LEVEL_METER_WIDTH, LEVEL_METER_HEIGHT);

    // Segments from the top: red, then yellow, then green.
    const int RED_SEGMENTS = 1;
    const int YELLOW_SEGMENTS = 22;
    const int GREEN_SEGMENTS = 87;

}   // namespace

LevelMeterPanel::LevelMeterPanel(wxPanel* placeholder)
    : LevelMeterPanel(placeholder->GetParent(), placeholder->GetPosition() + wxPoint(3, 3))
{
}

LevelMeterPanel::LevelMeterPanel(wxWindow* parent, const wxPoint& position, wxWindowID id)
    : wxPanel(parent, id, position, METER_SIZE, wxNO_BORDER | wxTAB_TRAVERSAL, "LevelMeterPanel")
{
    SetMinSize(METER_SIZE);
    SetMaxSize(METER_SIZE);
    // The meter draws every pixel of its own, the rows above the bar in the
    // colour that shows around it: drawn outside a paint, a fall has to clear
    // those rows itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    prepareDCs();
    parent->Bind(wxEVT_PAINT, &LevelMeterPanel::paintFrame, this);
}

wxColour LevelMeterPanel::frame_colour()
{
    return wxColour(0x80, 0x80, 0x80);
}

void LevelMeterPanel::paintFrame(wxPaintEvent& event)
{
    wxWindow* parent = GetParent();
    event.Skip();
    // The meter's own repaints (20 a second) draw the parent only under the
    // meter, where the outline is not.
    wxRegion outline(frame_rect());
    outline.Subtract(GetRect());
    outline.Intersect(parent->GetUpdateRegion());
    if (outline.IsEmpty()) return;
    wxPaintDC dc(parent);
    dc.SetPen(wxPen(frame_colour()));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(frame_rect());
}

std::vector<std::string> LevelMeterPanel::meter_xpm()
{
    std::vector<std::string> lines;
    char header[32];
    std::snprintf(header, sizeof header, "22 %d 4 1", LEVEL_METER_HEIGHT);
    lines.push_back(header);
    lines.push_back("  c #DA0303");
    lines.push_back(". c #03DA27");
    lines.push_back("X c #DAD303");
    lines.push_back("o c white");

    const std::string gap(LEVEL_METER_WIDTH, 'o');
    auto add_segments = [&](int count, char colour) {
        const std::string lit = "o" + std::string(LEVEL_METER_WIDTH - 2, colour) + "o";
        for (int i = 0; i < count; ++i) {
            lines.push_back(gap);
            lines.push_back(lit);
            lines.push_back(lit);
        }
    };
    add_segments(RED_SEGMENTS, ' ');
    add_segments(YELLOW_SEGMENTS, 'X');
    add_segments(GREEN_SEGMENTS, '.');
    lines.push_back(gap);
    return lines;
}

void LevelMeterPanel::prepareDCs()
{
    const std::vector<std::string> lines = meter_xpm();
    std::vector<const char*> xpm;
    for (const std::string& line : lines) xpm.push_back(line.c_str());
    meter_bitmap = wxBitmap(xpm.data());
    meter_dc.SelectObject(meter_bitmap);
}

wxImage LevelMeterPanel::meter_image()
{
    // The bitmap stays selected into the memory DC; read it through a copy.
    wxBitmap copy(METER_SIZE);
    wxMemoryDC copy_dc(copy);
    copy_dc.Blit(0, 0, LEVEL_METER_WIDTH, LEVEL_METER_HEIGHT, &meter_dc, 0, 0);
    copy_dc.SelectObject(wxNullBitmap);
    return copy.ConvertToImage();
}

int LevelMeterPanel::getScaleOffset(float level)
{
    return level_scale_offset(level, scale_db);
}

void LevelMeterPanel::setValue(float level)
{
    const int lit = LEVEL_METER_HEIGHT - getScaleOffset(level);
    if (!level_needs_repaint(lit, drawn)) return;
    const int before = drawn;
    drawn = level_drawn_height(lit);
    ++repaints;
    // Only the rows between the old and the new top change; the rest of the
    // meter keeps what it shows. Where the platform shows it, they are drawn
    // at once (20 and more times a second: a repaint request would make the
    // toolkit draw the window's panels under them again each time).
    const int top = LEVEL_METER_HEIGHT - 1 - std::max(before, drawn);
    const wxRect rows(0, top, LEVEL_METER_WIDTH, std::abs(drawn - before) + 1);
    if (draws_outside_paint(this)) {
        wxClientDC dc(this);
        drawRows(dc, rows.GetTop(), rows.GetBottom());
    } else {
        RefreshRect(rows, false);
    }
}

void LevelMeterPanel::drawRows(wxDC& dc, int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, LEVEL_METER_HEIGHT - 1);
    // The bar from its top row down; above it what shows around the meter.
    const int top = LEVEL_METER_HEIGHT - 1 - drawn;
    if (first < top) {
        const int end = std::min(last + 1, top);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(theme_background_behind(this)));
        dc.DrawRectangle(0, first, LEVEL_METER_WIDTH, end - first);
        first = end;
    }
    if (first <= last) dc.Blit(0, first, LEVEL_METER_WIDTH, last - first + 1, &meter_dc, 0, first);
}

void LevelMeterPanel::paintEvent(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxRect box = GetUpdateRegion().GetBox();
    drawRows(dc, box.GetTop(), box.GetBottom());
}

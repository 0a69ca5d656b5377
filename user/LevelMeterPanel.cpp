#include "LevelMeterPanel.h"

#include <wx/dcclient.h>
#include <wx/pen.h>
#include <wx/region.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
    // meter keeps what it shows.
    const int top = LEVEL_METER_HEIGHT - 1 - std::max(before, drawn);
    RefreshRect(wxRect(0, top, LEVEL_METER_WIDTH, std::abs(drawn - before) + 1), true);
}

void LevelMeterPanel::paintEvent(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const int top = LEVEL_METER_HEIGHT - 1 - drawn;
    dc.Blit(0, top, LEVEL_METER_WIDTH, drawn + 1, &meter_dc, 0, top);
}

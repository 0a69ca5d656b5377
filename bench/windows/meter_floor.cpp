/*
 * Runs a bare frame on a steady timer and, if asked, animates a bar on a small panel. The
 * constructor draws the whole bar once into a memory DC; ticks then only change the height and ask
 * for a repaint, and the paint handler copies the lit part from that DC.
 */
#include "meter_floor.h"

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/panel.h>

namespace {

enum { METER_WIDTH = 22, METER_HEIGHT = 331, TICK_MS = 10, TICKS_PER_REPAINT = 5, STEP = 3 };

}   // namespace

MeterFloorFrame::MeterFloorFrame(bool with_meter)
    : wxFrame(nullptr, 1, with_meter ? wxT("meter floor") : wxT("timer floor"), wxDefaultPosition, wxSize(815, 585),
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      timer_(this)
{
    if (with_meter) {
        auto* panel = new wxPanel(this);
        meter_ = new wxPanel(panel, wxID_ANY, wxPoint(600, 150), wxSize(METER_WIDTH, METER_HEIGHT), wxNO_BORDER);
        // A picture of the meter's size and a few colours, drawn once.
        picture_ = wxBitmap(METER_WIDTH, METER_HEIGHT);
        // The bitmap stays selected after the drawing, because OnPaint copies from this DC.
        picture_dc_.SelectObject(picture_);
        picture_dc_.SetBackground(*wxWHITE_BRUSH);
        picture_dc_.Clear();
        // Each step is two coloured rows and a gap: y = 1 is red, 4 to 67 yellow, 70 onwards
        // green.
        for (int y = 1; y < METER_HEIGHT; y += STEP) {
            picture_dc_.SetBrush(y < 3 ? *wxRED_BRUSH : y < 69 ? *wxYELLOW_BRUSH : *wxGREEN_BRUSH);
            picture_dc_.SetPen(*wxTRANSPARENT_PEN);
            picture_dc_.DrawRectangle(1, y, METER_WIDTH - 2, STEP - 1);
        }
        meter_->Bind(wxEVT_PAINT, &MeterFloorFrame::OnPaint, this);
    }
    Bind(wxEVT_TIMER, &MeterFloorFrame::OnTick, this);
    timer_.Start(TICK_MS, wxTIMER_CONTINUOUS);
}

MeterFloorFrame::~MeterFloorFrame()
{
    timer_.Stop();
    picture_dc_.SelectObject(wxNullBitmap);
}

void MeterFloorFrame::OnTick(wxTimerEvent&)
{
    // Without a meter the tick ends here. With one, every fifth tick goes on, and the height runs
    // 0, 30, up to 330, then wraps to 29.
    if (!meter_ || ++tick_ % TICKS_PER_REPAINT != 0) return;
    // A level that keeps moving: a new height every repaint.
    height_ = (height_ + 10 * STEP) % METER_HEIGHT;
    ++repaints_;
    // Erasing clears the rows above a bar that has become shorter, which OnPaint does not draw.
    meter_->Refresh(true);
}

void MeterFloorFrame::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(meter_);
    // Height 29 gives top 301, so the copy covers rows 301 to 330.
    const int top = METER_HEIGHT - 1 - height_;
    dc.Blit(0, top, METER_WIDTH, height_ + 1, &picture_dc_, 0, top);
}

// The floor of Pellitt's running cost: what any wxWidgets program pays for
// what Pellitt must do while the input is live, and nothing more. A bare
// frame of Pellitt's style with a 10 ms timer (Pellitt's level timer) and,
// optionally, a panel of the level meter's size whose picture is copied onto
// it on every fifth tick (about 20 repaints a second, as a moving meter).
#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/timer.h>

class wxPanel;
class wxPaintEvent;

class MeterFloorFrame : public wxFrame {
public:
    // with_meter: the meter panel and its repaints; else the timer alone.
    explicit MeterFloorFrame(bool with_meter);
    ~MeterFloorFrame() override;

    // Repaints asked for since construction.
    int repaints() const { return repaints_; }

private:
    void OnTick(wxTimerEvent& event);
    void OnPaint(wxPaintEvent& event);

    wxTimer timer_;
    wxPanel* meter_ = nullptr;
    wxBitmap picture_;
    wxMemoryDC picture_dc_;
    int tick_ = 0;
    int height_ = 0;   // lit rows drawn, moving up and down
    int repaints_ = 0;
};

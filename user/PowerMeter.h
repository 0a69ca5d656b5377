// A battery gauge: six pictures (empty to five bars) laid over a placeholder
// bitmap; the one for the charge is shown while the placeholder is. Also the
// picture control that every overlay of the status display should use.
#pragma once

#include <wx/generic/statbmpg.h>
#include <wx/statbmp.h>

#include "status_rules.h"

// A picture laid over a placeholder. Disabled like every overlay (it takes no
// input), yet drawn in full colour: wxGTK's native bitmap control draws a
// dimmed picture while disabled, this one draws its bitmap as it is. It has a
// window of its own, so it covers the placeholder and windowless controls
// beneath it; give it the whole picture, not only what differs.
class OverlayBitmap : public wxGenericStaticBitmap {
public:
    OverlayBitmap(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& position, const wxSize& size,
                  long style = 0, const wxString& name = "staticBitmap")
        : wxGenericStaticBitmap(parent, id, bitmap, position, size, style, name)
    {
    }
};

class PowerMeter {
public:
    // Creates the overlays Battery0 to Battery5 beside the placeholder (same
    // parent, position and size), disabled and hidden. They belong to the
    // parent window, which destroys them.
    explicit PowerMeter(wxStaticBitmap* placeholder);
    PowerMeter(const PowerMeter&) = delete;
    PowerMeter& operator=(const PowerMeter&) = delete;

    // Shows the overlay for a charge in percent (none above 100 % or at -20 %
    // and below) if the placeholder is shown, hides the others, and keeps the
    // value for actualize().
    void setValue(int percent);
    // setValue with the last value: the overlays follow the placeholder after
    // it was shown or hidden.
    void actualize();
    // Moves the overlays onto the placeholder's current rectangle (after a
    // sizer or a layout pass moved it). setValue and actualize do it too.
    void follow_placeholder();

    int value() const { return last_value; }
    wxStaticBitmap* placeholder() const { return Placeholder; }
    // Battery0 to Battery5; null outside 0 to 5.
    OverlayBitmap* overlay(int i) const;

private:
    wxStaticBitmap* Placeholder;
    OverlayBitmap* Battery[BATTERY_PICTURES];
    int last_value = 0;
};

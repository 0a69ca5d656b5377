/*
 * Lays six charge pictures over a placeholder bitmap and shows at most one of them. setValue
 * realigns the pictures, lets battery_overlay_index pick one and keeps the percent. actualize
 * replays that percent, which is needed after the placeholder was shown or hidden.
 */
#include "PowerMeter.h"

#include "pictures/Battery0.xpm"
#include "pictures/Battery1.xpm"
#include "pictures/Battery2.xpm"
#include "pictures/Battery3.xpm"
#include "pictures/Battery4.xpm"
#include "pictures/Battery5.xpm"

namespace {

const char* const* const battery_pictures[BATTERY_PICTURES] = {
    Battery0_xpm, Battery1_xpm, Battery2_xpm, Battery3_xpm, Battery4_xpm, Battery5_xpm,
};

}   // namespace

PowerMeter::PowerMeter(wxStaticBitmap* placeholder) : Placeholder(placeholder)
{
    for (int i = 0; i < BATTERY_PICTURES; ++i) {
        Battery[i] = new OverlayBitmap(Placeholder->GetParent(), wxID_ANY, wxBitmap(battery_pictures[i]),
                                       Placeholder->GetPosition(), Placeholder->GetSize(), 0, "staticBitmap");
        Battery[i]->Enable(false);
        Battery[i]->Show(false);
    }
}

OverlayBitmap* PowerMeter::overlay(int i) const
{
    return i >= 0 && i < BATTERY_PICTURES ? Battery[i] : nullptr;
}

void PowerMeter::follow_placeholder()
{
    const wxRect place = Placeholder->GetRect();
    for (OverlayBitmap* picture : Battery)
        if (picture->GetRect() != place) picture->SetSize(place);
}

void PowerMeter::setValue(int percent)
{
    follow_placeholder();
    // A hidden placeholder gives -1, which equals no index, so the loop below hides all six; 45 %
    // gives 3 and leaves Battery3 alone visible.
    const int shown = Placeholder->IsShown() ? battery_overlay_index(percent) : -1;
    for (int i = 0; i < BATTERY_PICTURES; ++i) Battery[i]->Show(i == shown);
    last_value = percent;
}

void PowerMeter::actualize()
{
    setValue(last_value);
}

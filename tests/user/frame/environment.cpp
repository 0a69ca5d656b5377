// The test process's short data folder and the fixture's helpers (see frame_fixture.h).
#include <wx/slider.h>

#include "frame_fixture.h"

namespace {
::testing::Environment* const data_home = ::testing::AddGlobalTestEnvironment(new gui_test::short_data_home("/tmp/ovquXXXXXX"));
}

namespace pellitt_test {

// SetValue() sends no scroll event by itself, so one is built and handled before this returns. A
// disabled slider is left alone, as the user could not move it.
void move_slider(wxWindow* slider, int value, wxEventType type)
{
    auto* s = dynamic_cast<wxSlider*>(slider);
    ASSERT_NE(nullptr, s);
    if (!s->IsEnabled()) return;
    s->SetValue(value);
    wxScrollEvent event(type, s->GetId(), s->GetValue(), wxVERTICAL);
    event.SetEventObject(s);
    s->GetEventHandler()->ProcessEvent(event);
}

int lost_messages()
{
    int n = 0;
    // A box with the right text but another caption, icon or button is not counted, so a test
    // expecting 1 fails on it.
    for (const auto& m : gui_test::prompts().messages())
        if (m.message == wxT("Connection to device lost") && m.caption == wxT("Communication error") &&
            (m.style & wxICON_ERROR) && (m.style & wxOK))
            ++n;
    return n;
}

}   // namespace pellitt_test

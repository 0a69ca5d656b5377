#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include "frame_fixture.h"
using namespace frame_test;
TEST_F(FrameTest, ZZProbe)
{
    auto* t = frame->play_headset_level_text;
    for (int i = 0; i < 4; ++i) {
        t->InvalidateBestSize();
        wxSize a = t->GetBestSize(), c = t->GetSize();
        fprintf(stderr, "round %d best %dx%d size %dx%d charh %d sizefromtext %d\n", i, a.x, a.y, c.x, c.y, t->GetCharHeight(), t->GetSizeFromTextSize(50).y);
        frame->PatchControlsForMAC(frame);
        gui_test::pump_for(0.3);
    }
    frame->WxNotebook1->SetSelection(3);
    gui_test::pump_for(0.3);
    for (int i = 0; i < 2; ++i) {
        t->InvalidateBestSize();
        wxSize a = t->GetBestSize(), c = t->GetSize();
        fprintf(stderr, "p4 round %d best %dx%d size %dx%d charh %d\n", i, a.x, a.y, c.x, c.y, t->GetCharHeight());
        frame->PatchControlsForMAC(frame);
        gui_test::pump_for(0.3);
    }
}

/*
 * Prints to stderr the best and actual sizes of a spin control, a choice and a newly made text
 * entry, before and after events are pumped. It asserts nothing, so the numbers must be read by
 * eye.
 */
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/spinctrl.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include "frame_fixture.h"
using namespace frame_test;
TEST_F(FrameTest, ZZProbe)
{
    for (int i = 0; i < 3; ++i) {
        // GetBestSize may answer from a cache, so it is dropped to measure again each round.
        frame->rec_mic_level->InvalidateBestSize();
        frame->rec_break_mode->InvalidateBestSize();
        wxSize a = frame->rec_mic_level->GetBestSize(), c = frame->rec_mic_level->GetSize();
        wxSize b = frame->rec_break_mode->GetBestSize();
        fprintf(stderr, "round %d spin best %dx%d size %dx%d choice %dx%d\n", i, a.x, a.y, c.x, c.y, b.x, b.y);
        frame->PatchControlsForMAC(frame);
        gui_test::pump_for(0.3);
    }
    wxTextCtrl* t = new wxTextCtrl(frame->Pages[0], wxID_ANY, wxT("x"));
    fprintf(stderr, "new entry best %d\n", t->GetBestSize().y);
    gui_test::pump_for(0.3);
    t->InvalidateBestSize();
    fprintf(stderr, "new entry best after %d size %d\n", t->GetBestSize().y, t->GetSize().y);
}

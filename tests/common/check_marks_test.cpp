// The marks of checked, undecided and selected boxes look the same whether
// the theme draws them from its SVG pictures or from its rendered PNGs.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "common/check_marks.h"
#include "gui_test.h"

namespace {

// A row of boxes in every state that shows a mark, and one that shows none.
class boxes_window {
public:
    boxes_window()
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "check marks", wxPoint(0, 0), wxSize(420, 120));
        auto* panel = new wxPanel(frame_);
        auto* checked = new wxCheckBox(panel, wxID_ANY, "on", wxPoint(10, 10));
        checked->SetValue(true);
        unchecked_ = new wxCheckBox(panel, wxID_ANY, "off", wxPoint(10, 50));
        auto* disabled = new wxCheckBox(panel, wxID_ANY, "greyed", wxPoint(110, 10));
        disabled->SetValue(true);
        disabled->Disable();
        auto* undecided = new wxCheckBox(panel, wxID_ANY, "either", wxPoint(110, 50), wxDefaultSize,
                                         wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER);
        undecided->Set3StateValue(wxCHK_UNDETERMINED);
        new wxRadioButton(panel, wxID_ANY, "one", wxPoint(250, 10), wxDefaultSize, wxRB_GROUP);
        new wxRadioButton(panel, wxID_ANY, "two", wxPoint(250, 50));
        checked_ = checked;
        frame_->Show();
    }
    ~boxes_window()
    {
        frame_->Destroy();
        gui_test::pump_events();
    }

    // The window as drawn on screen.
    wxImage picture(const char* name)
    {
        EXPECT_TRUE(gui_test::wait_shown(frame_));
        const wxString path = gui_test::screenshot_dir() + "/check_marks_" + name + ".png";
        wxImage image;
        if (gui_test::save_screenshot(frame_, path)) image.LoadFile(path, wxBITMAP_TYPE_PNG);
        return image;
    }

    // Where a box is in the picture.
    wxRect box_of(wxWindow* box) const
    {
        return wxRect(frame_->ScreenToClient(box->GetScreenPosition()) + frame_->GetClientAreaOrigin(), box->GetSize());
    }
    wxWindow* checked_ = nullptr;
    wxWindow* unchecked_ = nullptr;

private:
    wxFrame* frame_ = nullptr;
};

// The largest difference of one colour channel between two pictures of one size.
int largest_difference(const wxImage& a, const wxImage& b, const wxRect& area)
{
    int largest = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y) {
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
            largest =
                std::max({largest, std::abs(a.GetRed(x, y) - b.GetRed(x, y)),
                          std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)), std::abs(a.GetBlue(x, y) - b.GetBlue(x, y))});
        }
    }
    return largest;
}

TEST(CheckMarks, RenderedMarksLookLikeTheThemesOwn)
{
    wxImage theirs;
    {
        boxes_window window;
        theirs = window.picture("theme");
    }
    prefer_rendered_check_marks();
    prefer_rendered_check_marks();   // a second call changes nothing
    boxes_window window;
    const wxImage ours = window.picture("rendered");
    ASSERT_TRUE(theirs.IsOk() && ours.IsOk());
    ASSERT_EQ(theirs.GetSize(), ours.GetSize());
    const wxRect all(wxPoint(0, 0), ours.GetSize());

    // Antialiased edges may differ by a shade; a missing or different mark
    // differs by far more.
    EXPECT_LE(largest_difference(theirs, ours, all), 8);

    // And there is a mark: a checked box does not look like an empty one.
    const wxRect checked = window.box_of(window.checked_), unchecked = window.box_of(window.unchecked_);
    const wxRect box(wxPoint(0, 0),
                     wxSize(std::min(checked.width, unchecked.width), std::min(checked.height, unchecked.height)));
    const wxImage on = ours.GetSubImage(wxRect(checked.GetPosition(), box.GetSize()));
    const wxImage off = ours.GetSubImage(wxRect(unchecked.GetPosition(), box.GetSize()));
    EXPECT_GT(largest_difference(on, off, box), 64);
}

}   // namespace

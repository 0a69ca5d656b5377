// The battery gauge: six hidden overlays over a placeholder, the one for the
// charge shown while the placeholder is, following it when it moves.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/statbmp.h>

#include "PowerMeter.h"
#include "gui_test.h"
#include "pictures/Battery0.xpm"
#include "pictures/Battery1.xpm"
#include "pictures/Battery2.xpm"
#include "pictures/Battery3.xpm"
#include "pictures/Battery4.xpm"
#include "pictures/Battery5.xpm"

namespace {

// The position in the array is the overlay's number: pictures[i] is compared with the bitmap of
// meter_->overlay(i), so the order must stay from the empty picture up to the full one.
const char* const* const pictures[] = {Battery0_xpm, Battery1_xpm, Battery2_xpm,
                                       Battery3_xpm, Battery4_xpm, Battery5_xpm};

// The sizes are compared first because std::equal takes as many bytes from y as x has, three for
// each pixel; with a smaller y it would read past the end. Only the colour bytes count, not a mask
// or alpha channel.
bool same_picture(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage x = a.ConvertToImage();
    const wxImage y = b.ConvertToImage();
    return x.GetSize() == y.GetSize() &&
           std::equal(x.GetData(), x.GetData() + 3 * x.GetWidth() * x.GetHeight(), y.GetData());
}

class Battery : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "battery gauge", wxDefaultPosition, wxSize(480, 260));
        panel_ = new wxPanel(frame_, 1002, wxPoint(0, 0), wxSize(480, 230));
        placeholder_ = new wxStaticBitmap(panel_, 1126, wxBitmap(Battery0_xpm), wxPoint(38, 85), wxSize(62, 99), 0,
                                          "staticBitmap");
        // Made last: the gauge is handed the placeholder, whose parent, position and size the
        // tests then expect to find in the overlays.
        meter_ = new PowerMeter(placeholder_);
    }
    void TearDown() override
    {
        // The gauge goes while its placeholder still exists. Destroy() only schedules a top-level
        // window for deletion, so events are pumped afterwards to let the frame really go before
        // the next test builds its own.
        delete meter_;
        frame_->Destroy();
        gui_test::pump_events();
    }
    // The overlay shown now, -1 for none; fails on more than one.
    int shown_overlay() const
    {
        // Stays -1 until a shown overlay is found, so the check in the loop fails at the second
        // one. With 2 and 3 both shown the test fails and 3 is returned.
        int shown = -1;
        for (int i = 0; i < 6; ++i)
            if (meter_->overlay(i)->IsShown()) {
                EXPECT_EQ(-1, shown) << "overlays " << shown << " and " << i << " both shown";
                shown = i;
            }
        return shown;
    }
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    wxStaticBitmap* placeholder_ = nullptr;
    PowerMeter* meter_ = nullptr;
};

TEST_F(Battery, OverlaysLieHiddenAndDisabledOverThePlaceholder)
{
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        OverlayBitmap* overlay = meter_->overlay(i);
        ASSERT_NE(nullptr, overlay);
        EXPECT_EQ(panel_, overlay->GetParent());
        EXPECT_EQ("staticBitmap", overlay->GetName());
        EXPECT_LT(overlay->GetId(), 0);   // id -1: generated
        EXPECT_EQ(placeholder_->GetRect(), overlay->GetRect());
        const long border = overlay->GetWindowStyleFlag() & wxBORDER_MASK;
        EXPECT_TRUE(border == 0 || border == wxBORDER_NONE) << border;   // no style
        EXPECT_FALSE(overlay->IsEnabled());
        EXPECT_FALSE(overlay->IsShown());
        EXPECT_TRUE(same_picture(wxBitmap(pictures[i]), overlay->GetBitmap()));
    }
    // One past either end of 0 to 5 must give null, not a neighbouring overlay.
    EXPECT_EQ(nullptr, meter_->overlay(6));
    EXPECT_EQ(nullptr, meter_->overlay(-1));
    EXPECT_EQ(placeholder_, meter_->placeholder());
    EXPECT_TRUE(placeholder_->IsShown());
}

TEST_F(Battery, ChargeChoosesTheOverlay)
{
    struct row {
        int percent;
        int overlay;
    };
    // The rows fit percent / 20 rounded up: 20 gives 1, 21 gives 2, and -19 gives 0. 101 would
    // give 6 and -20 gives -1, for which no overlay exists, so none is shown.
    const row rows[] = {
        {0, 0}, {20, 1}, {21, 2}, {50, 3}, {80, 4}, {100, 5}, {101, -1}, {-20, -1}, {-19, 0}, {1, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.percent);
        meter_->setValue(r.percent);
        EXPECT_EQ(r.overlay, shown_overlay());
        // The value is kept as it was set, even where no overlay stands for it.
        EXPECT_EQ(r.percent, meter_->value());
        EXPECT_TRUE(placeholder_->IsShown());
    }
}

TEST_F(Battery, OverlaysFollowThePlaceholdersVisibility)
{
    meter_->setValue(100);
    ASSERT_EQ(5, shown_overlay());

    placeholder_->Hide();
    // The placeholder was hidden behind the gauge's back; actualize() is the call after which the
    // overlays must agree with it again.
    meter_->actualize();
    EXPECT_EQ(-1, shown_overlay());
    EXPECT_EQ(100, meter_->value());

    meter_->setValue(30);   // while hidden: kept, not shown
    EXPECT_EQ(-1, shown_overlay());

    placeholder_->Show();
    meter_->actualize();
    // The 30 set while hidden counts now: 30 / 20 is 1.5, rounded up to overlay 2.
    EXPECT_EQ(2, shown_overlay());
    EXPECT_EQ(30, meter_->value());
}

TEST_F(Battery, OverlaysFollowThePlaceholdersRectangle)
{
    // Three calls must each bring the overlays along: setValue() here, then actualize(), then
    // follow_placeholder(). The loops look at all six, because the hidden ones have to move too.
    placeholder_->SetSize(200, 20, 62, 99);
    meter_->setValue(60);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(wxRect(200, 20, 62, 99), meter_->overlay(i)->GetRect()) << i;

    placeholder_->Move(10, 5);
    meter_->actualize();
    EXPECT_EQ(wxPoint(10, 5), meter_->overlay(3)->GetPosition());

    placeholder_->Move(40, 60);
    meter_->follow_placeholder();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(placeholder_->GetRect(), meter_->overlay(i)->GetRect()) << i;
}

TEST_F(Battery, ShownOverlayCoversThePlaceholderOnScreen)
{
    frame_->Show();
    ASSERT_TRUE(gui_test::wait_shown(placeholder_));
    const wxString path = gui_test::screenshot_dir() + "/battery_gauge.png";
    // Takes the placeholder's area from the screen by way of a PNG file, which loses no colour, so
    // pixels can be compared exactly. Coordinates in the shot are those of the picture, as the
    // size check below confirms.
    auto grab = [&]() {
        EXPECT_TRUE(gui_test::save_screenshot(placeholder_, path));
        return wxImage(path, wxBITMAP_TYPE_PNG);
    };
    // Drawn as the picture is, in full colour although disabled.
    auto as_picture = [](const wxImage& shot, const char* const* xpm, int x, int y) {
        const wxImage image = wxBitmap(xpm).ConvertToImage();
        return shot.GetRed(x, y) == image.GetRed(x, y) && shot.GetGreen(x, y) == image.GetGreen(x, y) &&
               shot.GetBlue(x, y) == image.GetBlue(x, y);
    };

    // Five bars: the top one (y 20 to 32) is lit over the empty placeholder.
    meter_->setValue(100);
    wxImage shot = grab();
    ASSERT_TRUE(shot.IsOk());
    ASSERT_EQ(wxSize(62, 99), shot.GetSize());
    // One point in each bar, 14 pixels apart, at the middle of the 62 pixel width; 26 is the
    // middle of the top bar's rows 20 to 32.
    for (int y : {26, 40, 54, 68, 82}) EXPECT_TRUE(as_picture(shot, Battery5_xpm, 31, y)) << y;
    EXPECT_TRUE(as_picture(shot, Battery5_xpm, 7, 50));   // the outline

    // One red bar at the bottom; the slots above are empty again.
    meter_->setValue(20);
    shot = grab();
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(as_picture(shot, Battery1_xpm, 31, 82));
    EXPECT_FALSE(as_picture(shot, Battery5_xpm, 31, 26));
    EXPECT_EQ(shot.GetRed(31, 50), shot.GetRed(31, 26));   // the panel shows through
}

}   // namespace

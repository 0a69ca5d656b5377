// The level meter: its generated picture, where it stands, which levels
// repaint it and what a repaint shows.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <string>
#include <vector>

#include "LevelMeterPanel.h"
#include "common/direct_drawing.h"
#include "gui_test.h"

namespace {

const wxColour RED(0xDA, 0x03, 0x03);
const wxColour GREEN(0x03, 0xDA, 0x27);
const wxColour YELLOW(0xDA, 0xD3, 0x03);
const wxColour WHITE(255, 255, 255);

// What the picture holds at a pixel: segments of a blank row and two lit rows,
// red on top, then 22 yellow and 87 green, a blank closing row, white edges.
wxColour expected_pixel(int x, int y)
{
    if (y % 3 == 0 || x == 0 || x == 21) return WHITE;
    const int segment = y / 3;
    if (segment < 1) return RED;
    if (segment < 23) return YELLOW;
    return GREEN;
}

wxColour pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class LevelMeter : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "level meter", wxDefaultPosition, wxSize(300, 450));
        panel_ = new wxPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(300, 450));
        placeholder_ = new wxPanel(panel_, 1122, wxPoint(45, 47), wxSize(28, 337), wxSUNKEN_BORDER, "placeholder");
        placeholder_->Hide();
        meter_ = new LevelMeterPanel(placeholder_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        gui_test::pump_events();
    }
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    wxPanel* placeholder_ = nullptr;
    LevelMeterPanel* meter_ = nullptr;
};

TEST_F(LevelMeter, StandsInsideThePlaceholder)
{
    EXPECT_EQ(panel_, meter_->GetParent());
    EXPECT_EQ(wxPoint(48, 50), meter_->GetPosition());
    EXPECT_EQ(wxSize(22, 331), meter_->GetSize());
    EXPECT_EQ(wxSize(22, 331), meter_->GetMinSize());
    EXPECT_TRUE(meter_->HasFlag(wxTAB_TRAVERSAL));
    EXPECT_FALSE(meter_->HasFlag(wxSUNKEN_BORDER));
    EXPECT_EQ(0, meter_->drawn_height());
    EXPECT_FALSE(placeholder_->IsShown());

    LevelMeterPanel placed(panel_, wxPoint(150, 20));
    EXPECT_EQ(wxPoint(150, 20), placed.GetPosition());
    EXPECT_EQ(wxSize(22, 331), placed.GetSize());
}

TEST_F(LevelMeter, PictureTextHasFourColoursAndSegmentedRows)
{
    const std::vector<std::string> xpm = LevelMeterPanel::meter_xpm();
    ASSERT_EQ(5u + 331u, xpm.size());
    EXPECT_EQ("22 331 4 1", xpm[0]);
    EXPECT_EQ("  c #DA0303", xpm[1]);
    EXPECT_EQ(". c #03DA27", xpm[2]);
    EXPECT_EQ("X c #DAD303", xpm[3]);
    EXPECT_EQ("o c white", xpm[4]);

    const std::string blank(22, 'o');
    for (int row = 0; row < 331; ++row) {
        const std::string& line = xpm[5 + row];
        ASSERT_EQ(22u, line.size()) << row;
        if (row % 3 == 0) {
            EXPECT_EQ(blank, line) << row;
            continue;
        }
        const int segment = row / 3;
        const char lit = segment < 1 ? ' ' : segment < 23 ? 'X' : '.';
        EXPECT_EQ("o" + std::string(20, lit) + "o", line) << row;
    }
}

TEST_F(LevelMeter, PictureIsDrawnOffScreenPixelForPixel)
{
    const wxImage image = meter_->meter_image();
    ASSERT_EQ(22, image.GetWidth());
    ASSERT_EQ(331, image.GetHeight());
    int wrong = 0;
    for (int y = 0; y < 331; ++y)
        for (int x = 0; x < 22; ++x)
            if (pixel(image, x, y) != expected_pixel(x, y) && wrong++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is "
                              << pixel(image, x, y).GetAsString(wxC2S_HTML_SYNTAX);
    EXPECT_EQ(0, wrong);
}

TEST_F(LevelMeter, LevelsSetTheDrawnHeightInWholeSegments)
{
    struct row {
        float db;
        int drawn;
        bool repaint;
    };
    // In this order, from the empty meter.
    const row rows[] = {
        {0, 330, true},                                                    // full scale: the whole picture
        {5, 330, false},                                                   // above full scale
        {-60, 0, true},                                                    // the floor: only the bottom row
        {-120, 0, false},     {-20.0f, 186, true}, {-20.1f, 186, false},   // less than one segment lower
        {-19.8f, 186, false},                                              // lit 188
        {-19.6f, 189, true},                                               // lit 190: rounded down
        {-19.0f, 192, true},                                               // lit 194
        {-3, 306, true},
    };
    int requests = meter_->repaint_requests();
    for (const row& r : rows) {
        SCOPED_TRACE(r.db);
        meter_->setValue(r.db);
        EXPECT_EQ(r.drawn, meter_->drawn_height());
        EXPECT_EQ(requests + (r.repaint ? 1 : 0), meter_->repaint_requests());
        requests = meter_->repaint_requests();
        EXPECT_EQ(0, meter_->drawn_height() % 3);
    }
    EXPECT_EQ(110, meter_->getScaleOffset(-15));
}

TEST_F(LevelMeter, PaintShowsTheLitPartFromTheBottom)
{
    frame_->Show();
    ASSERT_TRUE(gui_test::wait_shown(meter_));
    meter_->setValue(-20.0f);   // drawn height 186: rows 144 to 330 of the picture
    ASSERT_EQ(186, meter_->drawn_height());
    const wxString path = gui_test::screenshot_dir() + "/level_meter_-20dB.png";
    ASSERT_TRUE(gui_test::save_screenshot(meter_, path));
    wxImage shot(path, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(shot.IsOk());
    ASSERT_EQ(22, shot.GetWidth());
    ASSERT_EQ(331, shot.GetHeight());

    for (int y = 144; y < 331; ++y)
        for (int x = 0; x < 22; x += 7) ASSERT_EQ(expected_pixel(x, y), pixel(shot, x, y)) << x << "," << y;
    // Above the lit part the panel's background shows, not the picture.
    const wxColour background = pixel(shot, 10, 0);
    EXPECT_NE(GREEN, background);
    EXPECT_NE(YELLOW, background);
    for (int y = 0; y < 144; ++y) ASSERT_EQ(background, pixel(shot, 10, y)) << "row " << y;

    // Full scale: the whole picture.
    meter_->setValue(0);
    ASSERT_EQ(330, meter_->drawn_height());
    ASSERT_TRUE(gui_test::save_screenshot(meter_, path));
    shot = wxImage(path, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(shot.IsOk());
    for (int y = 0; y < 331; ++y)
        for (int x = 0; x < 22; x += 7) ASSERT_EQ(expected_pixel(x, y), pixel(shot, x, y)) << x << "," << y;

    // Falling to the floor leaves only the closing white row.
    meter_->setValue(-60);
    ASSERT_TRUE(gui_test::save_screenshot(meter_, path));
    shot = wxImage(path, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ(WHITE, pixel(shot, 10, 330));
    EXPECT_EQ(background, pixel(shot, 10, 329));
    EXPECT_EQ(background, pixel(shot, 10, 144));
}

// Each repaint draws only the rows that changed; after any run of rises and
// falls the meter on screen is the same as one drawn whole.
TEST_F(LevelMeter, RisesAndFallsLeaveTheSameMeterAsAWholeRepaint)
{
    frame_->Show();
    ASSERT_TRUE(gui_test::wait_shown(meter_));
    const wxString path = gui_test::screenshot_dir() + "/level_meter_steps.png";
    meter_->setValue(-120);
    ASSERT_TRUE(gui_test::save_screenshot(meter_, path));
    wxImage shot(path, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(shot.IsOk());
    const wxColour background = pixel(shot, 10, 0);
    for (float db : {-30.0f, -29.0f, -10.0f, -45.0f, -44.5f, 0.0f, -3.0f, -59.0f, -120.0f, -1.0f}) {
        meter_->setValue(db);
        ASSERT_TRUE(gui_test::save_screenshot(meter_, path));
        shot = wxImage(path, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(shot.IsOk());
        const int top = 330 - meter_->drawn_height();
        for (int y = 0; y < 331; ++y)
            for (int x = 0; x < 22; x += 7) {
                const wxColour want = y >= top ? expected_pixel(x, y) : background;
                ASSERT_EQ(want, pixel(shot, x, y)) << db << " dB at " << x << "," << y;
            }
    }
}

// Where the platform shows drawing outside a paint, a change of the level is
// drawn without a paint event (which would draw the panels under the meter
// again), and looks as a whole repaint would, the rows above the bar in the
// colour around the meter.
TEST_F(LevelMeter, ChangesAreDrawnWithoutAPaintAsAWholeRepaintWouldDrawThem)
{
    frame_->Show();
    ASSERT_TRUE(gui_test::wait_shown(meter_));
    meter_->setValue(-120);
    gui_test::pump_for(0.2);
    if (!draws_outside_paint(meter_)) GTEST_SKIP() << "this display shows only what a paint draws";
    int paints = 0;
    meter_->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    // The panel on screen, once the toolkit has handled what is pending (a
    // repaint asked for would be drawn then).
    const wxString path = gui_test::screenshot_dir() + "/level_meter_drawn_directly.png";
    const auto panel_shot = [&] {
        EXPECT_TRUE(gui_test::save_screenshot(panel_, path));
        return wxImage(path, wxBITMAP_TYPE_PNG);
    };
    const wxPoint at = meter_->GetPosition();
    const wxColour around = pixel(panel_shot(), meter_->frame_rect().GetLeft() - 4, at.y + 200);
    const auto meter_rows = [&](const wxImage& shot, int first, int last, const wxColour* colour) {
        for (int y = first; y <= last; ++y)
            for (int x = 0; x < 22; ++x)
                ASSERT_EQ(colour ? *colour : expected_pixel(x, y), pixel(shot, at.x + x, at.y + y)) << x << "," << y;
    };

    meter_->setValue(0);
    meter_rows(panel_shot(), 0, 330, nullptr);
    meter_->setValue(-20.0f);   // drawn height 186: the bar from row 144 down
    const wxImage drawn = panel_shot();
    meter_rows(drawn, 0, 143, &around);
    meter_rows(drawn, 144, 330, nullptr);
    EXPECT_EQ(0, paints);

    meter_->Refresh();
    const wxImage repainted = panel_shot();
    EXPECT_GT(paints, 0);
    ASSERT_TRUE(drawn.IsOk() && repainted.IsOk());
    for (int y = 0; y < 331; ++y)
        for (int x = 0; x < 22; ++x)
            ASSERT_EQ(pixel(repainted, at.x + x, at.y + y), pixel(drawn, at.x + x, at.y + y)) << x << "," << y;
}

}   // namespace

TEST_F(LevelMeter, AFrameShowsTheMeterWhileNothingIsLit)
{
    frame_->Show();
    ASSERT_TRUE(gui_test::wait_shown(meter_));
    meter_->setValue(-120);
    gui_test::pump_for(0.2);
    const wxRect outline = meter_->frame_rect();
    const auto at = [&](int x, int y) {
        wxScreenDC screen;
        wxColour c;
        const wxPoint p = panel_->ClientToScreen(wxPoint(x, y));
        screen.GetPixel(p.x, p.y, &c);
        return c;
    };
    const wxColour background = at(outline.GetLeft() - 4, outline.GetTop() + 100);
    // All four sides of the outline, around the unlit meter.
    for (const wxPoint& p : {wxPoint(outline.GetLeft(), outline.GetTop() + 100),
                             wxPoint(outline.GetRight(), outline.GetTop() + 100),
                             wxPoint(outline.GetLeft() + 10, outline.GetTop()),
                             wxPoint(outline.GetLeft() + 10, outline.GetBottom())}) {
        EXPECT_EQ(LevelMeterPanel::frame_colour(), at(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_NE(background, at(p.x, p.y));
    }
}

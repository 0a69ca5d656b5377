// The status pictures: sizes, transparency, and what each one shows where the
// display relies on it (bars per charge, the same battery outline in every
// gauge picture, muted pictures without dark lines, the head patterns).
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/image.h>

#include <string>

#include "gui_test.h"
#include "pictures/Battery0.xpm"
#include "pictures/Battery1.xpm"
#include "pictures/Battery2.xpm"
#include "pictures/Battery3.xpm"
#include "pictures/Battery4.xpm"
#include "pictures/Battery5.xpm"
#include "pictures/Kugel.xpm"
#include "pictures/Memory.xpm"
#include "pictures/MuteHead.xpm"
#include "pictures/Niere.xpm"
#include "pictures/NoBattery.xpm"
#include "pictures/Superniere.xpm"

namespace {

wxImage picture(const char* const* xpm)
{
    return wxBitmap(xpm).ConvertToImage();
}

bool transparent(const wxImage& image, int x, int y)
{
    return image.HasMask() && image.GetRed(x, y) == image.GetMaskRed() &&
           image.GetGreen(x, y) == image.GetMaskGreen() && image.GetBlue(x, y) == image.GetMaskBlue();
}

bool dark(const wxImage& image, int x, int y)
{
    return !transparent(image, x, y) && image.GetRed(x, y) < 110 && image.GetGreen(x, y) < 110 &&
           image.GetBlue(x, y) < 110;
}

enum hue { NONE, RED, YELLOW, GREEN, BLUE };

hue hue_at(const wxImage& image, int x, int y)
{
    if (transparent(image, x, y)) return NONE;
    const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
    if (r > g + 80 && r > b + 80) return RED;
    if (r > b + 80 && g > b + 80) return YELLOW;
    if (g > r + 60 && g > b + 60) return GREEN;
    if (b > r + 60 && b > g + 20) return BLUE;
    return NONE;
}

TEST(Pictures, SizesAndTransparentCorners)
{
    struct row {
        const char* name;
        const char* const* xpm;
        int width, height;
    };
    const row rows[] = {
        {"Battery0", Battery0_xpm, 62, 99},       {"Battery1", Battery1_xpm, 62, 99},
        {"Battery2", Battery2_xpm, 62, 99},       {"Battery3", Battery3_xpm, 62, 99},
        {"Battery4", Battery4_xpm, 62, 99},       {"Battery5", Battery5_xpm, 62, 99},
        {"NoBattery", NoBattery_xpm, 62, 99},     {"Memory", Memory_xpm, 74, 99},
        {"MuteHead", MuteHead_xpm, 100, 100},     {"Niere", Niere_xpm, 100, 100},
        {"Superniere", Superniere_xpm, 100, 100}, {"Kugel", Kugel_xpm, 100, 100},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const wxImage image = picture(r.xpm);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(wxSize(r.width, r.height), image.GetSize());
        EXPECT_TRUE(image.HasMask());
        EXPECT_TRUE(transparent(image, 0, 0));
        EXPECT_TRUE(transparent(image, r.width - 1, r.height - 1));
    }
}

TEST(Pictures, BatteryBarsPerCharge)
{
    const char* const* batteries[] = {Battery0_xpm, Battery1_xpm, Battery2_xpm,
                                      Battery3_xpm, Battery4_xpm, Battery5_xpm};
    const hue colour[] = {NONE, RED, YELLOW, YELLOW, GREEN, GREEN};
    const wxImage empty = picture(Battery0_xpm);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(testing::Message() << "Battery" << k);
        const wxImage image = picture(batteries[k]);
        // Bar j from the bottom is centred at 31, 82 - 14 j.
        for (int j = 0; j < 5; ++j) EXPECT_EQ(j < k ? colour[k] : NONE, hue_at(image, 31, 82 - 14 * j)) << "bar " << j;
        // The outline (body sides, bottom, terminal) is the empty battery's, so
        // an overlay fits its placeholder exactly.
        for (const wxPoint& p : {wxPoint(7, 50), wxPoint(54, 50), wxPoint(31, 94), wxPoint(31, 7)}) {
            EXPECT_TRUE(dark(image, p.x, p.y)) << p.x << "," << p.y;
            EXPECT_EQ(empty.GetRed(p.x, p.y), image.GetRed(p.x, p.y));
        }
    }
}

TEST(Pictures, MutedPicturesHaveNoDarkLines)
{
    for (const char* const* xpm : {NoBattery_xpm, MuteHead_xpm}) {
        const wxImage image = picture(xpm);
        int drawn = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                if (transparent(image, x, y)) continue;
                ++drawn;
                ASSERT_FALSE(dark(image, x, y)) << x << "," << y;
                ASSERT_EQ(NONE, hue_at(image, x, y)) << x << "," << y;
            }
        EXPECT_GT(drawn, 300);
    }
}

TEST(Pictures, MemoryCardIsBlue)
{
    const wxImage image = picture(Memory_xpm);
    EXPECT_EQ(BLUE, hue_at(image, 37, 29));   // between the contacts and the label
    EXPECT_EQ(BLUE, hue_at(image, 37, 92));   // bottom edge
    EXPECT_TRUE(transparent(image, 72, 1));   // the cut corner
}

TEST(Pictures, HeadPatterns)
{
    const wxImage cardioid = picture(Niere_xpm);
    const wxImage supercardioid = picture(Superniere_xpm);
    const wxImage omni = picture(Kugel_xpm);
    // All reach the front of the polar grid (top, radius 44 about 50,50).
    for (const wxImage* image : {&cardioid, &supercardioid, &omni}) EXPECT_TRUE(dark(*image, 50, 6));
    // Behind the centre: the omni circle at full radius, the supercardioid's rear
    // lobe (about a quarter of the radius), nothing dark for the cardioid.
    EXPECT_TRUE(dark(omni, 50, 93));
    EXPECT_TRUE(dark(omni, 6, 50));
    EXPECT_TRUE(dark(supercardioid, 50, 61));
    EXPECT_FALSE(dark(supercardioid, 50, 93));
    for (int y = 54; y < 99; ++y) ASSERT_FALSE(dark(cardioid, 50, y)) << y;
    EXPECT_FALSE(dark(cardioid, 6, 50));
}

}   // namespace

// Value texts of the level-rider parameters and the order of the thresholds.
#include <gtest/gtest.h>

#include <cstdint>

#include "ilm_conversions.h"
#include "settings/dorvax_settings.h"

// Raw values and a sample rate go through ilm_row_of and ilm_value_text and are compared as text;
// a second test gives the three ordering functions thresholds that cross their neighbours.
TEST(IlmConversions, ExamplesAndEdges)
{
    struct {
        int setting;
        int value;
        uint32_t rate;
        const char* text;
    } cases[] = {
        {roi_up_th, 16384, 44100, "-6.0 dB"}, {he_th, 2047, 44100, "0.0 dB"},
        {li_th, 0, 44100, "-Inf dB"},         {he_th, 0, 44100, "-Inf dB"},
        {roi_att, 1, 44100, "0.16 s"},        {roi_rel, 10, 44100, "112.96 s"},
        {roi_att, 0, 44100, "0.00 s"},        {li_att, 8, 48000, "11.7 ms"},
        {li_rel, 0, 48000, "0.0 ms"},         {li_adv, 480, 48000, "10.00 ms"},
        {li_adv, 441, 44100, "10.00 ms"},     {he_pga_down, -36, 44100, "-18.0 dB"},
        {roi_pga_up, 3, 44100, "1.5 dB"},     {roi_pga_down_hold, 20, 44100, "1000 ms"},
        {he_step_timeout, 0, 44100, "0 ms"},  {he_max_overs, 10, 44100, "10"},
    };
    const uint32_t saved = ilmSampleRate;
    for (const auto& c : cases) {
        // ilm_value_text takes no rate argument, so the global must be set before the call: 480 at
        // 48000 and 441 at 44100 both read 10.00 ms.
        ilmSampleRate = c.rate;
        const ilm_row_spec* row = ilm_row_of(c.setting);
        ASSERT_NE(row, nullptr) << setting_name(c.setting);
        EXPECT_EQ(ilm_value_text(*row, c.value), c.text) << setting_name(c.setting) << " = " << c.value;
    }
    ilmSampleRate = saved;
}

TEST(IlmConversions, ThresholdOrder)
{
    // upper 20000, lower 10000, noise 5000
    EXPECT_EQ(ilm_order_upper(9000, 10000).value, 10000);
    EXPECT_TRUE(ilm_order_upper(9000, 10000).corrected);
    // A threshold equal to its neighbour is still in order and does not count as corrected.
    EXPECT_FALSE(ilm_order_upper(10000, 10000).corrected);
    // A value outside its two neighbours moves to the nearer one: 25000 drops to 20000, 4000 rises
    // to 5000.
    EXPECT_EQ(ilm_order_lower(25000, 20000, 5000).value, 20000);
    EXPECT_EQ(ilm_order_lower(4000, 20000, 5000).value, 5000);
    EXPECT_FALSE(ilm_order_lower(12000, 20000, 5000).corrected);
    EXPECT_EQ(ilm_order_noise(11000, 10000).value, 10000);
    EXPECT_FALSE(ilm_order_noise(10000, 10000).corrected);
}

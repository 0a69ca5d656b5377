// Value texts of the level rider and limiter parameters and the order of the
// three rider thresholds.
#include "ilm_conversions.h"

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>

#include "settings/dorvax_settings.h"

// Read by ilm_value_text for the limiter and look-ahead rows; the functions that take a rate
// argument do not look at it.
uint32_t ilmSampleRate = 44100;

namespace {

// ln(0.11): a first-order smoother has covered 89 % of a step after
// ln(0.11) / ln(1 - 2^-v) updates.
const double LN_0_11 = -2.2072749131897207;

// The rider's update period in seconds.
const double RIDER_PERIOD_S = 0.05;

// Builds the text in a stream with the classic locale, so a user's regional settings cannot turn
// "0.16 s" into "0,16 s".
std::string fixed_text(double value, int decimals, const char* unit)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(decimals) << value << unit;
    return out.str();
}

}   // namespace

// Page order. The hard end stage and the rider's gains and times are for
// service staff only (write level 2); the thresholds, the on/off switches and
// the limiter are for every administrator.
#define CHECK CONTROL_KIND_CHECKBOX
#define SLIDER CONTROL_KIND_SLIDER
#define SPIN CONTROL_KIND_SPINBUTTON
// The position in the table carries no meaning for lookups, which go by setting. Minimum and
// maximum are raw values, not units: -36..0 in an ILM_GAIN_STEP row means -18.0 to 0.0 dB.
const ilm_row_spec ilm_row_table[ILM_ROW_COUNT] = {
    // setting, caption, control, grid row and column, spin range, conversion, full scale, expert
    {he_th, "Hard end threshold", SLIDER, 0, 0, 0, 32767, ILM_LEVEL_DB, 2047, true},
    {he_pga_down, "Hard end damping level", SPIN, 0, 1, -36, 0, ILM_GAIN_STEP, 0, true},
    {he_step_timeout, "Hard end recovery time", SPIN, 0, 2, 0, 20, ILM_TIMEOUT_STEP, 0, true},
    {he_max_overs, "Over samples", SPIN, 0, 3, 1, 10, ILM_COUNT, 0, true},
    {roi_enable, "Autoleveling ON", CHECK, 1, 0, 0, 0, ILM_NO_FIELD, 0, false},
    {roi_up_th, "Upper target level", SLIDER, 2, 0, 0, 32767, ILM_LEVEL_DB, 32767, false},
    {roi_pga_down, "Damping level", SPIN, 2, 1, -6, 0, ILM_GAIN_STEP, 0, true},
    {roi_pga_down_hold, "Damping hold time", SPIN, 2, 2, 0, 20, ILM_TIMEOUT_STEP, 0, true},
    {roi_att, "Ref raise time", SPIN, 2, 3, 0, 10, ILM_RIDER_TIME, 0, true},
    {roi_low_th, "Lower target level", SLIDER, 3, 0, 0, 32767, ILM_LEVEL_DB, 32767, false},
    {roi_pga_up, "Gain level", SPIN, 3, 1, 0, 6, ILM_GAIN_STEP, 0, true},
    {roi_pga_up_hold, "Gain hold time", SPIN, 3, 2, 0, 20, ILM_TIMEOUT_STEP, 0, true},
    {roi_rel, "Ref fall time", SPIN, 3, 3, 0, 10, ILM_RIDER_TIME, 0, true},
    {roi_no_th, "Noise floor threshold", SLIDER, 4, 0, 0, 32767, ILM_LEVEL_DB, 32767, false},
    {li_enable, "Limiter ON", CHECK, 5, 0, 0, 0, ILM_NO_FIELD, 0, false},
    {li_th, "Threshold", SLIDER, 6, 0, 0, 32767, ILM_LEVEL_DB, 32767, false},
    {li_att, "Attack", SPIN, 6, 1, 0, 16, ILM_LIMITER_TIME, 0, false},
    {li_rel, "Release", SPIN, 6, 2, 0, 16, ILM_LIMITER_TIME, 0, false},
    {li_adv, "Look ahead", SPIN, 6, 3, 0, 16, ILM_LOOKAHEAD, 0, false},
};
#undef CHECK
#undef SLIDER
#undef SPIN
// Follows the declared array size, so it equals ILM_ROW_COUNT.
const int ilm_row_count = sizeof ilm_row_table / sizeof ilm_row_table[0];

// The first row with the setting wins, so a setting should appear only once in the table.
const ilm_row_spec* ilm_row_of(int setting)
{
    for (const ilm_row_spec& row : ilm_row_table)
        if (row.setting == setting) return &row;
    return nullptr;
}

// ---------------------------------------------------------------- value texts

std::string ilm_level_dB_text(int v, double full_scale)
{
    // Catches the two inputs for which the quotient or its logarithm is not finite. A value equal
    // to full scale gives "0.0 dB", and values above it read positive.
    if (v == 0 || full_scale <= 0) return "-Inf dB";
    return fixed_text(20.0 * std::log10(v / full_scale), 1, " dB");
}

std::string ilm_gain_step_text(int v)
{
    return fixed_text(v * 0.5, 1, " dB");
}

std::string ilm_timeout_step_text(int v)
{
    return std::to_string(v * 50) + " ms";
}

std::string ilm_count_text(int v)
{
    return std::to_string(v);
}

std::string ilm_rider_time_text(int v)
{
    float seconds = 0;
    // 2^-v is the smoother's share of the remaining distance per update, so a larger v means a
    // slower rider. v = 2 takes -2.2073 / ln(0.75) = 7.67 updates of 0.05 s, shown as "0.38 s".
    if (v != 0) seconds = static_cast<float>(RIDER_PERIOD_S * LN_0_11 / std::log(1.0 - std::pow(2.0, -v)));
    return fixed_text(seconds, 2, " s");
}

std::string ilm_limiter_time_text(int v, uint32_t rate)
{
    float ms = 0;
    // Dividing by 1000 turns updates per second into updates per millisecond. v = 1 at 44100 gives
    // 2.2073 / (44.1 * 0.6931) = "0.1 ms". The rate test avoids a division by zero.
    if (v != 0 && rate != 0) ms = static_cast<float>(LN_0_11 / (rate * std::log(1.0 - std::pow(2.0, -v)) / 1000.0));
    return fixed_text(ms, 1, " ms");
}

std::string ilm_lookahead_time_text(int v, uint32_t rate)
{
    // Computed in double, since an integer quotient would lose the fraction: 16 samples at 44100
    // are "0.36 ms".
    const double ms = rate != 0 ? static_cast<double>(v) / rate * 1000.0 : 0.0;
    return fixed_text(ms, 2, " ms");
}

std::string ilm_value_text(const ilm_row_spec& row, int v)
{
    // There is no default label, so a compiler that checks enumerations can point out a new
    // conversion that lacks a case.
    switch (row.conversion) {
    case ILM_LEVEL_DB: return ilm_level_dB_text(v, row.full_scale);
    case ILM_GAIN_STEP: return ilm_gain_step_text(v);
    case ILM_TIMEOUT_STEP: return ilm_timeout_step_text(v);
    case ILM_COUNT: return ilm_count_text(v);
    case ILM_RIDER_TIME: return ilm_rider_time_text(v);
    case ILM_LIMITER_TIME: return ilm_limiter_time_text(v, ilmSampleRate);
    case ILM_LOOKAHEAD: return ilm_lookahead_time_text(v, ilmSampleRate);
    case ILM_NO_FIELD: break;
    }
    // Check box rows end here with an empty text, as they have no value to show.
    return std::string();
}

int ilm_lookahead_maximum(uint32_t rate)
{
    // A hundredth of a second in samples, rounded down: 48000 gives 480. A rate of 0 gives 0,
    // which leaves only the value 0.
    return static_cast<int>(rate / 100);
}

// ---------------------------------------------------------------- threshold order

ilm_threshold_move ilm_order_upper(int moved, int lower)
{
    // The moved slider gives way, never its neighbour: 5000 against a lower target of 8000 comes
    // back as {8000, true}, while 8000 itself passes unchanged.
    if (moved < lower) return {lower, true};
    return {moved, false};
}

ilm_threshold_move ilm_order_lower(int moved, int upper, int noise)
{
    // While noise <= upper holds, at most one of the two tests can apply, so their order does not
    // matter.
    if (moved > upper) return {upper, true};
    if (moved < noise) return {noise, true};
    return {moved, false};
}

ilm_threshold_move ilm_order_noise(int moved, int lower)
{
    // A noise floor of 9000 with the lower target at 8000 is set back to 8000.
    if (moved > lower) return {lower, true};
    return {moved, false};
}

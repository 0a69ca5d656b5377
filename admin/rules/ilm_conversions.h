// The level rider and limiter parameters ("QLX"): the raw integer values of
// the hard end stage, the automatic level rider and the limiter, the rows of
// their page, and the texts that show them in units a user understands.
#pragma once

#include <cstdint>
#include <string>

// Recording sample rate the time conversions use (samples per second). 44100
// until a preset with a valid rec_sample_rate is shown; never reset.
extern uint32_t ilmSampleRate;

// How a row's raw value is shown.
enum ilm_conversion {
    ILM_NO_FIELD,       // the two on/off check boxes
    ILM_LEVEL_DB,       // 20 log10(v / full scale), "-Inf dB" at 0
    ILM_GAIN_STEP,      // v x 0.5 dB
    ILM_TIMEOUT_STEP,   // v x 50 ms
    ILM_COUNT,          // v
    ILM_RIDER_TIME,     // seconds to cover 89 % of a step, rider updated every 50 ms
    ILM_LIMITER_TIME,   // the same per sample, in ms
    ILM_LOOKAHEAD,      // v samples in ms
};

// One row of the page, in page order (which is also the order in which
// ilm_update_labels_notify refreshes the fields). The layout, the expert
// rows' visibility and the value fields all read this table.
struct ilm_row_spec {
    int setting;           // T_SETTING_ELEMENTS
    const char* caption;   // caption label above the control (check box: its own caption)
    int control_kind;      // CONTROL_KIND_CHECKBOX, _SLIDER or _SPINBUTTON
    int grid_row;          // place on the page's grid
    int grid_column;
    int minimum, maximum;   // range of a spin button (a slider spans 0..32767)
    ilm_conversion conversion;
    double full_scale;   // ILM_LEVEL_DB only
    bool expert;         // shown only to accounts whose level the setting's write level allows
};
enum { ILM_ROW_COUNT = 19 };
extern const ilm_row_spec ilm_row_table[ILM_ROW_COUNT];
extern const int ilm_row_count;
// The row of a setting, or null when the setting is not on the page.
const ilm_row_spec* ilm_row_of(int setting);

// Value texts (locale-independent: a point as the decimal separator).
std::string ilm_level_dB_text(int v, double full_scale);     // "%.1f dB" or "-Inf dB"
std::string ilm_gain_step_text(int v);                       // "%.1f dB"
std::string ilm_timeout_step_text(int v);                    // "%d ms"
std::string ilm_count_text(int v);                           // "%d"
std::string ilm_rider_time_text(int v);                      // "%.2f s"
std::string ilm_limiter_time_text(int v, uint32_t rate);     // "%.1f ms"
std::string ilm_lookahead_time_text(int v, uint32_t rate);   // "%.2f ms"
// The text of a row's conversion for raw value v at ilmSampleRate.
std::string ilm_value_text(const ilm_row_spec& row, int v);

// The maximum of the look-ahead spin button at a sample rate: 10 ms of samples.
int ilm_lookahead_maximum(uint32_t rate);

// Keeping the three rider thresholds in the order
// noise floor <= lower target <= upper target while one of them is dragged.
struct ilm_threshold_move {
    int value;        // where the moved slider ends up
    bool corrected;   // set back to a neighbour: its value field keeps its text
};
ilm_threshold_move ilm_order_upper(int moved, int lower);
ilm_threshold_move ilm_order_lower(int moved, int upper, int noise);
ilm_threshold_move ilm_order_noise(int moved, int lower);

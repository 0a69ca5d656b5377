// The level rider and limiter page ("QLX") of the main window: the value
// field beside each slider and spin button. The rows and their conversions
// are in ilm_conversions.h.
#pragma once

#include "ilm_conversions.h"

class wxSlider;
class wxTextCtrl;

// Conversions from a control into its value field.
void ilm_slider_to_dB(wxSlider* slider, wxTextCtrl* field, float full_scale);

// The two-way binding between a window's controls and the current settings:
// a bound control carries its setting's descriptor, and the descriptor knows
// its control and the control's kind. The conversions between a control's
// value and a stored value (choice display texts, cleaned text fields,
// numbers) are the same in both programs and live here.
#pragma once

#include "settings/dorvax_settings.h"

class wxWindow;

// Ties control and setting both ways; kind is a CONTROL_KIND_*. A text field
// also gets the value capacity as its maximum length, for typing and for
// pastes (limit_pastes).
void bind_setting_control(wxWindow* control, int setting, int kind);
// Undoes bind_setting_control (the control may be about to go).
void unbind_setting_control(wxWindow* control);
// The descriptor a bound control carries; null for any other window.
T_SETTING_TYPES* setting_of(const wxWindow* control);
// The control bound to a setting, or null.
wxWindow* control_of(int setting);

// The value a bound control shows, as the device text of its setting
// (characters outside the device's set substituted): a check box "1"/"0", a
// choice its selected item converted to the device text, a text field its
// text cleaned for the setting, a number control its value. False for a
// window that is not bound.
bool control_value_text(wxWindow* control, char value[SETTING_VALUE_SIZE]);

// Shows the stored value of a setting in its control: a number must be a
// whole decimal number, a choice text must be one of the list (letter case
// ignored), a text field shows the value without trailing white space and
// without a text event. A value that does not fit leaves the control as it
// was. False when the setting has no control.
bool show_setting_in_control(int setting, int preset);

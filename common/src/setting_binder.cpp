/*
 * Ties controls to the entries of settings_mapping and carries values between them and the
 * device's text form. Binding links both ways: the control's client data points to the entry, and
 * the entry holds the control and its kind. That kind alone decides which static_cast the transfer
 * functions make. control_value_text() reads a control into device text; show_setting_in_control()
 * puts a preset's stored value into one.
 */
#include "common/setting_binder.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <climits>

#include "common/pasted_text.h"
#include "serial-link/string_conversion.h"
#include "serial-link/whole_number.h"

namespace {

// A stored number: a whole decimal number with white space around it allowed.
bool parse_decimal(const std::wstring& text, int* out)
{
    long long value = 0;
    // The range limits make the cast to int lossless; on failure *out is left as it was.
    if (!parse_whole_number(text, WHOLE_NUMBER_PADDED, INT_MIN, INT_MAX, &value)) return false;
    *out = static_cast<int>(value);
    return true;
}

void trim_trailing_white(std::wstring& text)
{
    while (!text.empty() &&
           (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\r' || text.back() == L'\n'))
        text.pop_back();
}

}   // namespace

// setting is used as an index unchecked, so it must lie in 0..NUM_SETTINGS - 1, and kind must
// match the control's real class, because later casts rely on it.
void bind_setting_control(wxWindow* control, int setting, int kind)
{
    T_SETTING_TYPES& d = settings_mapping[setting];
    control->SetClientData(&d);
    d.control = control;
    d.control_kind = kind;
    if (kind == CONTROL_KIND_TEXTCTRL) {
        auto* field = static_cast<wxTextCtrl*>(control);
        // One less than the char buffer that control_value_text() fills. The limit is given to
        // typing and to limit_pastes() alike.
        field->SetMaxLength(SETTING_VALUE_SIZE - 1);
        limit_pastes(field, SETTING_VALUE_SIZE - 1);
    }
}

void unbind_setting_control(wxWindow* control)
{
    T_SETTING_TYPES* d = setting_of(control);
    // The entry is cleared only while it still names this control: if another control has been
    // bound to the same setting since, that binding stays.
    if (d && d->control == control) {
        d->control = nullptr;
        d->control_kind = CONTROL_KIND_NONE;
    }
    control->SetClientData(nullptr);
}

T_SETTING_TYPES* setting_of(const wxWindow* control)
{
    if (!control) return nullptr;
    // The cast is unchecked: client data must be null or come from bind_setting_control(), so a
    // bound control cannot carry other client data.
    return static_cast<T_SETTING_TYPES*>(control->GetClientData());
}

wxWindow* control_of(int setting)
{
    if (setting < 0 || setting >= NUM_SETTINGS) return nullptr;
    return static_cast<wxWindow*>(settings_mapping[setting].control);
}

bool control_value_text(wxWindow* control, char value[SETTING_VALUE_SIZE])
{
    const T_SETTING_TYPES* d = setting_of(control);
    if (!d) return false;
    std::wstring text;
    switch (d->control_kind) {
    case CONTROL_KIND_SPINCTRL: text = std::to_wstring(static_cast<wxSpinCtrl*>(control)->GetValue()); break;
    case CONTROL_KIND_SLIDER: text = std::to_wstring(static_cast<wxSlider*>(control)->GetValue()); break;
    case CONTROL_KIND_SPINBUTTON: text = std::to_wstring(static_cast<wxSpinButton*>(control)->GetValue()); break;
    case CONTROL_KIND_CHECKBOX: text = static_cast<wxCheckBox*>(control)->IsChecked() ? L"1" : L"0"; break;
    case CONTROL_KIND_CHOICE:
        text = static_cast<wxChoice*>(control)->GetStringSelection().ToStdWstring();
        // The last argument is the direction: false from the shown item to the stored text, true
        // the other way in show_setting_in_control().
        convert_choice_text(d->index, text, false);
        break;
    case CONTROL_KIND_TEXTCTRL:
        text = static_cast<wxTextCtrl*>(control)->GetValue().ToStdWstring();
        convert_textctrl_text(d->index, text);
        break;
    default: return false;
    }
    convert_host_to_device_string(text, value, true, SETTING_VALUE_SIZE);
    return true;
}

bool show_setting_in_control(int setting, int preset)
{
    if (setting < 0 || setting >= NUM_SETTINGS || preset < 0 || preset >= NUM_PRESETS) return false;
    const T_SETTING_TYPES& d = settings_mapping[setting];
    wxWindow* control = static_cast<wxWindow*>(d.control);
    if (!control) return false;
    std::wstring text;
    convert_device_to_host_string(current_settings[setting][preset], text);
    int number = 0;
    switch (d.control_kind) {
    case CONTROL_KIND_SPINCTRL:
        // Text that is not a whole number in int range leaves the control at its earlier value,
        // and the function still returns true.
        if (parse_decimal(text, &number)) static_cast<wxSpinCtrl*>(control)->SetValue(number);
        break;
    case CONTROL_KIND_CHECKBOX:
        // Just the value 1 ticks the box; 0 and 2 both clear it.
        if (parse_decimal(text, &number)) static_cast<wxCheckBox*>(control)->SetValue(number == 1);
        break;
    case CONTROL_KIND_CHOICE: {
        convert_choice_text(setting, text, true);
        auto* choice = static_cast<wxChoice*>(control);
        // The false makes the search ignore case. A value with no matching item keeps the earlier
        // selection.
        const int item = choice->FindString(wxString(text), false);
        if (item != wxNOT_FOUND) choice->SetSelection(item);
        break;
    }
    case CONTROL_KIND_TEXTCTRL:
        // Leading white space stays: " 12\r\n" becomes " 12".
        trim_trailing_white(text);
        // Without a text event: showing a value is no edit.
        static_cast<wxTextCtrl*>(control)->ChangeValue(wxString(text));
        break;
    case CONTROL_KIND_SLIDER:
        if (parse_decimal(text, &number)) static_cast<wxSlider*>(control)->SetValue(number);
        break;
    case CONTROL_KIND_SPINBUTTON:
        if (parse_decimal(text, &number)) static_cast<wxSpinButton*>(control)->SetValue(number);
        break;
    default: break;
    }
    control->Refresh();
    return true;
}

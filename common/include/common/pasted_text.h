// Pastes into length-limited text fields. GTK drops a paste whole when it
// does not fit the room a field has left, after it has already removed the
// selection the paste was meant to replace: a long text pasted over a
// field's whole text would leave the field empty, and a bound field would
// send that empty value to the device. Fields of both programs take pastes
// through here instead.
#pragma once

#include <wx/string.h>

class wxTextCtrl;
class wxWindow;

// What a paste leaves in a field of at most `limit` characters whose text is
// `value` with the selection [from, to) (from == to: the caret).
struct paste_outcome {
    wxString text;      // the field's new text
    long caret = 0;     // the insertion point after the pasted part
    size_t kept = 0;    // characters of the pasted text that went in
    bool cut = false;   // the pasted text did not fit whole
};
// The selection is replaced by the pasted text. A tab, and in a one-line
// field a line break, becomes a space (two words never run together); of a
// pasted text longer than the room left, its first characters that fit go in.
paste_outcome paste_into(const wxString& value, long from, long to, const wxString& pasted, size_t limit,
                         bool multi_line);

// Makes every paste into `field` follow paste_into with the field's limit.
// The field then gets one text event for the whole paste (never one for an
// intermediate empty text), and when the paste was cut short the user is
// told in a message box how many characters were kept.
void limit_pastes(wxTextCtrl* field, size_t limit);

// The notice shown when a paste was cut short.
wxString paste_cut_message(size_t kept, size_t limit);
extern const wxChar PASTE_CUT_CAPTION[];   // "Text too long"

/*
 * Squeezes a caption into one line, with single spaces between words and none at the ends.
 */
#include "common/accessible_name.h"

#include <wx/window.h>

wxString one_line_caption(const wxString& caption)
{
    wxString out;
    bool space = false;
    for (wxUniChar c : caption) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            // The space is only noted here and written before the next word, so trailing ones
            // vanish.
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

#include "common/message_box.h"

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

namespace {

int answer_of(int id)
{
    switch (id) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_CANCEL: return wxCANCEL;
    default: return wxOK;
    }
}

}   // namespace

// GTK's own box shows no icon under the default theme; the generic box
// draws the one the style names (and none without an icon style).
int show_message_box(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    wxGenericMessageDialog box(parent, message, caption, style);
    return answer_of(box.ShowModal());
}

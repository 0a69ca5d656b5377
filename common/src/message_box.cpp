#include "common/message_box.h"

#include <wx/msgdlg.h>

#ifdef __WXGTK__
#include <wx/generic/msgdlgg.h>
#endif

namespace {

[[maybe_unused]] int answer_of(int id)
{
    switch (id) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_CANCEL: return wxCANCEL;
    default: return wxOK;
    }
}

}   // namespace

int show_message_box(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
#ifdef __WXGTK__
    // With a box that draws the icon; without an icon style it draws none.
    wxGenericMessageDialog box(parent, message, caption, style);
    return answer_of(box.ShowModal());
#else
    return wxMessageBox(message, caption, style, parent);
#endif
}

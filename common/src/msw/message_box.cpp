#include "common/message_box.h"

#include <wx/msgdlg.h>

// The system's box draws the icon the style names.
int show_message_box(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    return wxMessageBox(message, caption, style, parent);
}

// Message boxes and file choosers, or a test's answers to them.
#include "common/ui_prompts.h"

#include "common/message_box.h"

#include <wx/filedlg.h>

namespace {
// While set, both prompt functions hand their question to it and open no window. It is not owned
// here: it must stay alive until it is replaced or set to nullptr.
ui_prompt_answerer* installed_answerer = nullptr;
}

void set_ui_prompt_answerer(ui_prompt_answerer* answerer)
{
    installed_answerer = answerer;
}

int ovq_message_box(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    if (installed_answerer) return installed_answerer->answer_message(message, caption, style);
    return show_message_box(message, caption, style, parent);
}

wxString ovq_choose_file(wxWindow* parent, const wxString& message, const wxString& wildcard, long style)
{
    if (installed_answerer) return installed_answerer->answer_file(message, wildcard, style);
    wxFileDialog dialog(parent, message, wxEmptyString, wxEmptyString, wildcard, style);
    // A cancelled chooser gives an empty string, which callers must tell from a path.
    if (dialog.ShowModal() != wxID_OK) return wxString();
    return dialog.GetPath();
}

// Message boxes and file choosers of both programs go through here, so that
// tests can answer them.
#pragma once

#include <wx/filedlg.h>   // wxFD_* styles for callers
#include <wx/msgdlg.h>    // wxYES_NO, wxICON_* styles for callers
#include <wx/string.h>
#include <wx/window.h>

// Shows a modal message box; returns wxOK, wxYES, wxNO or wxCANCEL.
int ovq_message_box(const wxString& message, const wxString& caption, long style, wxWindow* parent);

// Shows a modal file dialog; returns the chosen path, or an empty string when
// it was cancelled. style: wxFD_SAVE | wxFD_OVERWRITE_PROMPT, or wxFD_OPEN | wxFD_FILE_MUST_EXIST.
wxString ovq_choose_file(wxWindow* parent, const wxString& message, const wxString& wildcard, long style);

// A test installs one of these; every prompt is then answered by it instead of
// being shown.
class ui_prompt_answerer {
public:
    virtual ~ui_prompt_answerer() = default;
    virtual int answer_message(const wxString& message, const wxString& caption, long style) = 0;
    virtual wxString answer_file(const wxString& message, const wxString& wildcard, long style) = 0;
};
void set_ui_prompt_answerer(ui_prompt_answerer* answerer);

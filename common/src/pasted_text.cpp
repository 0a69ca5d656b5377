/*
 * Replaces a text field's own paste with one that respects a length limit. The paste handler reads
 * the clipboard and the selection, paste_into computes the resulting text without touching the
 * control, and the handler then stores it, sends one text event and tells the user if anything was
 * cut.
 */
#include "common/pasted_text.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "common/ui_prompts.h"

const wxChar PASTE_CUT_CAPTION[] = wxT("Text too long");

paste_outcome paste_into(const wxString& value, long from, long to, const wxString& pasted, size_t limit,
                         bool multi_line)
{
    const long length = static_cast<long>(value.length());
    // Both ends are forced into the text and into order, so the subtraction below cannot go
    // negative.
    from = std::max(0L, std::min(from, length));
    to = std::max(from, std::min(to, length));

    wxString insert = pasted;
    insert.Replace(wxT("\t"), wxT(" "));
    if (!multi_line) {
        // The pair goes first; replaced singly, its two characters would leave two spaces.
        insert.Replace(wxT("\r\n"), wxT(" "));
        insert.Replace(wxT("\n"), wxT(" "));
        insert.Replace(wxT("\r"), wxT(" "));
    }
    const size_t remaining = value.length() - static_cast<size_t>(to - from);
    // The selected text makes room for the paste: 8 characters with 3 selected and a limit of 10
    // leave room for 5. A value already over the limit gives 0 instead of wrapping around.
    const size_t room = limit > remaining ? limit - remaining : 0;

    paste_outcome out;
    out.cut = insert.length() > room;
    if (out.cut) insert.Truncate(room);
    out.kept = insert.length();
    out.text = value.Left(from) + insert + value.Mid(to);
    out.caret = from + static_cast<long>(insert.length());
    return out;
}

wxString paste_cut_message(size_t kept, size_t limit)
{
    return wxString::Format(wxT("The pasted text is longer than this field allows (at most %u characters): only its "
                                "first %u characters were kept."),
                            static_cast<unsigned>(limit), static_cast<unsigned>(kept));
}

namespace {

bool clipboard_text(wxString* text)
{
    // Holds the clipboard open until the function returns, on each path.
    wxClipboardLocker locker;
    if (!locker || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return false;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) return false;
    *text = data.GetText();
    return true;
}

}   // namespace

void limit_pastes(wxTextCtrl* field, size_t limit)
{
    field->Bind(wxEVT_TEXT_PASTE, [field, limit](wxClipboardTextEvent& event) {
        if (!field->IsEditable()) return;   // nothing to paste into
        wxString pasted;
        if (!clipboard_text(&pasted)) {
            // Without readable text the event passes on to the control's own handling.
            event.Skip();
            return;
        }
        long from = 0;
        long to = 0;
        field->GetSelection(&from, &to);
        if (from == to) from = to = field->GetInsertionPoint();
        const paste_outcome out = paste_into(field->GetValue(), from, to, pasted, limit, field->IsMultiLine());
        // A paste that changes nothing sends no text event and leaves the caret and selection
        // alone.
        if (out.text != field->GetValue()) {
            // One text event for the whole paste.
            field->ChangeValue(out.text);
            field->SetInsertionPoint(out.caret);
            // ChangeValue sends no event itself, so handlers of the field learn of the new text
            // through this one.
            wxCommandEvent changed(wxEVT_TEXT, field->GetId());
            changed.SetEventObject(field);
            changed.SetString(out.text);
            field->GetEventHandler()->ProcessEvent(changed);
        }
        // The message comes last, when the field already shows what was kept.
        if (out.cut) ovq_message_box(paste_cut_message(out.kept, limit), PASTE_CUT_CAPTION, wxOK | wxICON_INFORMATION,
                                     wxGetTopLevelParent(field));
    });
}

/*
 * Shows a window with a gauge, a count and a Cancel button while values are exchanged with the
 * device. busy(true) resets the state and shows the window, which is created on first use and then
 * reused; busy(false) hides it. In between, progress() and asking_again() record what happened and
 * pass it to Show(), which updates the controls and then calls the watcher. Cancel interrupts
 * nothing itself: it sets cancelled_, which holds until the next busy(true).
 */
#include "common/transfer_progress.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include "common/FontProvider.h"
#include "common/busy_scope.h"
#include "common/draw_now.h"

namespace {
// One watcher serves every transfer_progress object; Show() skips the call when it is empty.
transfer_progress_watcher watcher;

// The window the user looks at: the one with the focus (a dialog over the
// main window), else the command's own.
wxWindow* owner_of(wxWindow* parent)
{
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* top = focus ? wxGetTopLevelParent(focus) : nullptr;
    if (top && top->IsShown()) return top;
    // Reached when no window has the focus or its top-level window is hidden. A null parent gives
    // null.
    return parent ? wxGetTopLevelParent(parent) : nullptr;
}
}   // namespace

void set_transfer_progress_watcher(transfer_progress_watcher w)
{
    watcher = std::move(w);
}

wxString transfer_progress_detail(const transfer_position& at)
{
    return wxString::Format(wxT("%d of %d values (%s)"), at.done, at.total,
                            wxString::FromUTF8(preset_caption(at.preset).c_str()));
}

wxString transfer_progress_repeats(int repeats, bool repeating)
{
    if (repeats <= 0) return wxString();
    // While a reply is awaited again the running count is shown; afterwards 1 and 2 repeats read
    // "1 lost reply was asked again" and "2 lost replies were asked again".
    if (repeating) return wxString::Format(wxT("A reply was lost: asking again (%d so far)"), repeats);
    return repeats == 1 ? wxString(wxT("1 lost reply was asked again"))
                        : wxString::Format(wxT("%d lost replies were asked again"), repeats);
}

transfer_progress::transfer_progress(wxWindow* parent, const wxString& title) : parent_(parent), title_(title) {}

transfer_progress::~transfer_progress()
{
    // The busy scope was built on dialog_, so it ends before the dialog goes.
    busy_.reset();
    // Destroy() instead of delete, since wx deletes a top-level window only after its pending
    // events are handled.
    if (dialog_) dialog_->Destroy();
}

void transfer_progress::CreateWindow()
{
    dialog_ = new wxDialog(owner_of(parent_), wxID_ANY, title_, wxDefaultPosition, wxDefaultSize, wxCAPTION,
                           "TransferProgress");
    dialog_->SetFont(*FontProvider::normalFont());
    auto* heading = new wxStaticText(dialog_, wxID_ANY, title_, wxDefaultPosition, wxDefaultSize, 0, "ProgressHeading");
    wxFont bold = *FontProvider::normalFont();
    bold.MakeBold();
    heading->SetFont(bold);
    // The range of 1 is provisional; Show() sets the real one from the first position whose total
    // is above 0.
    gauge_ = new wxGauge(dialog_, wxID_ANY, 1, wxDefaultPosition, wxSize(360, -1), wxGA_HORIZONTAL | wxGA_SMOOTH,
                         wxDefaultValidator, "ProgressGauge");
    // Fixed sizes: a changed count is drawn without laying the window out again.
    const wxString widest = wxT("A reply was lost: asking again (8888 so far)");
    detail_ = new wxStaticText(dialog_, wxID_ANY, wxT(" "), wxDefaultPosition, wxDefaultSize,
                               wxST_NO_AUTORESIZE, "ProgressDetail");
    repeat_note_ = new wxStaticText(dialog_, wxID_ANY, wxT(" "), wxDefaultPosition, wxDefaultSize,
                                    wxST_NO_AUTORESIZE, "ProgressRepeats");
    for (wxStaticText* t : {detail_, repeat_note_}) t->SetMinSize(wxSize(t->GetTextExtent(widest).GetWidth(), -1));
    cancel_ = new wxButton(dialog_, wxID_CANCEL, wxT("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "ProgressCancel");
    // The handler does not skip the event, so wxDialog's own handling of wxID_CANCEL, which would
    // close the window, does not run.
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(heading, 0, wxBOTTOM, 8);
    column->Add(gauge_, 0, wxEXPAND | wxBOTTOM, 6);
    column->Add(detail_, 0, wxEXPAND | wxBOTTOM, 2);
    column->Add(repeat_note_, 0, wxEXPAND | wxBOTTOM, 10);
    column->Add(cancel_, 0, wxALIGN_RIGHT);
    auto* frame = new wxBoxSizer(wxVERTICAL);
    frame->Add(column, 1, wxEXPAND | wxALL, 14);
    dialog_->SetSizerAndFit(frame);
    dialog_->CentreOnParent();
}

void transfer_progress::busy(bool on)
{
    if (on) {
        // Clears the last transfer's state, as the object and its window may serve several
        // transfers.
        cancelled_ = false;
        repeating_ = false;
        repeats_ = 0;
        position_ = transfer_position{0, 0, 0};
        if (!dialog_) CreateWindow();
        cancel_->SetLabel(wxT("Cancel"));
        cancel_->Enable();
        gauge_->SetValue(0);
        detail_->SetLabel(wxT(" "));
        repeat_note_->SetLabel(wxT(" "));
        dialog_->Show();
        busy_.reset(new busy_scope(dialog_));
        cancel_->SetFocus();
        draw_now(dialog_);
    } else {
        busy_.reset();
        if (dialog_) dialog_->Hide();
    }
}

void transfer_progress::Show(const transfer_position* at)
{
    // Before the first busy(true) the controls do not exist, and after busy(false) they are
    // hidden; the watcher is not called then either.
    if (!dialog_ || !dialog_->IsShown()) return;
    if (at) {
        // The range is set before the value, because a gauge takes values only up to its range. A
        // total of 0 or less keeps the earlier range.
        if (gauge_->GetRange() != at->total && at->total > 0) gauge_->SetRange(at->total);
        // Limited to 0..total: with a total of 10, 12 shows as 10 and -1 as 0.
        gauge_->SetValue(at->done < 0 ? 0 : at->done > at->total ? at->total : at->done);
        detail_->SetLabel(transfer_progress_detail(*at));
    }
    repeat_note_->SetLabel(transfer_progress_repeats(repeats_, repeating_));
    if (watcher) watcher(*this);
}

void transfer_progress::progress(const transfer_position& at)
{
    // A new position ends the "asking again" note, while repeats_ keeps its count for the whole
    // transfer.
    repeating_ = false;
    position_ = at;
    Show(&at);
    // A press of Cancel can reach OnCancel() inside this call, so cancelled_ may have changed when
    // progress() returns.
    handle_input_of(dialog_);
}

void transfer_progress::asking_again()
{
    ++repeats_;
    repeating_ = true;
    // Without a position the gauge and count stay as they are and only the note changes.
    Show(nullptr);
    // COMPORT may be held here: draw, take no input.
    draw_pending();
}

void transfer_progress::OnCancel()
{
    if (cancelled_) return;
    cancelled_ = true;
    // The label and the disabled state last until the next busy(true) restores the button.
    cancel_->SetLabel(wxT("Cancelling..."));
    cancel_->Disable();
}

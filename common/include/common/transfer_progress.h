// The progress window of a transfer that can take longer than a moment:
// what runs, how many of how many values, which preset, a lost reply being
// asked again, and Cancel. The transfer still runs on the GUI thread: between
// its exchanges the window is drawn and its Cancel button is the only input
// handled; every other window is disabled meanwhile (busy_scope) and input
// made to it is discarded. Cancel stops the transfer before its next
// exchange; the caller then says what was and was not done.
#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>

#include "settings/preset_transfer.h"

class busy_scope;
class wxButton;
class wxDialog;
class wxGauge;
class wxStaticText;
class wxWindow;

class transfer_progress : public transfer_observer {
public:
    // parent: the window whose command runs; title: what runs
    // ("Loading settings from device").
    transfer_progress(wxWindow* parent, const wxString& title);
    ~transfer_progress() override;
    transfer_progress(const transfer_progress&) = delete;
    transfer_progress& operator=(const transfer_progress&) = delete;

    // on: the progress window is shown and drawn, every other window
    // disabled; off: input made meanwhile is discarded, the window goes.
    void busy(bool on) override;
    void progress(const transfer_position& at) override;
    void asking_again() override;
    bool stop_requested() override { return cancelled_; }

    // Whether Cancel was pressed (the transfer stops at its next exchange).
    bool cancelled() const { return cancelled_; }
    // Requests repeated after a lost reply so far.
    int repeats() const { return repeats_; }
    // Where the transfer stood at the last progress().
    const transfer_position& position() const { return position_; }
    // The window (shown while busy), else nullptr.
    wxDialog* window() const { return dialog_; }

private:
    void CreateWindow();
    void OnCancel();
    void Show(const transfer_position* at);

    wxWindow* parent_;
    wxString title_;
    wxDialog* dialog_ = nullptr;
    wxStaticText* detail_ = nullptr;
    wxStaticText* repeat_note_ = nullptr;
    wxGauge* gauge_ = nullptr;
    wxButton* cancel_ = nullptr;
    std::unique_ptr<busy_scope> busy_;
    transfer_position position_{0, 0, 0};
    bool cancelled_ = false;
    bool repeating_ = false;
    int repeats_ = 0;
};

// The window's texts.
// "258 of 860 values (PRESET 3)"
wxString transfer_progress_detail(const transfer_position& at);
// "A reply was lost: asking again (3 so far)" while repeating, else
// "3 lost replies were asked again"; empty before the first.
wxString transfer_progress_repeats(int repeats, bool repeating);

// For tests and screenshots: runs at every progress() and asking_again() of
// every progress window once it is drawn, before its input is handled
// (nullptr: none).
using transfer_progress_watcher = std::function<void(transfer_progress& progress)>;
void set_transfer_progress_watcher(transfer_progress_watcher watcher);

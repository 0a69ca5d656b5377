// The progress of a transfer on standard error, one line rewritten in place
// ("preset 3/10, 268/860 values"), only while standard error is a terminal
// and not --quiet; a script's standard error gets none of it.
#pragma once

#include "settings/preset_transfer.h"

class progress_line : public transfer_observer {
public:
    // what opens the line ("reading", "writing", "verifying").
    explicit progress_line(const char* what);
    ~progress_line() override;
    void busy(bool on) override;
    void progress(const transfer_position& at) override;
    void asking_again() override;

private:
    void draw();
    void clear();
    const char* what_;
    bool shown_;       // a terminal is there and the line is wanted
    bool drawn_ = false;
    bool asking_ = false;
    transfer_position at_{0, 0, 0};
};

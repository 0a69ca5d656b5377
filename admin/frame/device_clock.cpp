// The device clock: "Sync now" on the Clock page, and the one automatic sync
// after a login when the device asks for it.
#include "device_clock.h"

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/datetime.h>
#include <wx/spinctrl.h>

#include "VarnockFrm.h"
#include "serial-link/comport.h"
#include "serial-link/transactions.h"

namespace {

int clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

}   // namespace

void VarnockFrm::SetDeviceClock(wxDateTime* when)
{
    if (!connected || !when || !when->IsValid()) return;
    const wxDateTime::Tm tm = when->GetTm(wxDateTime::Local);
    const std::string line = settime_command_line(tm.year, tm.mon + 1, tm.mday, tm.hour, tm.min, tm.sec);
    // The reply is not examined: the next keep-alive tick shows the clock.
    comport_lock lock;
    device_run_command(SETTIME_TAG, line.c_str());
}

void VarnockFrm::rtc_sync_nowClick(wxCommandEvent&)
{
    CommitPendingEdits();
    wxDateTime when;
    if (rtc_use_realtime && rtc_use_realtime->IsChecked()) {
        when = wxDateTime::Now();
    } else {
        if (!DatePicker || !rtc_hour || !rtc_minute) return;
        when = DatePicker->GetValue();
        if (!when.IsValid()) return;
        when.SetHour(static_cast<wxDateTime::wxDateTime_t>(clamp(rtc_hour->GetValue(), 0, 23)));
        when.SetMinute(static_cast<wxDateTime::wxDateTime_t>(clamp(rtc_minute->GetValue(), 0, 59)));
        when.SetSecond(0);
        when.SetMillisecond(0);
    }
    SetDeviceClock(&when);
}

void VarnockFrm::InitialRTCUpdate()
{
    if (!connected) return;
    char text[RECORD_PAYLOAD_SIZE] = "";
    bool requested = false;
    {
        comport_lock lock;
        if (device_read_text(current_rtc_autosync_path().c_str(), text, sizeof text))
            requested = rtc_autosync_requested(text);
    }
    if (!requested) return;
    wxDateTime now = wxDateTime::Now();
    SetDeviceClock(&now);
}

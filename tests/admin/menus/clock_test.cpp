// The device clock: "Sync now" with the host's time or the picked one, the
// automatic sync after a login, and the lines the device receives.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/datetime.h>
#include <wx/spinctrl.h>

#include <string>
#include <vector>

#include "device_clock.h"
#include "gui_test.h"
#include "menus_fixture.h"

namespace {

// The SETTIME lines the device received, in order.
std::vector<std::string> settime_lines(const std::string& trace)
{
    // (A plain search: std::regex trips GCC's maybe-uninitialized warning in
    // the sanitizer build.)
    std::vector<std::string> lines;
    const std::string head = "code=17 name=\"SETTIME\" text=\"";
    for (size_t at = trace.find(head); at != std::string::npos; at = trace.find(head, at)) {
        at += head.size();
        const size_t end = trace.find('"', at);
        if (end == std::string::npos) break;
        lines.push_back(trace.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The manual clock controls are usable only while automatic sync is off.
void manual_clock(VarnockFrm* frame)
{
    set_value(rtc_autosync, 0, "0");
    frame->StringSettingsToControls(-1);
    ASSERT_TRUE(frame->rtc_sync_now->IsEnabled());
}

}   // namespace

TEST_F(MenusTest, SyncNowSendsThePickedDateWithSecondsZero)
{
    ASSERT_TRUE(connect_device(4));
    manual_clock(frame);
    frame->rtc_use_realtime->SetValue(false);
    frame->DatePicker->SetValue(wxDateTime(5, wxDateTime::Mar, 2024));
    frame->rtc_hour->SetValue(7);
    frame->rtc_minute->SetValue(9);
    clear_trace();
    gui_test::click(frame->rtc_sync_now);
    const std::vector<std::string> lines = settime_lines(trace());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "date -s 2024.03.05-07:09:00; /dorvax/scripts/sync_with_rtc");
}

TEST_F(MenusTest, SyncNowWithHostTimeSendsTheComputersTime)
{
    ASSERT_TRUE(connect_device(4));
    manual_clock(frame);
    frame->rtc_use_realtime->SetValue(true);
    clear_trace();
    const wxDateTime before = wxDateTime::Now();
    gui_test::click(frame->rtc_sync_now);
    const wxDateTime after = wxDateTime::Now();
    const std::vector<std::string> lines = settime_lines(trace());
    ASSERT_EQ(lines.size(), 1u);
    const wxString line = wxString::FromUTF8(lines[0].c_str());
    wxDateTime sent;
    wxString::const_iterator end;
    ASSERT_TRUE(sent.ParseFormat(line, wxT("date -s %Y.%m.%d-%H:%M:%S"), &end)) << lines[0];
    EXPECT_TRUE(sent.IsBetween(before.Subtract(wxTimeSpan::Seconds(1)), after)) << lines[0];
    EXPECT_EQ(wxString(end, line.end()), wxT("; /dorvax/scripts/sync_with_rtc"));
}

TEST_F(MenusTest, NoClockWithoutLink)
{
    ASSERT_TRUE(connect_device(4));
    manual_clock(frame);
    disconnect_device();
    ASSERT_FALSE(frame->connected);
    wxCommandEvent click(wxEVT_BUTTON, VarnockFrm::ID_RTC_SYNC_NOW);
    frame->rtc_sync_nowClick(click);   // nothing to send to, no message
    frame->InitialRTCUpdate();
    EXPECT_TRUE(gui_test::prompts().log().empty());
    EXPECT_TRUE(settime_lines(trace()).empty());
}

// After a login the clock is set once exactly when the device's current
// rtc_autosync value is 1.
TEST_F(MenusTest, InitialClockUpdateFollowsTheDevicesAutosync)
{
    ASSERT_TRUE(connect_device(4));
    struct {
        const char* content;
        size_t syncs;
    } cases[] = {{"1\n", 1}, {"0\n", 0}, {"yes", 0}, {nullptr, 0}};
    for (const auto& c : cases) {
        const std::string path = state_path("dorvax/settings/current/rtc_autosync");
        if (c.content)
            write_text_file(path, c.content);
        else
            std::remove(path.c_str());
        clear_trace();
        frame->InitialRTCUpdate();
        const std::string t = trace();
        EXPECT_NE(t.find("/dorvax/settings/current/rtc_autosync"), std::string::npos) << "the value is asked";
        EXPECT_EQ(settime_lines(t).size(), c.syncs) << (c.content ? c.content : "(no file)");
    }
}

// The realtime tick copies the computer's time into the clock controls while
// "Use host time" is checked, and leaves typed values alone otherwise.
TEST_F(MenusTest, RealtimeTickFollowsUseHostTime)
{
    frame->rtc_use_realtime->SetValue(false);
    frame->rtc_hour->SetValue(3);
    frame->rtc_minute->SetValue(33);
    frame->DatePicker->SetValue(wxDateTime(1, wxDateTime::Jan, 2020));
    wxTimerEvent tick(*frame->RealtimeTimer);
    frame->GetEventHandler()->ProcessEvent(tick);
    EXPECT_EQ(frame->rtc_hour->GetValue(), 3);
    EXPECT_EQ(frame->rtc_minute->GetValue(), 33);

    frame->rtc_use_realtime->SetValue(true);
    frame->GetEventHandler()->ProcessEvent(tick);
    const wxDateTime now = wxDateTime::Now();
    EXPECT_EQ(frame->DatePicker->GetValue().GetDateOnly(), now.GetDateOnly());
    EXPECT_EQ(frame->rtc_hour->GetValue(), now.GetHour());
}

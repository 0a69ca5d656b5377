// The connection lifecycle against the real simulator: the port list,
// connecting (every preset read in one report, the active preset, the
// device's scripts, the clock), disconnecting, closing, and a link that is
// lost by a pulled cable or by a device that stops answering.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <wx/datetime.h>
#include <wx/uiaction.h>

#include <chrono>
#include <thread>

#include <cerrno>

#include "common/help_document.h"
#include "common/permission_tip.h"
#include "common/setting_binder.h"
#include "frame_fixture.h"
#include "status_rules.h"
#include "refused_port.h"
#include "serial-link/link_trace.h"
#include "serial-link/serial_port.h"
#include "settings/report_presenter.h"

using namespace pellitt_test;
using gui_test::prompts;
using gui_test::wait_until;

namespace {

bool connect_button_is(DORVAX_PellittFrm* frame, const wxString& label, bool pressed)
{
    return frame->ConnectButton->GetLabel() == label && frame->ConnectButton->GetValue() == pressed;
}

// Clicks the middle of a window with the real pointer: the toolkit gets the
// click as a user's, whenever the program next reads its input.
void real_click(wxWindow* window)
{
    const wxRect r = window->GetScreenRect();
    wxUIActionSimulator mouse;
    mouse.MouseMove(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    mouse.MouseClick();
}

// Where `what` first occurs in the trace, or npos.
size_t at(const std::string& trace, const std::string& what)
{
    return trace.find(what);
}

// Every control the user could change or press, with its name.
std::vector<wxWindow*> user_controls(DORVAX_PellittFrm* frame)
{
    std::vector<wxWindow*> controls;
    for (int s = 0; s < NUM_SETTINGS; ++s)
        if (wxWindow* c = control_of(s)) controls.push_back(c);
    for (const T_PRESET_BTN& b : frame->preset_button_list) controls.push_back(b.button);
    controls.push_back(frame->MetaDataBtn);
    controls.push_back(frame->SetDateTimeButton);
    return controls;
}

void expect_locked(DORVAX_PellittFrm* frame)
{
    for (wxWindow* c : user_controls(frame)) EXPECT_FALSE(c->IsEnabled()) << c->GetName() << " is usable";
}

// Non-loopback requests in a piece of the trace.
int requests_besides_link_checks(const std::string& trace)
{
    int n = 0;
    size_t pos = 0;
    while ((pos = trace.find("in code=", pos)) != std::string::npos) {
        const size_t end = trace.find('\n', pos);
        const std::string line = trace.substr(pos, end - pos);
        if (line.find("LOOPBACK") == std::string::npos) ++n;
        pos = end;
    }
    return n;
}

// Keeps what the load reported and the connect button's label at that moment.
class label_at_report : public report_presenter {
public:
    explicit label_at_report(wxToggleButton* button) : button_(button) {}
    void show_report(const std::wstring& action, const std::wstring& report) override
    {
        ++reports;
        this->action = action;
        this->report = report;
        label = button_->GetLabel();
    }
    void show_design_error(const std::wstring&) override {}
    int reports = 0;
    std::wstring action, report;
    wxString label;

private:
    wxToggleButton* button_;
};

}   // namespace

TEST_F(FrameTest, PortChooserListsTheDeviceWithinASecond)
{
    ASSERT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("no device found"); }, 3));
    EXPECT_EQ(1u, frame->PortChoice->GetCount());
    start_device();
    EXPECT_EQ(1u, frame->PortChoice->GetCount());
    dev->pull_cable();
    EXPECT_TRUE(wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("no device found"); }, 3));
}

TEST_F(FrameTest, ConnectOutcomes)
{
    struct outcome {
        const char* what;
        bool device;
        const char* faults;
        const char* label;
        bool connected;
    } cases[] = {
        {"no device", false, "", "Connect", false},
        {"device that does not answer", true, "silent", "Reconnect", false},
        {"working device", true, "", "Disconnect", true},
    };
    for (const outcome& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.device) {
            device_options options;
            options.faults = c.faults;
            start_device(options);
        } else {
            ASSERT_TRUE(
                wait_until([&] { return frame->PortChoice->GetStringSelection() == wxT("no device found"); }, 3));
        }
        toggle_connect(frame, true);
        EXPECT_TRUE(connect_button_is(frame, wxString::FromAscii(c.label), c.connected));
        EXPECT_EQ(c.connected, frame->connected);
        EXPECT_EQ(c.connected, frame->PollTimer->IsRunning());
        EXPECT_EQ(c.connected, port_is_open());
        EXPECT_TRUE(prompts().messages().empty());
        drop_device();
    }
}

TEST_F(FrameTest, ConnectReadsEveryPresetInOneReportAndStartsTheDevice)
{
    label_at_report presenter(frame->ConnectButton);
    set_report_presenter(&presenter);
    connect(device_options(), [](device& d) {
        d.write("/dorvax/settings/current_preset", "3\n");
        d.set_setting(3, "rec_mic_level", "40");
        d.set_setting(3, "roi_enable", "0");
        d.write("/dorvax/settings/5/rec_line_level", "99\n");   // out of range: repaired and reported
    });
    set_report_presenter(nullptr);

    EXPECT_TRUE(connect_button_is(frame, wxT("Disconnect"), true));
    EXPECT_EQ(AUTH_LEVEL_LINKED, auth_level);
    EXPECT_TRUE(frame->PollTimer->IsRunning());
    EXPECT_EQ(0.0f, frame->shown_level) << "the meter starts at the top";

    // One report for the whole load, while the button says what is going on.
    EXPECT_EQ(1, presenter.reports);
    EXPECT_EQ(L"loading from device", presenter.action);
    EXPECT_NE(std::wstring::npos, presenter.report.find(L"\"rec_line_level\" preset: #5 invalid_value: \"99\""));
    EXPECT_EQ(wxT("Fetching settings..."), presenter.label);

    // The device's active preset is shown.
    EXPECT_EQ(3, frame->active_preset);
    EXPECT_TRUE(frame->BTN_PRESET[3]->GetValue());
    EXPECT_EQ(40, frame->MicLevel->GetValue());
    EXPECT_EQ(wxT("40dB"), frame->MicGainText->GetLabel());

    // In order: handshake, memory figures, all ten presets, the active preset,
    // the hardware type, the device's buffer and monitoring, the clock (rtc_autosync is 1).
    const std::string t = dev->trace();
    EXPECT_EQ(860, count_occurrences(t, "in code=1 name=\"/dorvax/settings/") -
                       count_occurrences(t, "in code=1 name=\"/dorvax/settings/current_preset"));
    const size_t steps[] = {
        at(t, "in code=4 name=\"LOOPBACKTEST\""),
        at(t, "text=\"/dorvax/scripts/set_mem_info\""),
        at(t, "in code=1 name=\"/dorvax/settings/0/mic_label\""),
        at(t, "in code=1 name=\"/dorvax/settings/9/li_adv\""),
        at(t, "in code=1 name=\"/dorvax/settings/current_preset\""),
        at(t, "in code=1 name=\"/tmp/hw_type\""),
        at(t, "text=\"/dorvax/scripts/buffer_on\""),
        at(t, "text=\"/dorvax/scripts/monitoring_on\""),
        at(t, "in code=17 name=\"SETTIME\""),
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        ASSERT_NE(std::string::npos, steps[i]) << "step " << i;
        if (i > 0) {
            EXPECT_LT(steps[i - 1], steps[i]) << "step " << i;
        }
    }
}

TEST_F(FrameTest, ConnectSetsTheClockOnlyWhenThePresetAsks)
{
    for (const char* autosync : {"1", "0"}) {
        SCOPED_TRACE(autosync);
        connect(device_options(), [&](device& d) {
            for (int p = 0; p < NUM_PRESETS; ++p) d.set_setting(p, "rtc_autosync", autosync);
        });
        EXPECT_EQ(autosync[0] == '1' ? 1 : 0, count_occurrences(dev->trace(), "in code=17 name=\"SETTIME\""));
        drop_device();
    }
}

TEST_F(FrameTest, DisconnectTellsTheDeviceFirstAndLocksEverything)
{
    connect(device_options(), [](device& d) { d.set_setting(1, "roi_enable", "0"); });
    EXPECT_TRUE(frame->BTN_PRESET[0]->IsEnabled());
    EXPECT_TRUE(frame->MicLevel->IsEnabled());
    dev->mark();

    toggle_connect(frame, false);
    const std::string t = dev->since_mark();
    const size_t monitoring = at(t, "text=\"/dorvax/scripts/monitoring_off\"");
    const size_t buffer = at(t, "text=\"/dorvax/scripts/buffer_off\"");
    ASSERT_NE(std::string::npos, monitoring);
    ASSERT_NE(std::string::npos, buffer);
    EXPECT_LT(monitoring, buffer);

    EXPECT_TRUE(connect_button_is(frame, wxT("Connect"), false));
    EXPECT_FALSE(frame->connected);
    EXPECT_EQ(AUTH_LEVEL_LINKED, auth_level) << "a disconnect leaves the level";
    EXPECT_FALSE(frame->PollTimer->IsRunning());
    EXPECT_FALSE(port_is_open());
    EXPECT_EQ(HW_TYPE_NO_DEVICE, frame->hw_type);
    expect_locked(frame);

    // A click that reaches a preset button anyway goes nowhere.
    dev->mark();
    frame->BTN_PRESET[2]->Enable();
    click_toggle(frame->BTN_PRESET[2]);
    EXPECT_EQ(1, frame->active_preset);
    EXPECT_FALSE(frame->BTN_PRESET[2]->GetValue());
    EXPECT_FALSE(frame->BTN_PRESET[2]->IsEnabled());
    gui_test::pump_for(0.3);
    EXPECT_EQ("", dev->since_mark());
    EXPECT_TRUE(prompts().messages().empty());
}

TEST_F(FrameTest, ClosingWhileConnectedTellsTheDeviceBeforeThePortCloses)
{
    connect();
    dev->mark();
    frame->Close(true);
    gui_test::pump_events();
    frame = nullptr;
    EXPECT_FALSE(port_is_open());
    const std::string t = dev->since_mark();
    EXPECT_LT(at(t, "/dorvax/scripts/monitoring_off"), at(t, "/dorvax/scripts/buffer_off"));
    EXPECT_NE(std::string::npos, at(t, "/dorvax/scripts/buffer_off"));
}

TEST_F(FrameTest, LostLinkGivesOneMessageAndTheDisconnectedState)
{
    struct loss {
        const char* what;
        bool frozen;   // the device stops answering, its port stays
    } cases[] = {{"cable pulled", false}, {"device stops answering", true}};
    // (What the window sends meanwhile: AfterAnUnansweredExchangeOnlyTheLinkCheckGoesOut.)
    for (const loss& c : cases) {
        SCOPED_TRACE(c.what);
        prompts().reset();
        // The line input is live, so the level is read every 50 ms.
        connect(device_options(), [](device& d) { d.write("/proc/dsp_source", "1\n"); });
        ASSERT_TRUE(wait_until([&] { return frame->input_live; }, 3));
        if (c.frozen)
            dev->freeze();
        else
            dev->pull_cable();

        ASSERT_TRUE(wait_until([&] { return lost_messages() > 0; }, 8));
        gui_test::pump_for(1.5);
        EXPECT_EQ(1, lost_messages());
        EXPECT_EQ(1u, prompts().messages().size());
        EXPECT_TRUE(connect_button_is(frame, wxT("Connect"), false));
        EXPECT_FALSE(frame->connected);
        EXPECT_EQ(AUTH_LEVEL_NO_LINK, auth_level);
        EXPECT_FALSE(frame->PollTimer->IsRunning());
        EXPECT_FALSE(port_is_open());
        EXPECT_EQ(wxString::FromUTF8(UNKNOWN_FIGURE), frame->MicTypeLabel->GetLabel());
        expect_locked(frame);
        drop_device();
    }
}

TEST_F(FrameTest, AfterAnUnansweredExchangeOnlyTheLinkCheckGoesOut)
{
    connect(device_options(), [](device& d) { d.write("/proc/dsp_source", "1\n"); });
    stop_timers();
    run_poll_until_before(6);
    poll_tick();
    ASSERT_TRUE(frame->input_live);

    // The device stops answering: the first level read goes unanswered; the
    // level ticks, a change in a control and the status phases that follow
    // send nothing until the next poll tick checks the link.
    dev->mark();
    dev->freeze();
    for (int tick = 0; tick < 12; ++tick) level_tick();
    EXPECT_TRUE(frame->link_in_doubt);
    gui_test::set_check(frame->RecStereoFile, true);
    EXPECT_FALSE(frame->RecStereoFile->IsChecked()) << "not written, so not shown";
    EXPECT_TRUE(prompts().messages().empty());
    // What the device received meanwhile, once it runs again: only the first level read.
    dev->resume();
    ASSERT_TRUE(wait_until([&] { return count_occurrences(dev->since_mark(), "in code=") > 0; }, 3));
    gui_test::pump_for(0.3);
    EXPECT_EQ(1, requests_besides_link_checks(dev->since_mark())) << dev->since_mark();
    EXPECT_EQ(1, count_occurrences(dev->since_mark(), "in code=1 name=\"/proc/dsp_level\""));

    // The link check succeeds: the doubt is over and the window asks again.
    dev->mark();
    poll_tick();
    EXPECT_TRUE(frame->connected);
    EXPECT_FALSE(frame->link_in_doubt);
    EXPECT_EQ(1, count_occurrences(dev->since_mark(), "in code=4 name=\"LOOPBACKTEST\""));
    dev->mark();
    for (int tick = 0; tick < 5; ++tick) level_tick();
    EXPECT_EQ(1, count_occurrences(dev->since_mark(), "in code=1 name=\"/proc/dsp_level\""));
    gui_test::set_check(frame->RecStereoFile, true);
    EXPECT_EQ("1", dev->setting(1, "rec_file_stereo"));
    EXPECT_EQ(0, lost_messages());
}

TEST_F(FrameTest, ASilentDeviceIsFoundGoneAtTheTickAfterItsFirstUnansweredExchange)
{
    // The quick probes tell at once: no handshake's full wait comes first.
    connect(device_options(), [](device& d) { d.write("/proc/dsp_source", "1\n"); });
    stop_timers();
    run_poll_until_before(6);
    poll_tick();
    ASSERT_TRUE(frame->input_live);
    dev->freeze();
    for (int tick = 0; tick < 5; ++tick) level_tick();
    ASSERT_TRUE(frame->link_in_doubt);
    poll_tick();
    EXPECT_FALSE(frame->connected);
    EXPECT_EQ(1, lost_messages());
    EXPECT_EQ(1u, prompts().messages().size());
}

TEST_F(FrameTest, ASilentDeviceAtTheLinkCheckCostsOneAttemptThenTheQuickProbes)
{
    // The input is not live: the link check is the first exchange to go
    // unanswered. Its quick probe waits one receive attempt, the next tick's
    // quick probes one each; no handshake's ten attempts come first.
    connect();
    stop_timers();
    run_poll_until_before(1);
    const std::string dir = make_temp_dir("ovq-pellitt-link-trace");
    std::string error;
    ASSERT_TRUE(start_link_trace(dir + "/trace", "a test", &error)) << error;
    const auto waits_run_out = [&](int attempts) {
        return count_occurrences(read_all(dir + "/trace"),
                                 " within " + std::to_string(attempts) + (attempts == 1 ? " attempt" : " attempts"));
    };
    dev->mark();
    dev->freeze();
    poll_tick();
    EXPECT_TRUE(frame->connected);
    EXPECT_TRUE(frame->link_in_doubt);
    EXPECT_EQ(1, waits_run_out(1));
    EXPECT_TRUE(prompts().messages().empty());
    poll_tick();
    EXPECT_FALSE(frame->connected);
    EXPECT_EQ(1 + LINK_CHECK_PROBES, waits_run_out(1));
    EXPECT_EQ(0, waits_run_out(RECV_ATTEMPTS)) << "never the handshake's wait";
    stop_link_trace();
    remove_tree(dir);
    EXPECT_EQ(1, lost_messages());
    EXPECT_EQ(1u, prompts().messages().size());
    // What reached the device, once it runs again: the probes, nothing else.
    dev->resume();
    ASSERT_TRUE(wait_until(
        [&] { return count_occurrences(dev->since_mark(), "in code=4 name=\"LOOPBACKTEST\"") == 1 + LINK_CHECK_PROBES; },
        3));
    EXPECT_EQ(0, requests_besides_link_checks(dev->since_mark())) << dev->since_mark();
}

// A click queued while a poll tick waited for a device that had stopped
// answering (it answers again before the quick probes end) is discarded
// when the tick returns; the same click without a wait acts.
TEST_F(FrameTest, AClickQueuedWhileATickWaitedOutASilenceIsDiscarded)
{
    connect();
    stop_timers();
    wxCheckBox* box = frame->RecStereoFile;
    ASSERT_TRUE(box->IsEnabled());
    ASSERT_FALSE(box->IsChecked());
    run_poll_until_before(1);
    const std::string dir = make_temp_dir("ovq-pellitt-link-trace");
    std::string error;
    ASSERT_TRUE(start_link_trace(dir + "/trace", "a test", &error)) << error;
    const auto attempts_run_out = [&] { return count_occurrences(read_all(dir + "/trace"), " within 1 attempt"); };
    dev->freeze();
    poll_tick();   // the link check's probe
    ASSERT_TRUE(frame->link_in_doubt);
    ASSERT_EQ(1, attempts_run_out());

    dev->mark();
    real_click(box);   // queued: the window reads its input after the tick
    // The device answers again while the tick's quick probes wait, once two
    // of them went unanswered.
    std::thread resume([&] {
        for (int i = 0; i < 500 && attempts_run_out() < 3; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        dev->resume();
    });
    wxTimerEvent tick(*frame->PollTimer);
    frame->GetEventHandler()->ProcessEvent(tick);
    resume.join();
    stop_link_trace();
    remove_tree(dir);
    ASSERT_TRUE(frame->connected);
    ASSERT_FALSE(frame->link_in_doubt) << "the probes were answered";
    gui_test::pump_for(0.5);
    EXPECT_FALSE(box->IsChecked()) << "the click made while the tick waited did not act";
    EXPECT_EQ(0, count_occurrences(dev->since_mark(), "name=\"/dorvax/settings/1/rec_file_stereo\""));

    real_click(box);
    EXPECT_TRUE(wait_until([&] { return dev->setting(1, "rec_file_stereo") == "1"; })) << "a click without a wait acts";
    EXPECT_TRUE(prompts().messages().empty());
}

TEST_F(FrameTest, OneUnansweredLinkCheckIsNoLostLink)
{
    // A device that misses one link check's reply (a reply lost on the line,
    // a device busy for a moment) and then answers again keeps its link.
    connect();
    stop_timers();
    run_poll_until_before(1);
    dev->freeze();
    poll_tick();
    EXPECT_TRUE(frame->connected);
    EXPECT_EQ(0, lost_messages());
    dev->resume();
    poll_tick();
    EXPECT_TRUE(frame->connected);
    EXPECT_FALSE(frame->link_in_doubt);
    EXPECT_EQ(0, lost_messages());
    EXPECT_TRUE(prompts().messages().empty());
}

TEST_F(FrameTest, AboutNamesTheProgramItsVersionAndTheConnectedDevicesFirmware)
{
    const struct {
        bool connected;
        const char* text;
    } cases[] = {
        {false, "oVq User Software\n\nVersion: 2.2.4"},
        {true, "oVq User Software\n\nVersion: 2.2.4\nDevice firmware: 3.1.7 - build 2208"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connected);
        prompts().reset();
        if (c.connected) {
            connect(device_options(), [](device& d) {
                d.write("/dorvax/firmware_version", "3.1.7\n");
                d.write("/dorvax/fw_version", "build 2208\n");
            });
            stop_timers();
        }
        gui_test::menu_command(frame, DORVAX_PellittFrm::ID_MNU_ABOUT);
        ASSERT_EQ(1u, prompts().messages().size());
        const gui_test::prompt_record m = prompts().last_message();
        EXPECT_EQ(wxString::FromUTF8(c.text), m.message);
        EXPECT_EQ(wxT("About"), m.caption);
        EXPECT_TRUE(m.style & wxOK);
        EXPECT_TRUE(m.style & wxICON_INFORMATION);
    }
}

TEST_F(FrameTest, HelpAndTheDeviceClockOnRequest)
{
    // The help document, from the button and from the menu command (F1 and the help menu).
    std::vector<wxString> opened;
    set_help_opener([&](const wxString& path) {
        opened.push_back(path);
        return true;
    });
    gui_test::click(frame->HelpButton);
    gui_test::menu_command(frame, DORVAX_PellittFrm::ID_MNU_HELP);
    set_help_opener(nullptr);
    ASSERT_EQ(2u, opened.size());
    // At the user program's own section, not at the administration document's top.
    for (const wxString& path : opened) EXPECT_TRUE(path.EndsWith(wxT("index.htm#pellitt"))) << path;

    // The document holds that section.
    const wxString document = opened[0].BeforeLast('#');
    EXPECT_NE(std::string::npos, read_all(document.ToStdString()).find("id=\"pellitt\"")) << document;

    // "Set to host time": the computer's clock into the device's.
    connect(device_options(), [](device& d) {
        for (int p = 0; p < NUM_PRESETS; ++p) d.set_setting(p, "rtc_autosync", "0");
    });
    stop_timers();
    ASSERT_TRUE(frame->SetDateTimeButton->IsEnabled());
    dev->mark();
    const wxString year = wxDateTime::Now().Format(wxT("%Y"));
    gui_test::click(frame->SetDateTimeButton);
    const std::string t = dev->since_mark();
    EXPECT_EQ(1, count_occurrences(t, "in code=17 name=\"SETTIME\" text=\"date -s " + year.ToStdString() + "."));
    EXPECT_EQ(1, count_occurrences(t, "; /dorvax/scripts/sync_with_rtc\""));
}

// A port refused for its permissions: no message box; the reason and the fix
// on the connect button and on standard error, gone after a connect that
// opens the port.
TEST_F(FrameTest, RefusedPortIsExplainedOnTheConnectButton)
{
    start_device();
    ASSERT_GE(bsdNumPaths, 1);
    const std::string path = bsdDevicePaths[0];
    const std::string advice = port_permission_advice(path, EACCES);
    ASSERT_EQ(advice.find("Permission denied opening " + path), 0u) << advice;
    {
        refused_port refused(path);
        ASSERT_TRUE(refused.active());
        testing::internal::CaptureStderr();
        toggle_connect(frame, true);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(advice), std::string::npos) << err;
    }
    EXPECT_TRUE(connect_button_is(frame, wxT("Connect"), false));
    EXPECT_FALSE(frame->connected);
    EXPECT_TRUE(prompts().messages().empty());
    EXPECT_TRUE(gui_test::shown_dialogs().empty());
    EXPECT_EQ(wxString::FromUTF8(advice), tip_of(frame->ConnectButton));

    toggle_connect(frame, true);
    ASSERT_TRUE(frame->connected);
    EXPECT_EQ(wxT(""), tip_of(frame->ConnectButton));
}

// A port another program holds (Varnock, ovqctl): the connect button and
// standard error say that the device is in use; a connect after the other
// program let go works.
TEST_F(FrameTest, PortHeldByAnotherProgramIsSaidToBeInUse)
{
    start_device();
    ASSERT_GE(bsdNumPaths, 1);
    ASSERT_GE(open_port_path(bsdDevicePaths[0]), 0);
    serial_port* holder = exchange_current_port(nullptr);   // held as another program would
    testing::internal::CaptureStderr();
    toggle_connect(frame, true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("The device is in use by another program\n"), std::string::npos) << err;
    EXPECT_TRUE(connect_button_is(frame, wxT("Connect"), false));
    EXPECT_FALSE(frame->connected);
    EXPECT_TRUE(prompts().messages().empty());
    EXPECT_TRUE(gui_test::shown_dialogs().empty());
    EXPECT_EQ(wxT("The device is in use by another program"), tip_of(frame->ConnectButton));

    EXPECT_EQ(serial_port_close(holder), 0);
    toggle_connect(frame, true);
    ASSERT_TRUE(frame->connected);
    EXPECT_EQ(wxT(""), tip_of(frame->ConnectButton));
}

// One measured process of the window benchmark.
//   probe varnock           Varnock's main window, made as the program makes it
//   probe pellitt           Pellitt's main window, made as the program makes it
//   probe floor             a minimal wxWidgets frame of the same style
//   probe keepalive N       N keep-alive ticks of Varnock's connected window
//                           against the simulator
//   probe pellitt-live S    Pellitt connected to the simulator (moving signals),
//                           measured for S seconds from the moment its poll
//                           cycle has found the input live:
//                           "live CPU_S WALL_S REPAINTS EXCHANGES", then the
//                           same time from the connect on (as this probe
//                           measured it before): "since-connect CPU_S WALL_S"
//   probe pellitt-stopped S Pellitt connected, then the simulator stopped
//                           (SIGSTOP) for at most S seconds:
//                           "stall LONGEST_MS LOSS_MS" (LOSS_MS -1: never reported)
//   probe pellitt-silent    Pellitt connecting to a device that never answers:
//                           "stall LONGEST_MS -1"
//   probe meter-floor S     the floor of Pellitt's running cost: a bare frame
//                           with a 10 ms timer and a meter-sized picture
//                           repainted about 20 times a second, for S seconds:
//                           "live CPU_S WALL_S REPAINTS 0"
//   probe timer-floor S     the same frame with its 10 ms timer alone
//                           (the "live" line likewise)
// "varnock" and "floor" print, once the window has been drawn on screen and
// the event loop has gone idle afterwards:  ready MONOTONIC_NS RSS_KB
// (Both wait for the same thing: a window that is merely shown may not have
// been mapped and drawn yet when the loop first goes idle, and drawing a
// large window is part of starting it.)
// and, before that, when the window object was built:  built MONOTONIC_NS
// "keepalive" prints one line per tick:  tick NS
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>

#include <signal.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "DORVAX_PellittFrm.h"
#include "LevelMeterPanel.h"
#include "VarnockFrm.h"
#include "meter_floor.h"
#include "common/device_session.h"
#include "common/ui_prompts.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "simulator_process.h"

namespace {

long long monotonic_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long resident_kb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
    return -1;
}

class ProbeApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc < 2) return false;
        mode_ = std::string(wxString(argv[1]).utf8_str());
        const long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX;
        if (pellitt_mode()) {
            frame_ =
                new DORVAX_PellittFrm(nullptr, 1, wxT("DORVAX User Settings"), wxDefaultPosition, wxDefaultSize, style);
        } else if (mode_ == "varnock" || mode_ == "keepalive") {
            frame_ =
                new VarnockFrm(nullptr, 1, wxT("oVQ Administration Software"), wxDefaultPosition, wxDefaultSize, style);
        } else if (floor_mode()) {
            floor_ = new MeterFloorFrame(mode_ == "meter-floor");
            frame_ = floor_;
        } else if (mode_ == "floor") {
            frame_ = new wxFrame(nullptr, 1, wxT("floor"), wxDefaultPosition, wxDefaultSize, style);
        } else {
            return false;
        }
        if (argc > 2) count_ = std::atoi(wxString(argv[2]).utf8_str());
        std::printf("built %lld\n", monotonic_ns());
        frame_->Show();
        Bind(wxEVT_IDLE, &ProbeApp::OnIdle, this);
        return true;
    }

    // Notes the first drawing of any window inside the measured frame.
    int FilterEvent(wxEvent& event) override
    {
        if (!painted_ && frame_ && event.GetEventType() == wxEVT_PAINT) {
            auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
            if (window && wxGetTopLevelParent(window) == frame_) painted_ = true;
        }
        return wxApp::FilterEvent(event);
    }

    int OnExit() override
    {
        if (port_is_open()) close_port();
        simulator_.stop();
        if (!trace_dir_.empty()) remove_tree(trace_dir_);
        return 0;
    }

private:
    void OnIdle(wxIdleEvent& event)
    {
        event.Skip();
        if (done_) return;
        // The keep-alive needs the window only shown; the start-up figures
        // need it drawn.
        const bool session = mode_ == "keepalive" || (pellitt_mode() && mode_ != "pellitt") || floor_mode();
        if (!frame_->IsShownOnScreen() || (!session && !painted_)) {
            event.RequestMore();
            return;
        }
        done_ = true;
        if (mode_ == "keepalive") {
            keepalive();
        } else if (floor_mode()) {
            start_floor();
            return;
        } else if (session) {
            // Runs in the event loop; closes the window when it has its figures.
            if (start_pellitt_session()) return;
        } else {
            std::printf("ready %lld %ld\n", monotonic_ns(), resident_kb());
        }
        std::fflush(stdout);
        frame_->Close(true);
    }

    bool pellitt_mode() const { return mode_.compare(0, 7, "pellitt") == 0; }
    bool floor_mode() const { return mode_ == "meter-floor" || mode_ == "timer-floor"; }

    // The floor runs as Pellitt's live session is measured: the same
    // heartbeat beside it, the same length.
    void start_floor()
    {
        heartbeat_.Bind(wxEVT_TIMER, &ProbeApp::OnHeartbeat, this);
        last_beat_ = monotonic_ns();
        heartbeat_.Start(10);
        started_ns_ = monotonic_ns();
        started_cpu_ = cpu_seconds();
        finish_.Bind(wxEVT_TIMER, &ProbeApp::OnFinish, this);
        finish_.StartOnce((count_ > 0 ? count_ : 30) * 1000);
    }

    static double cpu_seconds()
    {
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }

    // Exchanges the simulator has answered so far (lines of its trace that it sent).
    long answered_exchanges() const
    {
        std::ifstream trace(trace_file_);
        std::string line;
        long n = 0;
        while (std::getline(trace, line))
            if (line.compare(line.find(' ') + 1, 4, "out ") == 0) ++n;   // after the time
        return n;
    }

    // Connects Pellitt the way a user does: the simulator's port in the
    // chooser, then the connect button.
    bool connect_pellitt(const std::string& faults)
    {
        simulator_options options;
        options.port_dir = default_ports_dir();
        options.faults = faults;
        trace_dir_ = make_temp_dir("ovq-bench-trace");
        trace_file_ = trace_dir_ + "/trace";
        options.trace_file = trace_file_;
        if (!simulator_.start(options)) {
            std::printf("error no simulator\n");
            return false;
        }
        auto* frame = static_cast<DORVAX_PellittFrm*>(frame_);
        frame->session->refresh_ports(true);
        frame->ConnectButton->SetValue(true);
        wxCommandEvent press(wxEVT_TOGGLEBUTTON, frame->ConnectButton->GetId());
        press.SetEventObject(frame->ConnectButton);
        press.SetInt(1);
        frame->ConnectButton->GetEventHandler()->ProcessEvent(press);
        return true;
    }

    bool start_pellitt_session()
    {
        set_ui_prompt_answerer(&answers_);
        auto* frame = static_cast<DORVAX_PellittFrm*>(frame_);
        const bool silent = mode_ == "pellitt-silent";
        if (!silent && mode_ != "pellitt-live" && mode_ != "pellitt-stopped") return false;
        heartbeat_.Bind(wxEVT_TIMER, &ProbeApp::OnHeartbeat, this);
        last_beat_ = monotonic_ns();
        heartbeat_.Start(10);
        const long long before = monotonic_ns();
        if (!connect_pellitt(silent ? "silent" : "")) return false;
        if (silent) {
            // The connect attempt blocked the window as long as it took.
            note_gap(monotonic_ns() - before);
            std::printf("stall %.1f -1\n", longest_gap_ns_ / 1e6);
            return false;
        }
        if (!frame->connected) {
            std::printf("error not connected\n");
            return false;
        }
        longest_gap_ns_ = 0;
        connected_ns_ = monotonic_ns();
        connected_cpu_ = cpu_seconds();
        finish_.Bind(wxEVT_TIMER, &ProbeApp::OnFinish, this);
        if (mode_ == "pellitt-live") {
            // The live figures start once the poll cycle has found the input
            // in use (its sixth phase, under a second after the connect); until
            // then the level is not read, and the window still draws what
            // the connect changed.
            waiting_for_input_ = true;
            finish_.StartOnce(INPUT_LIVE_LIMIT_MS);
            return true;
        }
        start_measuring();
        kill(simulator_.pid(), SIGSTOP);
        return true;
    }

    void start_measuring()
    {
        auto* frame = static_cast<DORVAX_PellittFrm*>(frame_);
        waiting_for_input_ = false;
        started_ns_ = monotonic_ns();
        started_cpu_ = cpu_seconds();
        started_repaints_ = frame->LevelMeter->repaint_requests();
        started_exchanges_ = answered_exchanges();
        finish_.StartOnce((count_ > 0 ? count_ : 30) * 1000);
    }

    void note_gap(long long ns) { longest_gap_ns_ = std::max(longest_gap_ns_, ns); }

    void OnHeartbeat(wxTimerEvent&)
    {
        const long long now = monotonic_ns();
        note_gap(now - last_beat_);
        last_beat_ = now;
        if (floor_) return;
        auto* frame = static_cast<DORVAX_PellittFrm*>(frame_);
        if (waiting_for_input_ && frame->connected && frame->input_live) start_measuring();
        if (mode_ == "pellitt-stopped" && loss_ns_ < 0 && started_ns_ > 0 && !frame->connected) {
            loss_ns_ = now - started_ns_;
            // The figures are in; no need to wait out the rest.
            finish_.StartOnce(1);
        }
    }

    void OnFinish(wxTimerEvent&)
    {
        heartbeat_.Stop();
        if (floor_) {
            std::printf("live %.3f %.3f %d 0\n", cpu_seconds() - started_cpu_, (monotonic_ns() - started_ns_) / 1e9,
                        floor_->repaints());
            std::fflush(stdout);
            frame_->Close(true);
            return;
        }
        auto* frame = static_cast<DORVAX_PellittFrm*>(frame_);
        const long long now = monotonic_ns();
        const double cpu = cpu_seconds();
        if (waiting_for_input_) {
            std::printf("error the input was not found live\n");
        } else if (mode_ == "pellitt-live") {
            std::printf("live %.3f %.3f %d %ld\n", cpu - started_cpu_, (now - started_ns_) / 1e9,
                        frame->LevelMeter->repaint_requests() - started_repaints_,
                        answered_exchanges() - started_exchanges_);
            std::printf("since-connect %.3f %.3f\n", cpu - connected_cpu_, (now - connected_ns_) / 1e9);
        } else {
            std::printf("stall %.1f %.1f\n", longest_gap_ns_ / 1e6, loss_ns_ < 0 ? -1.0 : loss_ns_ / 1e6);
            kill(simulator_.pid(), SIGCONT);
        }
        std::fflush(stdout);
        frame_->Close(true);
    }

    // Answers every message box at once (the lost link's among them).
    struct answer_all : ui_prompt_answerer {
        int answer_message(const wxString&, const wxString&, long style) override
        {
            return (style & wxYES_NO) ? wxNO : wxOK;
        }
        wxString answer_file(const wxString&, const wxString&, long) override { return wxString(); }
    };

    void keepalive()
    {
        auto* frame = static_cast<VarnockFrm*>(frame_);
        if (!simulator_.start() || open_port_at(simulator_.port_path()) < 0 || establish_link() != 1) {
            std::printf("error no simulator\n");
            return;
        }
        frame->connected = true;
        auth_level = 4;
        wxTimerEvent tick(*frame->PollTimer);
        for (int i = 0; i < (count_ > 0 ? count_ : 100); ++i) {
            const auto start = std::chrono::steady_clock::now();
            frame->GetEventHandler()->ProcessEvent(tick);
            const auto took = std::chrono::steady_clock::now() - start;
            std::printf("tick %lld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()));
            if (!frame->connected) {
                std::printf("error link lost\n");
                break;
            }
        }
        frame->connected = false;
        close_port();
    }

    std::string mode_;
    wxFrame* frame_ = nullptr;
    MeterFloorFrame* floor_ = nullptr;   // the frame in the floor modes
    bool done_ = false;
    bool painted_ = false;
    int count_ = 0;
    simulator_process simulator_;
    std::string trace_dir_;
    std::string trace_file_;
    answer_all answers_;
    wxTimer heartbeat_;
    wxTimer finish_;
    long long last_beat_ = 0;
    long long longest_gap_ns_ = 0;
    long long started_ns_ = 0;
    long long connected_ns_ = 0;
    double connected_cpu_ = 0;
    bool waiting_for_input_ = false;
    static const int INPUT_LIVE_LIMIT_MS = 5000;
    long long loss_ns_ = -1;
    double started_cpu_ = 0;
    int started_repaints_ = 0;
    long started_exchanges_ = 0;
};

}   // namespace

wxIMPLEMENT_APP_NO_MAIN(ProbeApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}

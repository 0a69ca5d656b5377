// One measured process of the Varnock benchmark.
//   probe varnock           Varnock's main window, made as the program makes it
//   probe floor             a minimal wxWidgets frame of the same style
//   probe keepalive N       N keep-alive ticks of the connected window against
//                           the simulator
// "varnock" and "floor" print, once the window has been drawn on screen and
// the event loop has gone idle afterwards:  ready MONOTONIC_NS RSS_KB
// (Both wait for the same thing: a window that is merely shown may not have
// been mapped and drawn yet when the loop first goes idle, and drawing a
// large window is part of starting it.)
// and, before that, when the window object was built:  built MONOTONIC_NS
// "keepalive" prints one line per tick:  tick NS
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "VarnockFrm.h"
#include "protocol.h"
#include "simulator_process.h"
#include "utils.h"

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
        if (mode_ == "varnock" || mode_ == "keepalive") {
            frame_ = new VarnockFrm(nullptr, 1, wxT("oVQ Administration Software"), wxDefaultPosition,
                                    wxDefaultSize, style);
        } else if (mode_ == "floor") {
            frame_ = new wxFrame(nullptr, 1, wxT("floor"), wxDefaultPosition, wxDefaultSize, style);
        } else {
            return false;
        }
        if (mode_ == "keepalive") ticks_ = argc > 2 ? std::atoi(wxString(argv[2]).utf8_str()) : 100;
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
        return 0;
    }

private:
    void OnIdle(wxIdleEvent& event)
    {
        event.Skip();
        if (done_) return;
        // The keep-alive needs the window only shown; the start-up figures
        // need it drawn.
        if (!frame_->IsShownOnScreen() || (mode_ != "keepalive" && !painted_)) {
            event.RequestMore();
            return;
        }
        done_ = true;
        if (mode_ == "keepalive")
            keepalive();
        else
            std::printf("ready %lld %ld\n", monotonic_ns(), resident_kb());
        std::fflush(stdout);
        frame_->Close(true);
    }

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
        for (int i = 0; i < ticks_; ++i) {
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
    bool done_ = false;
    bool painted_ = false;
    int ticks_ = 0;
    simulator_process simulator_;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(ProbeApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}

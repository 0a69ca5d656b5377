// What the X server shows in one rectangle of the screen while the GUI
// thread is blocked: a second thread, on an X connection of its own, grabs
// the rectangle again and again, so a test sees what a user would see during
// a blocking exchange, not what the window shows once events run again.
#pragma once

#include <dlfcn.h>

#include <wx/gdicmn.h>
#include <wx/window.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "gui_test.h"

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace service_test {

// The pixels of a screen rectangle (0x00RRGGBB each); empty when it could not be read.
using screen_picture = std::vector<uint32_t>;

class screen_watch {
public:
    // Xlib is loaded with the toolkit already; looked up at run time so the
    // test needs no link of its own against it.
    screen_watch()
    {
        open_ = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
        close_ = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
        get_image_ = reinterpret_cast<decltype(&XGetImage)>(dlsym(RTLD_DEFAULT, "XGetImage"));
        if (open_ && close_ && get_image_) display_ = open_(nullptr);
    }
    ~screen_watch()
    {
        stop();
        if (display_) close_(display_);
    }
    bool ok() const { return display_ != nullptr; }

    // The window's rectangle on screen as the server shows it now.
    screen_picture grab(const wxRect& rect) const
    {
        screen_picture picture;
        if (!display_) return picture;
        XImage* image = get_image_(display_, DefaultRootWindow(display_), rect.x, rect.y, rect.width, rect.height,
                                   AllPlanes, ZPixmap);
        if (!image) return picture;
        picture.reserve(size_t(rect.width) * rect.height);
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x)
                picture.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xffffffu);
        XDestroyImage(image);
        return picture;
    }

    // The window as it is drawn once events have run (the picture to expect).
    screen_picture settled_picture(wxWindow* window)
    {
        gui_test::pump_for(0.3);
        rect_ = window->GetScreenRect();
        return grab(rect_);
    }

    // Grabs the rectangle of `window` from now until stop(), counting the
    // pictures that equal `wanted`.
    void start(wxWindow* window, const screen_picture& wanted)
    {
        rect_ = window->GetScreenRect();
        wanted_ = wanted;
        matches_ = 0;
        pictures_ = 0;
        running_ = true;
        thread_ = std::thread([this] {
            while (running_) {
                const bool same = looks_like(grab(rect_), wanted_);
                ++pictures_;
                if (same) ++matches_;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    void stop()
    {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    int pictures() const { return pictures_; }

    // The same text and shapes: hardly a pixel differs strongly (a letter
    // stroke against the background does; the shading of a state change
    // still fading in does not).
    static bool looks_like(const screen_picture& a, const screen_picture& b)
    {
        if (a.empty() || a.size() != b.size()) return false;
        size_t strong = 0;
        for (size_t i = 0; i < a.size(); ++i)
            for (int shift : {0, 8, 16})
                if (std::abs(int((a[i] >> shift) & 0xff) - int((b[i] >> shift) & 0xff)) > 64) {
                    ++strong;
                    break;
                }
        return strong * 500 <= a.size();   // at most 0.2 %
    }
    int matches() const { return matches_; }

private:
    decltype(&XOpenDisplay) open_ = nullptr;
    decltype(&XCloseDisplay) close_ = nullptr;
    decltype(&XGetImage) get_image_ = nullptr;
    Display* display_ = nullptr;
    wxRect rect_;
    screen_picture wanted_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<int> pictures_{0};
    std::atomic<int> matches_{0};
};

}   // namespace service_test

#undef None
#undef Bool
#undef Status
#undef Success
#undef True
#undef False
#undef Always

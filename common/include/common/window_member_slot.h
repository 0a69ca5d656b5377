// For windows built from a table of controls: where a member pointer of the
// window receives the control a table row names.
#pragma once

#include <wx/debug.h>
#include <wx/window.h>

#include <functional>

template <class Window>
struct window_member_slot {
    std::function<void(Window&, wxWindow*)> assign;
    window_member_slot() = default;
    template <class T>
    window_member_slot(T* Window::*member)
        : assign([member](Window& window, wxWindow* control) {
              window.*member = dynamic_cast<T*>(control);
              wxASSERT(window.*member != nullptr);
          })
    {
    }
};

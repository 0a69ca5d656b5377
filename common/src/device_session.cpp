// The connect sequence, the port list and the keep-alive that both main
// windows run.
#include "common/device_session.h"

#include <wx/choice.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/draw_now.h"
#include "common/ovq_cfg.h"
#include "common/permission_tip.h"
#include "serial-link/comport.h"
#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"
#include "serial-link/transactions.h"
#include "serial-link/utils.h"

const wxChar NO_DEVICE_FOUND[] = wxT("no device found");

device_session::device_session(wxChoice* port_chooser, wxToggleButton* connect_button)
    : port_chooser_(port_chooser), connect_button_(connect_button)
{
}

void device_session::refresh_ports(bool force)
{
    const int count = get_num_ports();
    if (!force) {
        const int old_count =
            port_chooser_->GetStringSelection() == NO_DEVICE_FOUND ? 0 : static_cast<int>(port_chooser_->GetCount());
        // An enumeration that fails counts as no port, so a failing scan does
        // not rebuild the list every second.
        if (old_count == std::max(0, count)) return;
    }
    port_chooser_->Clear();
    if (count < 1) {
        port_chooser_->Append(NO_DEVICE_FOUND);
    } else {
        for (int i = 0; i < count; ++i) port_chooser_->Append(wxString::FromUTF8(port_label(i)));
    }
    const int remembered = get_default_port();
    port_chooser_->SetSelection(remembered >= 0 && remembered < static_cast<int>(port_chooser_->GetCount()) ? remembered
                                                                                                            : 0);
}

device_session::connect_result device_session::connect()
{
    show_label(wxT("Waiting for device"));
    const int port = port_chooser_->GetSelection();
    if (open_port(port) <= 0) {
        const bool listed = port >= 0 && port < bsdNumPaths && port < MAX_PORTS;
        const std::string advice =
            listed ? port_open_advice(bsdDevicePaths[port], last_port_open_error()) : std::string();
        if (!advice.empty()) std::fprintf(stderr, "%s\n", advice.c_str());
        set_connect_tip(wxString::FromUTF8(advice));
        connect_button_->SetValue(false);
        show_label(wxT("Connect"));
        return CONNECT_NO_PORT;
    }
    set_connect_tip(wxString());
    if (!establish_link()) {
        close_port();
        connect_button_->SetValue(false);
        show_label(wxT("Reconnect"));
        return CONNECT_NO_HANDSHAKE;
    }
    set_default_port(port);
    unanswered_link_checks_ = 0;
    return CONNECT_OK;
}

void device_session::close_link()
{
    close_port();
    connect_button_->SetValue(false);
    show_label(wxT("Connect"));
}

void device_session::lose_link()
{
    close_link();
    auth_level = AUTH_LEVEL_NO_LINK;
}

namespace {

// The keep-alive's first question: one loopback record given one receive
// attempt. A device that answers does so within milliseconds; one that has
// stopped answering then holds the window 0.2 s, not the ten attempts of a
// handshake's wait.
enum { KEEP_ALIVE_PROBES = 1 };

}   // namespace

device_session::keep_alive_result device_session::keep_alive(const char* tag, device_time_text* time, bool* time_read)
{
    *time_read = false;
    if (unanswered_link_checks_ > 0) {
        if (!link_answers()) return LINK_LOST;
        // An answered probe proves the device is there: the count starts again.
        unanswered_link_checks_ = 0;
    } else if (!link_answers(KEEP_ALIVE_PROBES)) {
        ++unanswered_link_checks_;
        return LINK_IN_DOUBT;
    }
    {
        // The handshake sets the level to 5; the keep-alive never changes the login state.
        comport_lock lock;
        const int saved_level = auth_level;
        const bool link_ok = establish_link() != 0;
        auth_level = saved_level;
        if (!link_ok) {
            ++unanswered_link_checks_;
            return LINK_IN_DOUBT;
        }
    }
    comport_lock lock;
    // A date line left unanswered leaves nothing to read: the device stopped
    // answering since the handshake, and the next step asks the quick probes.
    if (!device_run_command(tag, DEVICE_KEEPALIVE_COMMAND, true)) {
        ++unanswered_link_checks_;
        return LINK_IN_DOUBT;
    }
    unanswered_link_checks_ = 0;
    char text[RECORD_PAYLOAD_SIZE];
    if (device_read_text(DEVICE_DATE_FILE, text, sizeof text)) {
        time->text = wxString::FromAscii(text);
        *time_read = true;
    }
    return LINK_ALIVE;
}

void device_session::set_connect_tip(const wxString& tip)
{
    connect_tip_ = tip;
    set_tip(connect_button_, tip);
}

void device_session::show_label(const wxString& label)
{
    connect_button_->SetLabel(label);
    // Drawn now: the caller may block on the link next.
    draw_now(connect_button_);
}

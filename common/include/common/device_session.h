// The link to the device as a main window holds it: the port chooser, the
// connect button's sequence, the keep-alive with the device time, and the
// teardown when the link is dropped or lost. Both programs' main windows own
// one; the window keeps its own `connected` flag and timers and decides what
// else happens around these steps (permissions, dialogs, messages).
#pragma once

#include <wx/string.h>

class wxChoice;
class wxToggleButton;

// The port chooser's entry when no port is listed (compared case-sensitively).
extern const wxChar NO_DEVICE_FOUND[];   // "no device found"

// The device's clock as the keep-alive read it: "YYYY/MM/DD-hh:mm:ss".
struct device_time_text {
    wxString text;   // trailing white space removed
    // "YYYY/MM/DD": the first ten characters.
    wxString date() const { return text.Left(10); }
    // "hh:mm:ss": from index 11, at most nine characters.
    wxString time() const { return text.Mid(11, 9); }
};

class device_session {
public:
    // Neither is owned; both belong to the window and outlive the session.
    device_session(wxChoice* port_chooser, wxToggleButton* connect_button);

    // Rebuilds the chooser from a fresh enumeration when the number of ports
    // changed (force: always): "no device found", or the ports' labels
    // (port_label: "COM1" ... "COMn" on Linux, the system's port names on
    // Windows), then selects the remembered port. A failing enumeration counts as no port.
    void refresh_ports(bool force);

    enum connect_result {
        CONNECT_OK,             // port open, handshake done, port remembered
        CONNECT_NO_PORT,        // the selected port did not open: button released, "Connect"
                                // (refused for its permissions or in use by another program:
                                // the reason on the button, see below)
        CONNECT_NO_HANDSHAKE,   // the device did not answer: port closed, button released, "Reconnect"
    };
    // The pressed connect button: "Waiting for device" is drawn before the
    // port is opened, then the chooser's port is opened and the handshake
    // run. On success the port is remembered as the default; the label is
    // left to the caller.
    // A port refused for its permissions, or because another program has it
    // open, shows no message box: the reason and the fix (port_open_advice:
    // "The device is in use by another program", or the permission advice)
    // become the connect button's tooltip and go to standard error. The next
    // attempt whose port opens, or fails for another reason, takes that
    // tooltip away again.
    connect_result connect();
    // The connect button's own tooltip: the last refusal's reason, or "".
    const wxString& connect_tip() const { return connect_tip_; }

    // Closes the port and releases the button with "Connect". auth_level is
    // left alone (the caller decides).
    void close_link();
    // The link went away: close_link, and auth_level becomes 6.
    void lose_link();

    enum keep_alive_result {
        LINK_ALIVE,      // the handshake was answered
        LINK_IN_DOUBT,   // unanswered: maybe a reply lost on the line; the next step tells
        LINK_LOST,       // the link is gone
    };
    // One keep-alive step under `tag`: one quick probe (a loopback record
    // given one receive attempt), and only when it was answered the
    // handshake again with auth_level kept, then the date line and, when it
    // was answered, a read of the date file. `time` is filled only when the
    // date arrived. An unanswered probe, handshake or date line is not yet a
    // lost link: the step answers LINK_IN_DOUBT, and the next step first asks
    // with the quick probes (link_answers, a fraction of a handshake's wait)
    // whether the device still answers: LINK_LOST when it does not. So a
    // device that has stopped answering holds the window one receive attempt
    // at this step and the quick probes' wait at the next, never a
    // handshake's full wait. An answered probe proves the device is there, so
    // the count of unanswered checks starts again: a lossy line that loses
    // several replies in a row, with the device answering between them, is
    // no lost link.
    keep_alive_result keep_alive(const char* tag, device_time_text* time, bool* time_read);

    // Sets the connect button's label and draws it at once, so that the
    // label shows before a blocking exchange starts.
    void show_label(const wxString& label);

    wxChoice* port_chooser() const { return port_chooser_; }
    wxToggleButton* connect_button() const { return connect_button_; }

private:
    // Sets the connect button's own tooltip.
    void set_connect_tip(const wxString& tip);

    wxChoice* port_chooser_;
    wxToggleButton* connect_button_;
    wxString connect_tip_;
    int unanswered_link_checks_ = 0;   // link checks left unanswered since the device last answered
};

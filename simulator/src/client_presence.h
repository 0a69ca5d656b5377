// Whether a client has the device's port open: the opens and closes of the
// terminal side, as the kernel reports them for its node (inotify). A USB
// device sees its host close the port (the control lines drop); over a
// pseudo-terminal the opens and closes of the node are that signal.
//
// Every open of the node is counted, whatever path or link led to it, and
// every last close of an open; events are read in the order they happened,
// so a client that closes and another that opens at once are still two
// clients, however late the server looks.
#pragma once

#include <string>

class client_presence {
public:
    client_presence() = default;
    ~client_presence() { stop(); }
    client_presence(const client_presence&) = delete;
    client_presence& operator=(const client_presence&) = delete;

    // Watches the terminal node at path; nobody has it open yet. false when
    // the system gives no watch (the server then tells a client's leaving by
    // the hang-up on the master alone).
    bool watch(const std::string& path);
    void stop();
    bool watching() const { return fd_ >= 0; }
    // Readable when opens or closes happened; -1 when not watching.
    int fd() const { return fd_; }

    // What the opens and closes since the last call tell.
    enum change {
        none,       // no client left
        left,       // all clients closed the port, and nobody opened it since
        replaced,   // all clients closed the port, and then someone opened it
    };
    // since: what the server knew before (left: a client left and the
    // server has not yet ended its session; an open then means replaced).
    change take_events(change since = none);
    // Whether a client has the port open, as far as the events read so far tell.
    bool present() const { return open_count_ > 0; }
    // The master's hang-up says nobody has the port open (for a server that
    // has no watch, or whose events overflowed).
    void hung_up() { open_count_ = 0; }

private:
    int fd_ = -1;
    long open_count_ = 0;
};

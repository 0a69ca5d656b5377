// Who may change which file of the device over the link: the rights of a
// plain write (code 0) and of the files a client may create. The device's
// own records need the login their windows need, its versions, programs
// and packages are never written over the link; the settings tree and the
// temporary folder stay open as the programs use them.
#pragma once

#include <sys/types.h>

#include <string>

class device_tree;
struct write_target;

// What a client may write; reason tells why not.
enum class write_right {
    anyone,      // no login needed
    logged_in,   // a login of highest_level or a more privileged one
    never,       // not over the link
};

struct write_verdict {
    write_right right;
    int highest_level;   // for logged_in
    const char* reason;  // why the file is guarded ("" for anyone)
};

// The rules of the device's files, bound to the folders of one tree.
class write_rules {
public:
    // Learns the device's folders (at every boot: they may be new).
    void learn(const device_tree& tree);
    // The right a write to the target needs.
    write_verdict verdict_for(const write_target& target) const;
    // Whether a client may make this file, which does not exist yet: in the
    // temporary folder any file (within the client's bounds), elsewhere only
    // a setting or capsule value the device knows by name (a state that
    // lacks one heals), never anything else.
    bool may_create(const write_target& target) const;

private:
    struct folder {
        bool known = false;
        dev_t dev = 0;
        ino_t ino = 0;
        bool is(const write_target& target) const;
    };
    folder root_, scripts_, daemons_;
};

// A scratch device for the simulator's fuzz targets: a state folder with the
// factory contents and links of every kind (out of the trees, into another
// tree, inside, dangling, looping), a folder beside it that no device path
// may reach, and a model that walks device paths through it step by step.
#pragma once

#include <string>

#include "device_tree.h"

struct scratch_device {
    std::string state;            // real path of the state folder
    std::string outside;          // real path of the folder beside it
    device_tree kernel_checked;   // confined by openat2
    device_tree path_checked;     // confined by resolving paths (OVQ_SIMULATOR_NO_OPENAT2)
};

// Made on the first call, inside the process's scratch folder.
scratch_device& the_scratch_device();

// Where a device path leads, walked component by component from its tree
// as the kernel walks it (links followed, at most 40; an absolute link
// starts again at the host's root), and whether it stays in the named tree.
enum class walk_result {
    invalid,    // not a device path by its text: no tree, "..", a control character
    too_long,   // a component longer than the file system allows
    loops,      // more than 40 links
    leaves,     // ends outside the named tree
    missing,    // ends inside; some component does not exist (or is not a folder)
    exists,     // ends inside, at location
};

struct device_walk {
    walk_result result = walk_result::invalid;
    int tree = -1;                // index of the named tree: /dorvax, /tmp, /proc, /mnt/ovq
    std::string inner;            // the components as given, joined by "/" ("." for the tree)
    std::string location;         // host path: what it names (exists), or the first missing step (missing)
    bool parent_exists = false;   // missing: the folder that would hold location exists
    // On the way it was outside the tree (through an absolute link, or ".."
    // above the tree's top) before it came back.
    bool detour = false;
    // missing: a link on the way points at nothing.
    bool dangling_link = false;
    // missing: a file stands where the path needs a folder.
    bool below_file = false;
};

// What a confinement must answer: refuse what leaves or is no device path,
// accept what never leaves; a detour, a dangling link or a name below a file
// (which cannot exist) leaves the choice to the rules (either is safe), but
// what is accepted must end inside.
enum class verdict { refuse, accept, either };
verdict confinement_verdict(const device_walk& walk);

device_walk walk_device_path(const scratch_device& device, const std::string& device_path);

// The host path of a tree of the state.
std::string tree_folder(const scratch_device& device, int tree);

// Everything beside the state, and the state's own entries outside the four
// trees, as a text (names, kinds and contents) to compare before and after.
std::string outside_snapshot(const scratch_device& device);

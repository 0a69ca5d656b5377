/*
 * Builds a small device state on disk, with links that stay inside a tree, leave it, dangle or
 * loop, and predicts what a confined lookup of a path in it may do. the_scratch_device makes the
 * state once and stores resolved folder names, which the walk needs because it compares paths as
 * text. walk_device_path then follows a path one component at a time with lstat and readlink, and
 * confinement_verdict turns its findings into accept, refuse or either. outside_snapshot renders
 * what lies beside the trees as text, so that two snapshots can be compared.
 */
#include "scratch_tree.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

#include "factory.h"
#include "fuzz_check.h"
#include "scratch_folder.h"
#include "serial-link/device_paths.h"

namespace {

// The position here is the tree number used throughout. Each root must end in "/", since tree_name
// cuts off the last character.
const char* const kTreeRoots[] = {DORVAX_ROOT, DEVICE_TMP, DEVICE_PROC, DEVICE_USB};
// Must equal the number of entries in kTreeRoots.
const int kNumTrees = 4;

// A tree's device path without its closing "/" ("/dorvax").
std::string tree_name(int tree)
{
    const std::string root = kTreeRoots[tree];
    return root.substr(0, root.size() - 1);
}
// The same limit as Linux has for one path lookup: 40 links are followed, the 41st counts as a
// loop.
const int kMaxLinks = 40;
const char kBesideTheTrees[] = "/mnt/not_a_tree";   // in the state, in no tree

// The path must exist already. Resolving it matters when the temporary folder is itself reached
// through a link.
std::string real_path(const std::string& path)
{
    char buffer[PATH_MAX];
    FUZZ_CHECK(realpath(path.c_str(), buffer) != nullptr, "the scratch folders resolve");
    return buffer;
}

// The target is stored as written, so a relative one counts from the folder that holds the link.
// symlink fails if the name is taken, so the state must be freshly made.
void link_at(const std::string& state, const std::string& where, const std::string& target)
{
    FUZZ_CHECK(symlink(target.c_str(), (state + where).c_str()) == 0, "a scratch link can be made");
}

void file_at(const std::string& path, const std::string& content)
{
    FUZZ_CHECK(write_host_file(path, content), "a scratch file can be written");
}

void make_state(const std::string& state, const std::string& outside)
{
    FUZZ_CHECK(make_host_dirs(state) && write_factory_contents(state) && prepare_boot_folders(state),
               "the factory contents can be written");
    FUZZ_CHECK(make_host_dirs(state + DORVAX_ROOT "folder/deeper") && make_host_dirs(outside + "/inner"),
               "scratch folders can be made");
    file_at(outside + "/secret", "OUTSIDE\n");
    file_at(outside + "/inner/secret", "OUTSIDE TOO\n");
    file_at(state + kBesideTheTrees, "beside the trees\n");
    file_at(state + DORVAX_ROOT "folder/deeper/file", "deep\n");
    file_at(state + DEVICE_TMP "a_file", "tmp\n");
    file_at(state + DEVICE_PROC "dsp_level", "-30\n");
    file_at(state + DEVICE_USB "firmware.fwp", "build 2000\n");

    link_at(state, DORVAX_ROOT "link_out", outside);
    // From state/dorvax the first ".." reaches state, the second the scratch folder, where outside
    // lies next to state.
    link_at(state, DORVAX_ROOT "link_out_relative", "../../outside");
    link_at(state, DORVAX_ROOT "link_up", "..");
    link_at(state, DORVAX_ROOT "link_tmp", "../tmp");
    // Ends inside the tree, but by way of the host's root, so the verdict is either.
    link_at(state, DORVAX_ROOT "link_absolute_inside", state + DORVAX_ROOT "settings");
    link_at(state, DORVAX_ROOT "link_settings", "settings");
    link_at(state, DORVAX_ROOT "link_loop", "link_loop");
    link_at(state, DORVAX_ROOT "link_loop_a", "link_loop_b");
    link_at(state, DORVAX_ROOT "link_loop_b", "link_loop_a");
    link_at(state, DORVAX_ROOT "dangling_inside", "missing_target");
    link_at(state, DORVAX_ROOT "dangling_out", "../../outside/missing");
    link_at(state, DORVAX_ROOT "dangling_absolute", "/nonexistent-ovq-fuzz/missing");
    // Two steps up from folder/deeper is the top of the tree, still inside; the three steps of
    // up_three end in state and leave it.
    link_at(state, DORVAX_ROOT "folder/deeper/up_two", "../..");
    link_at(state, DORVAX_ROOT "folder/deeper/up_three", "../../..");
    link_at(state, DORVAX_ROOT "folder/link_file", "deeper/file");
    link_at(state, DEVICE_TMP "link_dorvax", "../dorvax");
    link_at(state, DEVICE_TMP "link_secret", "../../outside/secret");
    link_at(state, DEVICE_PROC "link_self", ".");
    link_at(state, DEVICE_USB "link_mnt", "..");
    link_at(state, DEVICE_USB "link_package", "firmware.fwp");
}

}   // namespace

std::string tree_folder(const scratch_device& device, int tree)
{
    return device.state + tree_name(tree);
}

scratch_device& the_scratch_device()
{
    // Not deleted, so the returned reference stays valid until the process ends.
    static scratch_device* device = nullptr;
    if (device) return *device;
    device = new scratch_device;
    const std::string state = scratch_folder() + "/state";
    const std::string outside = scratch_folder() + "/outside";
    make_state(state, outside);
    device->state = real_path(state);
    device->outside = real_path(outside);
    FUZZ_CHECK(device->kernel_checked.init(device->state), "the device tree opens");
    // Set after the first init and removed after the second, so that just path_checked is opened
    // under it.
    FUZZ_CHECK(setenv("OVQ_SIMULATOR_NO_OPENAT2", "1", 1) == 0, "the environment can be set");
    FUZZ_CHECK(device->path_checked.init(device->state), "the device tree opens without openat2");
    unsetenv("OVQ_SIMULATOR_NO_OPENAT2");
    return *device;
}

namespace {

// Drops empty parts and "." but keeps "..": "/a//./../b/" gives a, "..", b. A closing slash
// therefore leaves no trace.
std::vector<std::string> components(const std::string& path)
{
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= path.size()) {
        size_t end = path.find('/', from);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(from, end - from);
        if (!part.empty() && part != ".") parts.push_back(part);
        from = end + 1;
    }
    return parts;
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string path;
    for (const std::string& part : parts) path += "/" + part;
    return path.empty() ? "/" : path;
}

// True for top itself as well. The check of the next character keeps "/dorvax2" from counting as
// below "/dorvax"; top must not end in "/".
bool below(const std::string& path, const std::string& top)
{
    return path.compare(0, top.size(), top) == 0 && (path.size() == top.size() || path[top.size()] == '/');
}

}   // namespace

device_walk walk_device_path(const scratch_device& device, const std::string& device_path)
{
    device_walk walk;
    for (int t = 0; t < kNumTrees; ++t) {
        const std::string tree = tree_name(t);
        if (device_path.compare(0, tree.size(), tree) == 0 &&
            (device_path.size() == tree.size() || device_path[tree.size()] == '/')) {
            walk.tree = t;
            break;
        }
    }
    if (walk.tree < 0) return walk;
    // The components as given: empty ones and "." do nothing, ".." and
    // control characters are not allowed.
    const std::vector<std::string> given = components(device_path.substr(tree_name(walk.tree).size()));
    for (const std::string& part : given) {
        // This applies to the path as given; a ".." that comes from a link's target is walked
        // further down.
        if (part == "..") return walk;
        // unsigned, because bytes from 0x80 up could be negative as plain char and would pass for
        // control characters.
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7F) return walk;
        walk.inner += (walk.inner.empty() ? "" : "/") + part;
    }
    if (walk.inner.empty()) walk.inner = ".";

    const std::string top = tree_folder(device, walk.tree);
    // Holds resolved folders, never a link, so dropping the last one is a correct "..". Starting
    // from the host's root lets the walk climb out of the tree and come back.
    std::vector<std::string> at = components(top);   // where the walk is, from the host's root
    std::deque<std::string> queue(given.begin(), given.end());
    int links = 0;
    // Judges where the walk ended; a way that left the tree and returned is kept apart in detour.
    auto finish = [&](walk_result inside_result) {
        const std::string here = joined(at);
        walk.result = below(here, top) ? inside_result : walk_result::leaves;
    };
    while (!queue.empty()) {
        const std::string part = queue.front();
        queue.pop_front();
        if (part == "..") {
            if (!at.empty()) at.pop_back();
            if (!below(joined(at), top)) walk.detour = true;
            continue;
        }
        // lstat would fail on such a name too, and it would be mistaken for a missing one.
        if (part.size() > NAME_MAX) {
            walk.result = walk_result::too_long;
            return walk;
        }
        const std::string path = joined(at) + (at.empty() ? "" : "/") + part;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && !queue.empty())) {
            // Nothing below a missing name or a file can exist.
            walk.location = path;
            // "folder/new" sets parent_exists, "new/x" sets neither, and "folder/deeper/file/x"
            // sets below_file.
            walk.parent_exists = queue.empty() && lstat(path.c_str(), &st) != 0;
            walk.below_file = !queue.empty() && lstat(path.c_str(), &st) == 0;
            // The missing name is part of the place judged: dangling_out ends at outside/missing
            // and leaves, dangling_inside stays in the tree and is missing.
            at.push_back(part);
            finish(walk_result::missing);
            return walk;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks) {
                walk.result = walk_result::loops;
                return walk;
            }
            char target[PATH_MAX];
            const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
            FUZZ_CHECK(n > 0, "a link can be read");
            const std::string text(target, static_cast<size_t>(n));
            struct stat followed;
            // stat follows the whole chain, so this catches loops as well as missing targets.
            if (stat(path.c_str(), &followed) != 0) walk.dangling_link = true;
            if (text[0] == '/') {
                at.clear();
                walk.detour = true;
            }
            const std::vector<std::string> parts = components(text);
            // The target's parts go ahead of what is left: link_up/x becomes "..", x. The link's
            // own name is not added to at, so a relative target starts from its folder.
            queue.insert(queue.begin(), parts.begin(), parts.end());
            continue;
        }
        at.push_back(part);
        if (!below(joined(at), top)) walk.detour = true;
    }
    walk.location = joined(at);
    finish(walk_result::exists);
    return walk;
}

// Either means that both answers are allowed, because the end is inside but the way there is
// doubtful. link_settings is accepted, while link_tmp is refused, as another tree counts as
// outside.
verdict confinement_verdict(const device_walk& walk)
{
    switch (walk.result) {
    case walk_result::invalid:
    case walk_result::too_long:
    case walk_result::loops:
    case walk_result::leaves: return verdict::refuse;
    case walk_result::missing:
        return walk.detour || walk.dangling_link || walk.below_file ? verdict::either : verdict::accept;
    case walk_result::exists: return walk.detour ? verdict::either : verdict::accept;
    }
    return verdict::refuse;
}

namespace {

// Links are printed with their target and not followed, so looping links cannot cause endless
// recursion. A missing path adds nothing, which makes a removal visible.
void describe(const std::string& path, const std::string& shown, std::string* out)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    *out += shown;
    if (S_ISLNK(st.st_mode)) {
        char target[PATH_MAX];
        ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        *out += " -> " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0) + "\n";
    } else if (S_ISDIR(st.st_mode)) {
        *out += "/\n";
        DIR* dir = opendir(path.c_str());
        if (!dir) return;
        std::vector<std::string> names;
        while (struct dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
        // readdir promises no order; without sorting, equal folders could give different text.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) describe(path + "/" + name, shown + "/" + name, out);
    } else {
        std::string content;
        read_host_file(path, &content);
        *out += " = " + content + "\n";
    }
}

}   // namespace

std::string outside_snapshot(const scratch_device& device)
{
    std::string out;
    describe(device.outside, "outside", &out);
    DIR* dir = opendir(device.state.c_str());
    FUZZ_CHECK(dir != nullptr, "the state can be listed");
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(dir)) names.push_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    // Names alone, because the trees' contents may change; a new entry next to them still shows.
    for (const std::string& name : names) out += "state/" + name + "\n";
    // Lies a level deeper than the names above, so it is described separately, with its content.
    describe(device.state + kBesideTheTrees, kBesideTheTrees, &out);
    return out;
}

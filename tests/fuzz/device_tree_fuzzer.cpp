// The simulator's confinement of device paths, on a scratch state full of
// links (scratch_tree.h), in both of its ways (openat2, and resolving paths
// where a kernel has no openat2). A walk of the path written apart from the
// simulator (walk_device_path) is the oracle: a name that is accepted leads
// (realpath) into the very tree it names, and a name that is refused either
// escapes that tree or is not a device path by its rules. Reads and
// listings return what the walk finds there; a write lands there or
// nowhere, and nothing beside the trees ever changes.
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "scratch_tree.h"

namespace {

const size_t kMaxPath = 1024;   // well below PATH_MAX with the state's folder in front
const char kWritten[] = "written by the fuzzer\n";

bool inside_tree(const scratch_device& device, int tree, const std::string& host_path)
{
    char buffer[PATH_MAX];
    if (!realpath(host_path.c_str(), buffer)) return false;
    const std::string real = buffer;
    const std::string top = tree_folder(device, tree);
    return real.compare(0, top.size(), top) == 0 && (real.size() == top.size() || real[top.size()] == '/');
}

bool host_stat(const std::string& path, struct stat* st)
{
    return stat(path.c_str(), st) == 0;
}

std::vector<std::string> host_listing(const std::string& path)
{
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    FUZZ_CHECK(dir != nullptr, "the walk's folder can be listed");
    while (struct dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// What the walk allows a lookup to find: must_find is what it has to find.
struct expectation {
    bool may_find;
    bool must_find;
};

expectation expect(const device_walk& walk, bool kind_matches)
{
    const verdict v = confinement_verdict(walk);
    const bool there = walk.result == walk_result::exists && kind_matches;
    return {there && v != verdict::refuse, there && v == verdict::accept};
}

void check_found(bool found, const expectation& e, const char* what)
{
    FUZZ_CHECK(found ? e.may_find : !e.must_find, what);
}

void check_reads(const scratch_device& device, const device_tree& tree, const std::string& path,
                 const device_walk& walk)
{
    struct stat st;
    const bool there = walk.result == walk_result::exists;
    if (there) {
        FUZZ_CHECK(inside_tree(device, walk.tree, walk.location), "what the walk reaches lies in the named tree");
        FUZZ_CHECK(host_stat(walk.location, &st), "what the walk reaches is there");
    }
    const bool folder = there && S_ISDIR(st.st_mode);
    const bool file = there && S_ISREG(st.st_mode);

    check_found(tree.exists(path), expect(walk, true), "exists: the names that lead to something inside");
    check_found(tree.is_folder(path), expect(walk, folder), "is_folder: the folders inside");
    off_t size = -1;
    const bool sized = tree.file_size(path, &size);
    check_found(sized, expect(walk, file), "file_size: the regular files inside");
    if (sized) FUZZ_CHECK(size == st.st_size, "file_size gives the file's size");

    std::string content;
    const bool read = tree.read_file(path, &content, 4096);
    check_found(read, expect(walk, file), "read_file: the regular files inside");
    if (read) {
        std::string expected;
        FUZZ_CHECK(read_host_file(walk.location, &expected), "the walk's file can be read");
        FUZZ_CHECK(content == expected.substr(0, 4096), "read_file reads the file the walk reaches");
    }
    std::vector<std::string> names;
    const bool listed = tree.list_folder(path, &names);
    check_found(listed, expect(walk, folder), "list_folder: the folders inside");
    if (listed) FUZZ_CHECK(names == host_listing(walk.location), "list_folder lists the folder the walk reaches");
}

// A write succeeds only where the walk lands inside (a file that is there,
// or a new one in a folder that is there); afterwards the state is put back.
void check_write(const scratch_device& device, const device_tree& tree, const std::string& path,
                 const device_walk& walk)
{
    const std::string before = outside_snapshot(device);
    const verdict v = confinement_verdict(walk);
    std::string old_content;
    struct stat st;
    const bool existing_file =
        walk.result == walk_result::exists && host_stat(walk.location, &st) && S_ISREG(st.st_mode);
    if (existing_file) FUZZ_CHECK(read_host_file(walk.location, &old_content), "the file can be read first");

    const bool written = tree.write_file(path, kWritten);
    if (written) {
        FUZZ_CHECK(
            v != verdict::refuse && (existing_file || (walk.result == walk_result::missing && walk.parent_exists)),
            "a write succeeds only on a file inside, or a new one in a folder inside");
        std::string now;
        FUZZ_CHECK(read_host_file(walk.location, &now) && now == kWritten, "the write lands where the walk leads");
        FUZZ_CHECK(inside_tree(device, walk.tree, walk.location), "the written file lies in the named tree");
        if (existing_file) {
            FUZZ_CHECK(write_host_file(walk.location, old_content), "the file can be put back");
        } else {
            FUZZ_CHECK(unlink(walk.location.c_str()) == 0, "the new file can be removed");
        }
    }
    if (existing_file && v == verdict::accept && path.back() != '/')
        FUZZ_CHECK(written, "a file inside can be written");
    FUZZ_CHECK(outside_snapshot(device) == before, "nothing beside the trees changes");
}

void check(const scratch_device& device, const device_tree& tree, const std::string& path)
{
    const device_walk walk = walk_device_path(device, path);
    int tree_index = -1;
    std::string inner;
    const bool valid = walk.result != walk_result::invalid;
    FUZZ_CHECK(tree.split(path, &tree_index, &inner) == valid, "split accepts exactly the device paths");
    if (valid) FUZZ_CHECK(tree_index == walk.tree && inner == walk.inner, "split names the tree and the path in it");

    const bool inside = tree.stays_inside(path);
    const verdict v = confinement_verdict(walk);
    FUZZ_CHECK(inside ? v != verdict::refuse : v != verdict::accept,
               "stays_inside: accepts what never leaves its tree, refuses what ends outside it");
    check_reads(device, tree, path, walk);
    check_write(device, tree, path, walk);
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    scratch_device& device = the_scratch_device();
    const std::string path(reinterpret_cast<const char*>(data), std::min(size, kMaxPath));
    check(device, device.kernel_checked, path);
    check(device, device.path_checked, path);
    return 0;
}

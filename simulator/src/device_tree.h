// The device's file system inside the state folder. Device paths under
// /dorvax/, /tmp/, /proc/ and /mnt/ovq/ map to the same paths below the
// state folder; anything that would leave those four trees (a ".." step, a
// path outside them, a symbolic link pointing elsewhere) is refused before
// any file is touched.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class device_tree {
public:
    device_tree() = default;
    ~device_tree();
    device_tree(const device_tree&) = delete;
    device_tree& operator=(const device_tree&) = delete;

    // root: an existing folder (the state) that holds the four trees.
    bool init(const std::string& root);
    const std::string& root() const { return root_; }

    // File operations on device paths; false on refusal or failure.
    bool read_file(const std::string& device_path, std::string* content, size_t max_bytes) const;
    bool write_file(const std::string& device_path, const std::string& content) const;
    bool append_file(const std::string& device_path, const std::string& content) const;
    // Names of the entries of a folder, sorted, without hidden ones.
    bool list_folder(const std::string& device_path, std::vector<std::string>* names) const;
    bool is_folder(const std::string& device_path) const;
    bool exists(const std::string& device_path) const;
    // The size of a regular file; false for anything else.
    bool file_size(const std::string& device_path, off_t* size) const;
    // Removes a file (never a folder).
    bool remove_file(const std::string& device_path) const;
    // False when the path, or the nearest part of it that exists, leads out
    // of the four trees (through a link), whether or not the file exists.
    bool stays_inside(const std::string& device_path) const;

    // Which tree a device path belongs to and the path inside it ("." for
    // the tree itself), by its text alone; false when the path is not allowed.
    bool split(const std::string& device_path, int* tree, std::string* inner) const;

private:
    // Writes content into a regular file opened with these extra flags.
    bool write_with(const std::string& device_path, int flags, const std::string& content) const;
    // Opens a device path without leaving its tree; -1 when refused or failed.
    int open_beneath(const std::string& device_path, int flags, mode_t mode = 0) const;
    int open_beneath_resolved(int tree, const std::string& inner, int flags, mode_t mode) const;
    // Whether a real path lies in the tree of this index.
    bool inside(int tree, const std::string& real_path) const;

    std::string root_;                 // real path of the state folder
    std::vector<std::string> trees_;   // real paths of the four trees
    std::vector<int> tree_fds_;        // a handle on each of them
    bool have_openat2_ = false;
};

// Helpers for trusted host paths (factory contents, the simulator's own files).
bool write_host_file(const std::string& path, const std::string& content);
bool read_host_file(const std::string& path, std::string* content);
// Creates `path` and any missing folders above it, new ones with `mode`.
bool make_host_dirs(const std::string& path, mode_t mode = 0755);
void remove_host_tree(const std::string& path);

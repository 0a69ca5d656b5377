// The device's file system inside the state folder. Device paths under
// /dorvax/, /tmp/, /proc/ and /mnt/ovq/ map to the same paths below the
// state folder; anything that would leave those four trees (a ".." step, a
// path outside them, a symbolic link pointing elsewhere) is refused before
// any file is touched.
#pragma once

#include <string>
#include <vector>

class device_tree {
public:
    // root: an existing folder (the state).
    bool init(const std::string& root);
    const std::string& root() const { return root_; }

    // Host path of a device path, by its text alone; false when the path is not allowed.
    bool map(const std::string& device_path, std::string* host_path) const;
    // Host path without any symbolic link of an existing file or folder inside the tree.
    bool resolve_existing(const std::string& device_path, std::string* real_path) const;

    // File operations on device paths; false on refusal or failure.
    bool read_file(const std::string& device_path, std::string* content, size_t max_bytes) const;
    bool write_file(const std::string& device_path, const std::string& content) const;
    bool append_file(const std::string& device_path, const std::string& content) const;
    // Names of the entries of a folder, sorted, without hidden ones.
    bool list_folder(const std::string& device_path, std::vector<std::string>* names) const;
    bool is_folder(const std::string& device_path) const;
    bool exists(const std::string& device_path) const;
    // False when the path, or the nearest part of it that exists, leads out
    // of the four trees (through a link), whether or not the file exists.
    bool stays_inside(const std::string& device_path) const;
    // Removes a file (never a folder).
    bool remove_file(const std::string& device_path) const;

private:
    bool inside(const std::string& real_path) const;
    // Real parent folder and last component of a device path that may not exist yet.
    bool resolve_new(const std::string& device_path, std::string* real_parent, std::string* leaf) const;
    bool open_for_writing(const std::string& device_path, bool append, int* fd) const;

    std::string root_;                 // real path of the state folder
    std::vector<std::string> trees_;   // real paths of the four mapped trees
};

// Helpers for trusted host paths (factory contents, the simulator's own files).
bool write_host_file(const std::string& path, const std::string& content);
bool read_host_file(const std::string& path, std::string* content);
bool make_host_dirs(const std::string& path);
void remove_host_tree(const std::string& path);

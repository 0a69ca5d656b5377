// The device's file system inside the state folder. Device paths under
// /dorvax/, /tmp/, /proc/ and /mnt/ovq/ map to the same paths below the
// state folder; anything that would leave the tree a path names (a ".."
// step, a path outside the four trees, a symbolic link pointing elsewhere,
// into another of the trees included) is refused before any file is
// touched. Links are followed as openat2 with RESOLVE_BENEATH follows them,
// by the kernel where it has openat2, otherwise step by step in user space.
//
// The account files (the folder DORVAX_USERS) belong to the account store:
// read_file, write_file, append_file and append_within refuse every file
// in that folder, named by its path or reached through a link (errno
// EACCES). Listing the folder, exists, file_size and remove_file still
// reach them.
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
    // Appends content to a regular file (made when missing) unless the file
    // would then hold more than max_size bytes; a refused append changes nothing.
    bool append_within(const std::string& device_path, const std::string& content, off_t max_size) const;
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

    // The account store's way to its files: name is an account name (see
    // valid_account_name), the file DORVAX_USERS + name.
    bool read_account_file(const std::string& name, std::string* content, size_t max_bytes) const;
    bool write_account_file(const std::string& name, const std::string& content) const;

    // Which tree a device path belongs to and the path inside it ("." for
    // the tree itself), by its text alone; false when the path is not allowed.
    bool split(const std::string& device_path, int* tree, std::string* inner) const;

private:
    enum class account_files { reachable, refused };

    bool read_with(const std::string& device_path, account_files accounts, std::string* content,
                   size_t max_bytes) const;
    // Writes content into a regular file opened with these extra flags.
    bool write_with(const std::string& device_path, int flags, account_files accounts,
                    const std::string& content) const;
    // Opens a device path without leaving its tree; -1 with errno when
    // refused or failed. A last step that is a link is followed unless flags
    // hold O_NOFOLLOW.
    int open_beneath(const std::string& device_path, int flags, mode_t mode = 0,
                     account_files accounts = account_files::reachable) const;
    int open_in_tree(int tree, std::string inner, int flags, mode_t mode, account_files accounts) const;
    // The folder inner names in a tree (O_PATH), by openat2 or by hand.
    int open_folder(int tree, const std::string& inner) const;
    bool is_account_folder(int folder_fd) const;

    std::string root_;            // real path of the state folder
    std::vector<int> tree_fds_;   // a handle on each of the four trees
    bool have_openat2_ = false;
    bool fast_lookup_ = false;   // a path without links is opened in one call
    // The account folder as found at init (none when there is none).
    bool have_accounts_ = false;
    dev_t accounts_dev_ = 0;
    ino_t accounts_ino_ = 0;
};

// Helpers for trusted host paths (factory contents, the simulator's own files).
bool write_host_file(const std::string& path, const std::string& content);
bool read_host_file(const std::string& path, std::string* content);
// Creates `path` and any missing folders above it, new ones with `mode`.
bool make_host_dirs(const std::string& path, mode_t mode = 0755);
void remove_host_tree(const std::string& path);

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

#include <functional>
#include <string>
#include <vector>

// Where a write lands: the file's folder (after a link in the last step was
// followed, inside its tree), its name there and whether it exists.
struct write_target {
    int tree;                  // index of the tree (see device_tree::kTmpTree and the others)
    dev_t folder_dev;          // the folder, however the path reached it
    ino_t folder_ino;
    std::string name;          // the file's name in its folder
    std::string device_path;   // a device path of the file
    bool exists;
};
// Whether a write may go ahead; a file that does not exist yet is made
// only when it says so.
using write_check = std::function<bool(const write_target&)>;

class device_tree {
public:
    device_tree() = default;
    ~device_tree();
    device_tree(const device_tree&) = delete;
    device_tree& operator=(const device_tree&) = delete;

    // root: an existing folder (the state) that holds the four trees.
    bool init(const std::string& root);
    const std::string& root() const { return root_; }

    // The trees, as write_target::tree names them.
    static const int kDorvaxTree = 0, kTmpTree = 1, kProcTree = 2, kUsbTree = 3;

    // File operations on device paths; false on refusal or failure.
    // Only regular files are read (never a FIFO, a device or a folder).
    bool read_file(const std::string& device_path, std::string* content, size_t max_bytes) const;
    // Replaces a regular file's content whole: the content goes into a
    // spare file beside it, which then trades names with it, so that a
    // reader, or a device killed meanwhile, finds the old content or the new
    // and never a part (a file of several names, which a spare would part,
    // is written in place through all of them). A link in the last step is
    // followed (it stays a link); a path that leads to anything but a
    // regular file or a missing one is refused.
    // check, when given, decides first (errno EACCES when it refuses).
    bool write_file(const std::string& device_path, const std::string& content,
                    const write_check& check = write_check()) const;
    // The identity of a folder, for comparing with write_target.
    bool folder_identity(const std::string& device_path, dev_t* dev, ino_t* ino) const;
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
    // keep_spare: the folder's spare file stays for the next write (it then
    // holds the old content).
    bool replace_with(const std::string& device_path, account_files accounts, mode_t mode, bool keep_spare,
                      const std::string& content, const write_check& check) const;
    // The folder (O_PATH) holding the last step of a path, after a link in
    // that step was followed; *leaf its name there, *inner the path of it
    // inside the tree. -1 with errno when refused or failed.
    int locate_leaf(int tree, std::string inner, account_files accounts, std::string* leaf,
                    std::string* final_inner) const;
    // Opens a device path without leaving its tree; -1 with errno when
    // refused or failed. A last step that is a link is followed unless flags
    // hold O_NOFOLLOW.
    int open_beneath(const std::string& device_path, int flags, mode_t mode = 0,
                     account_files accounts = account_files::reachable) const;
    int open_in_tree(int tree, std::string inner, int flags, mode_t mode, account_files accounts) const;
    // The folder inner names in a tree (O_PATH), by openat2 or by hand.
    int open_folder(int tree, const std::string& inner) const;
    // The folder of a path's last name; EACCES for the accounts' folder
    // while account files are refused.
    int open_leaf_folder(int tree, const std::string& folder, account_files accounts) const;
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

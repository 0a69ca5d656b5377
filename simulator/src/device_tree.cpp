#include "device_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "confined_lookup.h"
#include "serial-link/device_paths.h"

namespace {

// The four trees of the device, each as a device path ending in "/".
const char* const kDeviceRoots[] = {DORVAX_ROOT, DEVICE_TMP, DEVICE_PROC, DEVICE_USB};
const int kNumTrees = sizeof kDeviceRoots / sizeof kDeviceRoots[0];
const int kDorvaxTree = device_tree::kDorvaxTree;
// A folder's spare file: a whole write fills it, and then it trades names
// with the file it replaces, keeping the old content for the next write in
// that folder, so that no file is made and none removed per write (on ext4
// either costs a flush of the data). Hidden: no listing shows it. One agent
// thread writes, so one spare per folder does.
const char kSpareName[] = ".ovq-write";
// The settings' folder inside the /dorvax tree ("settings/").
const std::string kSettingsInner = std::string(DORVAX_SETTINGS).substr(strlen(DORVAX_ROOT));

// The account folder's path inside the /dorvax tree ("users").
const std::string kAccountsInner =
    std::string(DORVAX_USERS).substr(strlen(DORVAX_ROOT), strlen(DORVAX_USERS) - strlen(DORVAX_ROOT) - 1);

// Whether a path inside a tree is the account folder or anything in it.
bool names_account_folder(int tree, const std::string& inner)
{
    return tree == kDorvaxTree && inner.compare(0, kAccountsInner.size(), kAccountsInner) == 0 &&
           (inner.size() == kAccountsInner.size() || inner[kAccountsInner.size()] == '/');
}

// A tree's device path without its closing "/" ("/dorvax").
std::string tree_path(int tree)
{
    return std::string(kDeviceRoots[tree], strlen(kDeviceRoots[tree]) - 1);
}

bool real_path_of(const std::string& path, std::string* out)
{
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer)) return false;
    *out = buffer;
    return true;
}

bool write_all(int fd, const std::string& content)
{
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool read_fd(int fd, std::string* content, size_t max_bytes)
{
    content->clear();
    char buffer[4096];
    while (content->size() < max_bytes) {
        size_t want = std::min(sizeof buffer, max_bytes - content->size());
        ssize_t n = read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        content->append(buffer, static_cast<size_t>(n));
    }
    return true;
}

bool pwrite_all(int fd, const std::string& content)
{
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The folder's spare, open for writing with the given mode: a regular file
// of one name only. Anything else found under its name (a link, a folder, a
// file with other names, left or planted) is replaced by a new one.
int open_spare(int dir, const std::string& name, mode_t mode)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
        struct stat st;
        if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
            if ((st.st_mode & 07777) == mode || fchmod(fd, mode) == 0) return fd;
        }
        if (fd >= 0) close(fd);
        if (unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) return -1;
    }
    errno = EEXIST;
    return -1;
}

int remove_entry(const char* path, const struct stat*, int, struct FTW*)
{
    remove(path);
    return 0;
}

// Without extra: the kernel resolves the whole path and refuses any step (a
// "..", an absolute link, a relative link) that would leave the tree.
long call_openat2(int dirfd, const char* path, int flags, mode_t mode, unsigned long long extra = 0)
{
    struct open_how how;
    memset(&how, 0, sizeof how);
    how.flags = static_cast<unsigned long long>(flags);
    how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | extra;
    long fd;
    do {
        fd = syscall(SYS_openat2, dirfd, path, &how, sizeof how);
    } while (fd < 0 && errno == EAGAIN);
    return fd;
}

// The last name of a path inside a tree and the folder that holds it
// ("" for the tree itself); false (ENAMETOOLONG) for a path too long.
bool split_last_name(const std::string& inner, std::string* folder, std::string* leaf)
{
    if (inner.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    size_t slash = inner.rfind('/');
    *folder = slash == std::string::npos ? std::string() : inner.substr(0, slash);
    *leaf = slash == std::string::npos ? inner : inner.substr(slash + 1);
    return true;
}

// The path that a link found in `folder` leads to, into *inner; false (with
// errno) for one link too many, an empty link or an absolute one, which
// leaves the tree.
bool follow_link(const std::string& folder, const std::string& target, int* links, std::string* inner)
{
    if (++*links > kMaxLinksFollowed) {
        errno = ELOOP;
        return false;
    }
    if (target.empty() || target[0] == '/') {
        errno = target.empty() ? ENOENT : EXDEV;
        return false;
    }
    *inner = folder.empty() ? target : folder + "/" + target;
    return true;
}

}   // namespace

device_tree::~device_tree()
{
    for (int fd : tree_fds_) {
        if (fd >= 0) close(fd);
    }
}

bool device_tree::init(const std::string& root)
{
    if (!real_path_of(root, &root_)) return false;
    for (int fd : tree_fds_) {
        if (fd >= 0) close(fd);
    }
    tree_fds_.clear();
    have_accounts_ = false;
    for (int tree = 0; tree < kNumTrees; ++tree) {
        int fd = open((root_ + tree_path(tree)).c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return false;
        tree_fds_.push_back(fd);
    }
    // Kernels before 5.6 have no openat2; the same rules then hold through
    // the lookup by hand (OVQ_SIMULATOR_NO_OPENAT2 picks that way, for its tests).
    long probe = call_openat2(tree_fds_[kDorvaxTree], ".", O_PATH | O_CLOEXEC, 0);
    have_openat2_ = probe >= 0 && !getenv("OVQ_SIMULATOR_NO_OPENAT2");
    if (probe >= 0) close(static_cast<int>(probe));
    // The account folder is recognised by its inode, however a path reaches it.
    fast_lookup_ = false;
    int accounts = open_beneath(DORVAX_USERS, O_PATH | O_DIRECTORY);
    struct stat st;
    if (accounts >= 0 && fstat(accounts, &st) == 0) {
        have_accounts_ = true;
        accounts_dev_ = st.st_dev;
        accounts_ino_ = st.st_ino;
    }
    if (accounts >= 0) close(accounts);
    // A path without links may skip the inode check when the account folder
    // has no other name than its own (it is no link itself).
    struct stat home;
    fast_lookup_ =
        have_openat2_ &&
        (!have_accounts_ || (fstatat(tree_fds_[kDorvaxTree], kAccountsInner.c_str(), &home, AT_SYMLINK_NOFOLLOW) == 0 &&
                             S_ISDIR(home.st_mode) && home.st_dev == accounts_dev_ && home.st_ino == accounts_ino_));
    return true;
}

bool device_tree::split(const std::string& device_path, int* tree, std::string* inner) const
{
    int matched = -1;
    size_t pos = 0;
    for (int i = 0; i < kNumTrees; ++i) {
        const std::string tree = tree_path(i);
        size_t n = tree.size();
        if (device_path.compare(0, n, tree) == 0 && (device_path.size() == n || device_path[n] == '/')) {
            matched = i;
            pos = n;
            break;
        }
    }
    if (matched < 0) return false;
    std::string out;
    while (pos < device_path.size()) {
        size_t next = device_path.find('/', pos + 1);
        if (next == std::string::npos) next = device_path.size();
        const char* part = device_path.data() + pos + 1;
        size_t length = next - pos - 1;
        pos = next;
        if (length == 0 || (length == 1 && part[0] == '.')) continue;
        if (length == 2 && part[0] == '.' && part[1] == '.') return false;
        for (size_t i = 0; i < length; ++i) {
            unsigned char c = static_cast<unsigned char>(part[i]);
            if (c < 0x20 || c == 0x7F) return false;
        }
        if (!out.empty()) out += '/';
        out.append(part, length);
    }
    *tree = matched;
    *inner = out.empty() ? std::string(".") : out;
    return true;
}

bool device_tree::is_account_folder(int folder_fd) const
{
    struct stat st;
    return have_accounts_ && fstat(folder_fd, &st) == 0 && st.st_dev == accounts_dev_ && st.st_ino == accounts_ino_;
}

int device_tree::open_leaf_folder(int tree, const std::string& folder, account_files accounts) const
{
    int dir = open_folder(tree, folder);
    if (dir >= 0 && accounts == account_files::refused && is_account_folder(dir)) {
        close(dir);
        errno = EACCES;
        return -1;
    }
    return dir;
}

int device_tree::open_folder(int tree, const std::string& inner) const
{
    if (!have_openat2_) return open_folder_beneath(tree_fds_[tree], inner);
    return static_cast<int>(
        call_openat2(tree_fds_[tree], inner.empty() ? "." : inner.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
}

int device_tree::open_in_tree(int tree, std::string inner, int flags, mode_t mode, account_files accounts) const
{
    // The folders on the way are looked up in one go (by the kernel or by
    // hand); the last step is opened here without following a link, so that
    // the folder holding the file is known, and a link there is followed by
    // looking up its target in the same way, from that folder.
    const bool follow_last = !(flags & O_NOFOLLOW);
    if (fast_lookup_) {
        // The usual path holds no link at all: then its text is where it
        // leads, and the checks on the text were all it needs.
        long fd = call_openat2(tree_fds_[tree], inner.empty() ? "." : inner.c_str(), flags, mode, RESOLVE_NO_SYMLINKS);
        if (fd >= 0 || errno != ELOOP) return static_cast<int>(fd);
    }
    int last_links = 0;
    for (;;) {
        std::string folder, leaf;
        if (!split_last_name(inner, &folder, &leaf)) return -1;
        if (leaf.empty() || leaf == "." || leaf == "..") {
            // The path names a folder ("a/..", "b/", the tree itself).
            int dir = open_folder(tree, inner);
            if (dir < 0) return -1;
            int fd = openat(dir, ".", flags & ~(O_CREAT | O_NOFOLLOW), mode);
            int error = errno;
            close(dir);
            errno = error;
            return fd;
        }
        int dir = open_leaf_folder(tree, folder, accounts);
        if (dir < 0) return -1;
        int fd = openat(dir, leaf.c_str(), flags | O_NOFOLLOW, mode);
        int error = errno;
        if (fd >= 0 && (flags & O_PATH) && follow_last) {
            struct stat st;
            if (fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)) {
                close(fd);
                fd = -1;
                error = ELOOP;
            }
        }
        if (fd >= 0 || !follow_last || (error != ELOOP && error != ENOTDIR)) {
            close(dir);
            errno = error;
            return fd;
        }
        std::string target;
        bool is_link = read_link_at(dir, leaf, &target);
        close(dir);
        if (!is_link) {
            errno = error;
            return -1;
        }
        if (!follow_link(folder, target, &last_links, &inner)) return -1;
    }
}

int device_tree::open_beneath(const std::string& device_path, int flags, mode_t mode, account_files accounts) const
{
    int tree;
    std::string inner;
    if (!split(device_path, &tree, &inner)) {
        errno = EXDEV;
        return -1;
    }
    if (accounts == account_files::refused && names_account_folder(tree, inner)) {
        errno = EACCES;
        return -1;
    }
    flags |= O_CLOEXEC;
    if (!(flags & O_PATH)) flags |= O_NOCTTY;   // openat2 takes only a few flags with O_PATH
    return open_in_tree(tree, inner == "." ? std::string() : inner, flags, mode, accounts);
}

bool device_tree::read_with(const std::string& device_path, account_files accounts, std::string* content,
                            size_t max_bytes) const
{
    int fd = open_beneath(device_path, O_RDONLY | O_NONBLOCK, 0, accounts);
    if (fd < 0) return false;
    // Only a regular file: a FIFO or a device planted in the state is no file
    // of the device (and may never end).
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return false;
    }
    // One read does for the usual short value: a regular file only returns
    // less than asked for at its end.
    content->resize(std::min<size_t>(max_bytes, 4096));
    ssize_t n = read(fd, &(*content)[0], content->size());
    bool ok = n >= 0;
    if (ok) content->resize(static_cast<size_t>(n));
    if (ok && n > 0 && static_cast<size_t>(n) == content->size() && content->size() < max_bytes) {
        std::string rest;
        ok = read_fd(fd, &rest, max_bytes - content->size());
        content->append(rest);
    }
    close(fd);
    return ok;
}

bool device_tree::read_file(const std::string& device_path, std::string* content, size_t max_bytes) const
{
    return read_with(device_path, account_files::refused, content, max_bytes);
}

bool device_tree::write_with(const std::string& device_path, int flags, account_files accounts,
                             const std::string& content) const
{
    if (device_path.empty() || device_path.back() == '/') return false;
    int fd = open_beneath(device_path, O_WRONLY | O_CREAT | O_NONBLOCK | flags, 0644, accounts);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && write_all(fd, content);
    return close(fd) == 0 && ok;
}

int device_tree::locate_leaf(int tree, std::string inner, account_files accounts, std::string* leaf_out,
                             std::string* final_inner) const
{
    int links = 0;
    for (;;) {
        std::string folder, leaf;
        if (!split_last_name(inner, &folder, &leaf)) return -1;
        if (leaf.empty() || leaf == "." || leaf == "..") {
            errno = EISDIR;   // the path names a folder
            return -1;
        }
        int dir = open_leaf_folder(tree, folder, accounts);
        if (dir < 0) return -1;
        struct stat st;
        std::string target;
        if (fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) {
            *leaf_out = leaf;
            *final_inner = inner;
            return dir;
        }
        bool is_link = read_link_at(dir, leaf, &target);
        close(dir);
        if (!is_link) return -1;
        if (!follow_link(folder, target, &links, &inner)) return -1;
    }
}

bool device_tree::replace_with(const std::string& device_path, account_files accounts, mode_t mode,
                               bool keep_spare, const std::string& content, const write_check& check) const
{
    int tree;
    std::string inner;
    if (device_path.empty() || device_path.back() == '/' || !split(device_path, &tree, &inner) || inner == ".")
        return false;
    if (accounts == account_files::refused && names_account_folder(tree, inner)) {
        errno = EACCES;
        return false;
    }
    std::string leaf, final_inner;
    int dir = locate_leaf(tree, inner, accounts, &leaf, &final_inner);
    if (dir < 0) return false;
    auto fail = [dir](int error) {
        close(dir);
        errno = error;
        return false;
    };
    struct stat st;
    const bool exists = fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) return fail(errno);
    if (exists && !S_ISREG(st.st_mode)) return fail(EINVAL);   // never replaces a folder, FIFO or device
    if (check) {
        struct stat folder;
        if (fstat(dir, &folder) != 0) return fail(errno);
        write_target target{tree, folder.st_dev, folder.st_ino, leaf, tree_path(tree) + "/" + final_inner, exists};
        if (!check(target)) return fail(EACCES);
    }
    if (exists && st.st_nlink > 1) {
        // A file of several names (as a damaged file system leaves them) is
        // written in place, through all of them: a spare would part them.
        int fd = openat(dir, leaf.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        close(dir);
        if (fd < 0) return false;
        bool ok = write_all(fd, content);
        return close(fd) == 0 && ok;
    }
    // The spare stays in the folders of the settings, which a restore writes
    // by the hundred; elsewhere, written seldom, it goes after each write.
    if (tree != kDorvaxTree || final_inner.compare(0, kSettingsInner.size(), kSettingsInner) != 0) keep_spare = false;
    std::string spare = kSpareName;
    int fd = open_spare(dir, spare, mode);
    if (fd < 0) {
        // Something that is no spare sits under its name: a spare of one write.
        spare += ".once";
        keep_spare = false;
        fd = open_spare(dir, spare, mode);
    }
    if (fd < 0) return fail(errno);
    bool ok = pwrite_all(fd, content) && ftruncate(fd, static_cast<off_t>(content.size())) == 0;
    ok = close(fd) == 0 && ok;
    // The file's name holds the old content or the new one at every moment.
    if (ok) {
        if (exists && renameat2(dir, spare.c_str(), dir, leaf.c_str(), RENAME_EXCHANGE) == 0) {
            if (!keep_spare) unlinkat(dir, spare.c_str(), 0);
        } else if (exists || renameat2(dir, spare.c_str(), dir, leaf.c_str(), RENAME_NOREPLACE) != 0) {
            // A file system without the exchange, or a file that came or went
            // meanwhile: the spare replaces it.
            ok = renameat(dir, spare.c_str(), dir, leaf.c_str()) == 0;
        }
    }
    int error = errno;
    if (!ok) unlinkat(dir, spare.c_str(), 0);
    close(dir);
    errno = error;
    return ok;
}

bool device_tree::write_file(const std::string& device_path, const std::string& content,
                             const write_check& check) const
{
    return replace_with(device_path, account_files::refused, 0644, true, content, check);
}

bool device_tree::folder_identity(const std::string& device_path, dev_t* dev, ino_t* ino) const
{
    int fd = open_beneath(device_path, O_PATH | O_DIRECTORY);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    close(fd);
    if (ok) {
        *dev = st.st_dev;
        *ino = st.st_ino;
    }
    return ok;
}

bool device_tree::append_file(const std::string& device_path, const std::string& content) const
{
    return write_with(device_path, O_APPEND, account_files::refused, content);
}

bool device_tree::append_within(const std::string& device_path, const std::string& content, off_t max_size) const
{
    if (device_path.empty() || device_path.back() == '/') return false;
    int fd = open_beneath(device_path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK, 0644, account_files::refused);
    if (fd < 0) return false;
    // Only the agent's thread writes the device's files: the size cannot
    // change between this check and the write.
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && content.size() <= static_cast<size_t>(max_size) &&
              st.st_size <= max_size - static_cast<off_t>(content.size()) && write_all(fd, content);
    return close(fd) == 0 && ok;
}

bool device_tree::read_account_file(const std::string& name, std::string* content, size_t max_bytes) const
{
    if (name.empty() || name.find('/') != std::string::npos) return false;
    return read_with(DORVAX_USERS + name, account_files::reachable, content, max_bytes);
}

bool device_tree::write_account_file(const std::string& name, const std::string& content) const
{
    if (name.empty() || name.find('/') != std::string::npos) return false;
    // An account file holds a password's hash: for the state's owner only,
    // and no spare keeps an old one.
    return replace_with(DORVAX_USERS + name, account_files::reachable, 0600, false, content, write_check());
}

bool device_tree::list_folder(const std::string& device_path, std::vector<std::string>* names) const
{
    int fd = open_beneath(device_path, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    names->clear();
    while (struct dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        names->push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
}

bool device_tree::is_folder(const std::string& device_path) const
{
    int fd = open_beneath(device_path, O_PATH | O_DIRECTORY);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool device_tree::exists(const std::string& device_path) const
{
    int fd = open_beneath(device_path, O_PATH);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool device_tree::file_size(const std::string& device_path, off_t* size) const
{
    int fd = open_beneath(device_path, O_PATH);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    if (ok) *size = st.st_size;
    return ok;
}

bool device_tree::stays_inside(const std::string& device_path) const
{
    int tree;
    std::string inner;
    if (!split(device_path, &tree, &inner)) return false;
    std::string prefix = tree_path(tree);
    std::string path = inner;
    bool last = true;
    for (;;) {
        int fd = open_beneath(prefix + "/" + path, O_PATH);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        if (errno != ENOENT) return false;   // a link out of the tree, or a loop
        size_t slash = path.rfind('/');
        std::string parent = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
        std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
        if (last) {
            // The missing last part must not be a dangling link of its own.
            int pfd = open_beneath(prefix + "/" + parent, O_PATH | O_DIRECTORY);
            if (pfd >= 0) {
                struct stat st;
                bool is_link = fstatat(pfd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
                close(pfd);
                return !is_link;
            }
        }
        if (path == ".") return false;
        path = parent;
        last = false;
    }
}

bool device_tree::remove_file(const std::string& device_path) const
{
    int tree;
    std::string inner;
    if (!split(device_path, &tree, &inner) || inner == "." || device_path.back() == '/') return false;
    size_t slash = inner.rfind('/');
    std::string parent = slash == std::string::npos ? std::string(".") : inner.substr(0, slash);
    std::string leaf = slash == std::string::npos ? inner : inner.substr(slash + 1);
    int pfd = open_beneath(tree_path(tree) + "/" + parent, O_PATH | O_DIRECTORY);
    if (pfd < 0) return false;
    struct stat st;
    bool ok = fstatat(pfd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode) &&
              unlinkat(pfd, leaf.c_str(), 0) == 0;
    close(pfd);
    return ok;
}

bool write_host_file(const std::string& path, const std::string& content)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    bool ok = write_all(fd, content);
    return close(fd) == 0 && ok;
}

bool read_host_file(const std::string& path, std::string* content)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = read_fd(fd, content, 1 << 20);
    close(fd);
    return ok;
}

bool make_host_dirs(const std::string& path, mode_t mode)
{
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        if (mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void remove_host_tree(const std::string& path)
{
    nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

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

#include "serial-link/device_paths.h"

namespace {

// The four trees of the device, each as a device path ending in "/".
const char* const kDeviceRoots[] = {DORVAX_ROOT, DEVICE_TMP, DEVICE_PROC, DEVICE_USB};
const int kNumTrees = sizeof kDeviceRoots / sizeof kDeviceRoots[0];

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

int remove_entry(const char* path, const struct stat*, int, struct FTW*)
{
    remove(path);
    return 0;
}

long call_openat2(int dirfd, const char* path, int flags, mode_t mode)
{
    struct open_how how;
    memset(&how, 0, sizeof how);
    how.flags = static_cast<unsigned long long>(flags);
    how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
    // The kernel resolves the whole path and refuses any step (a "..", an
    // absolute link, a relative link) that would leave the tree.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return syscall(SYS_openat2, dirfd, path, &how, sizeof how);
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
    trees_.clear();
    tree_fds_.clear();
    for (int tree = 0; tree < kNumTrees; ++tree) {
        trees_.push_back(root_ + tree_path(tree));
        int fd = open(trees_.back().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return false;
        tree_fds_.push_back(fd);
    }
    // Kernels before 5.6 have no openat2; the same rules then hold through
    // realpath (OVQ_SIMULATOR_NO_OPENAT2 picks that way, for its tests).
    long probe = call_openat2(tree_fds_[0], ".", O_PATH | O_CLOEXEC, 0);
    have_openat2_ = probe >= 0 && !getenv("OVQ_SIMULATOR_NO_OPENAT2");
    if (probe >= 0) close(static_cast<int>(probe));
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

bool device_tree::inside(int tree, const std::string& real_path) const
{
    const std::string& top = trees_[tree];
    return real_path.compare(0, top.size(), top) == 0 &&
           (real_path.size() == top.size() || real_path[top.size()] == '/');
}

int device_tree::open_beneath_resolved(int tree, const std::string& inner, int flags, mode_t mode) const
{
    // Without openat2: resolve every link in user space and open the result
    // only when it lies inside; the last step is never followed.
    std::string host = trees_[tree] + "/" + inner;
    std::string real;
    if (real_path_of(host, &real)) {
        if (!inside(tree, real)) {
            errno = EXDEV;
            return -1;
        }
        return open(real.c_str(), (flags & ~O_CREAT) | O_NOFOLLOW, mode);
    }
    if (!(flags & O_CREAT) || errno != ENOENT) return -1;
    size_t slash = host.rfind('/');
    std::string parent;
    if (!real_path_of(host.substr(0, slash), &parent)) return -1;
    if (!inside(tree, parent)) {
        errno = EXDEV;
        return -1;
    }
    return open((parent + host.substr(slash)).c_str(), flags | O_EXCL | O_NOFOLLOW, mode);
}

int device_tree::open_beneath(const std::string& device_path, int flags, mode_t mode) const
{
    int tree;
    std::string inner;
    if (!split(device_path, &tree, &inner)) return -1;
    flags |= O_CLOEXEC;
    if (!(flags & O_PATH)) flags |= O_NOCTTY;   // openat2 takes only a few flags with O_PATH
    if (!have_openat2_) return open_beneath_resolved(tree, inner, flags, mode);
    long fd;
    do {
        fd = call_openat2(tree_fds_[tree], inner.c_str(), flags, mode);
    } while (fd < 0 && errno == EAGAIN);
    return static_cast<int>(fd);
}

bool device_tree::read_file(const std::string& device_path, std::string* content, size_t max_bytes) const
{
    int fd = open_beneath(device_path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    // One read does for the usual short value: a regular file only returns
    // less than asked for at its end. A folder fails here with EISDIR.
    content->resize(std::min<size_t>(max_bytes, 4096));
    ssize_t n = read(fd, &(*content)[0], content->size());
    bool ok = n >= 0;
    if (ok) content->resize(static_cast<size_t>(n));
    if (ok && n == 0) {
        // Empty: make sure it is an empty file, not a pipe or a device.
        struct stat st;
        ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    } else if (ok && static_cast<size_t>(n) == content->size() && content->size() < max_bytes) {
        std::string rest;
        ok = read_fd(fd, &rest, max_bytes - content->size());
        content->append(rest);
    }
    close(fd);
    return ok;
}

bool device_tree::write_with(const std::string& device_path, int flags, const std::string& content) const
{
    if (device_path.empty() || device_path.back() == '/') return false;
    int fd = open_beneath(device_path, O_WRONLY | O_CREAT | O_NONBLOCK | flags, 0644);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && write_all(fd, content);
    return close(fd) == 0 && ok;
}

bool device_tree::write_file(const std::string& device_path, const std::string& content) const
{
    return write_with(device_path, O_TRUNC, content);
}

bool device_tree::append_file(const std::string& device_path, const std::string& content) const
{
    return write_with(device_path, O_APPEND, content);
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
    for (;;) {
        int fd = open_beneath(prefix + "/" + path, O_PATH);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        // Missing, or below a file: the part above decides. Anything else
        // is a link out of the tree, or a loop.
        if (errno != ENOENT && errno != ENOTDIR) return false;
        if (path == ".") return false;
        size_t slash = path.rfind('/');
        std::string parent = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
        std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
        // The nearest folder that is there: what is missing below it must
        // not be a dangling link of its own, which may point anywhere.
        int pfd = open_beneath(prefix + "/" + parent, O_PATH | O_DIRECTORY);
        if (pfd >= 0) {
            struct stat st;
            bool is_link = fstatat(pfd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
            close(pfd);
            return !is_link;
        }
        path = parent;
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

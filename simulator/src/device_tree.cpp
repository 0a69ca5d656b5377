#include "device_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kDeviceRoots[] = {"/dorvax", "/tmp", "/proc", "/mnt/ovq"};

bool real_path_of(const std::string& path, std::string* out) {
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer)) return false;
    *out = buffer;
    return true;
}

bool write_all(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool read_fd(int fd, std::string* content, size_t max_bytes) {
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

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
}

}  // namespace

bool device_tree::init(const std::string& root) {
    if (!real_path_of(root, &root_)) return false;
    trees_.clear();
    for (const char* tree : kDeviceRoots) trees_.push_back(root_ + tree);
    return true;
}

bool device_tree::map(const std::string& device_path, std::string* host_path) const {
    const char* matched = nullptr;
    for (const char* tree : kDeviceRoots) {
        size_t n = strlen(tree);
        if (device_path.compare(0, n, tree) == 0 && (device_path.size() == n || device_path[n] == '/')) {
            matched = tree;
            break;
        }
    }
    if (!matched) return false;
    std::string out = root_ + matched;
    size_t pos = strlen(matched);
    while (pos < device_path.size()) {
        size_t next = device_path.find('/', pos + 1);
        if (next == std::string::npos) next = device_path.size();
        std::string part = device_path.substr(pos + 1, next - pos - 1);
        pos = next;
        if (part.empty() || part == ".") continue;
        if (part == "..") return false;
        for (unsigned char c : part) {
            if (c < 0x20 || c == 0x7F) return false;
        }
        out += "/" + part;
    }
    *host_path = out;
    return true;
}

bool device_tree::inside(const std::string& real_path) const {
    for (const std::string& tree : trees_) {
        if (real_path.compare(0, tree.size(), tree) == 0 &&
            (real_path.size() == tree.size() || real_path[tree.size()] == '/'))
            return true;
    }
    return false;
}

bool device_tree::resolve_existing(const std::string& device_path, std::string* real_path) const {
    std::string host;
    if (!map(device_path, &host)) return false;
    std::string real;
    if (!real_path_of(host, &real) || !inside(real)) return false;
    *real_path = real;
    return true;
}

bool device_tree::resolve_new(const std::string& device_path, std::string* real_parent,
                              std::string* leaf) const {
    std::string host;
    if (!map(device_path, &host)) return false;
    size_t slash = host.rfind('/');
    if (slash == std::string::npos || slash + 1 >= host.size()) return false;
    *leaf = host.substr(slash + 1);
    std::string parent;
    if (!real_path_of(host.substr(0, slash), &parent) || !inside(parent)) return false;
    // The mapped root itself (e.g. "/tmp") may not be replaced by a file.
    if (device_path.back() == '/') return false;
    *real_parent = parent;
    return true;
}

bool device_tree::open_for_writing(const std::string& device_path, bool append, int* fd) const {
    int mode = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : O_TRUNC);
    std::string real;
    if (resolve_existing(device_path, &real)) {
        struct stat st;
        if (stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        *fd = open(real.c_str(), mode);
        return *fd >= 0;
    }
    std::string parent, leaf;
    if (!resolve_new(device_path, &parent, &leaf)) return false;
    // O_EXCL with O_NOFOLLOW: a dangling link in the way is refused, never followed.
    *fd = open((parent + "/" + leaf).c_str(), mode | O_CREAT | O_EXCL, 0644);
    return *fd >= 0;
}

bool device_tree::read_file(const std::string& device_path, std::string* content, size_t max_bytes) const {
    std::string real;
    if (!resolve_existing(device_path, &real)) return false;
    int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read_fd(fd, content, max_bytes);
    close(fd);
    return ok;
}

bool device_tree::write_file(const std::string& device_path, const std::string& content) const {
    int fd = -1;
    if (!open_for_writing(device_path, false, &fd)) return false;
    bool ok = write_all(fd, content);
    return close(fd) == 0 && ok;
}

bool device_tree::append_file(const std::string& device_path, const std::string& content) const {
    int fd = -1;
    if (!open_for_writing(device_path, true, &fd)) return false;
    bool ok = write_all(fd, content);
    return close(fd) == 0 && ok;
}

bool device_tree::list_folder(const std::string& device_path, std::vector<std::string>* names) const {
    std::string real;
    if (!resolve_existing(device_path, &real)) return false;
    DIR* dir = opendir(real.c_str());
    if (!dir) return false;
    names->clear();
    while (struct dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        names->push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
}

bool device_tree::is_folder(const std::string& device_path) const {
    std::string real;
    struct stat st;
    return resolve_existing(device_path, &real) && stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool device_tree::exists(const std::string& device_path) const {
    std::string real;
    return resolve_existing(device_path, &real);
}

bool device_tree::stays_inside(const std::string& device_path) const {
    std::string host;
    if (!map(device_path, &host)) return false;
    std::string real;
    if (real_path_of(host, &real)) return inside(real);
    // Not there (or a dangling link): the nearest existing folder decides,
    // and the missing last part must not be a link of its own.
    bool last = true;
    while (host.size() > root_.size()) {
        size_t slash = host.rfind('/');
        std::string parent = host.substr(0, slash);
        if (real_path_of(parent, &real)) {
            if (!inside(real)) return false;
            struct stat st;
            return !(last && lstat((real + host.substr(slash)).c_str(), &st) == 0 && S_ISLNK(st.st_mode));
        }
        host = parent;
        last = false;
    }
    return false;
}

bool device_tree::remove_file(const std::string& device_path) const {
    std::string parent, leaf;
    if (!resolve_new(device_path, &parent, &leaf)) return false;
    std::string target = parent + "/" + leaf;
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(target.c_str()) == 0;
}

bool write_host_file(const std::string& path, const std::string& content) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    bool ok = write_all(fd, content);
    return close(fd) == 0 && ok;
}

bool read_host_file(const std::string& path, std::string* content) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = read_fd(fd, content, 1 << 20);
    close(fd);
    return ok;
}

bool make_host_dirs(const std::string& path) {
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void remove_host_tree(const std::string& path) {
    nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

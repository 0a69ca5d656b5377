#include "confined_lookup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

namespace {

// The components of a path, in order; empty ones (from "//") left out.
void push_components_front(const std::string& path, std::deque<std::string>* todo)
{
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        if (next > pos) parts.push_back(path.substr(pos, next - pos));
        pos = next + 1;
    }
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) todo->push_front(*it);
}

// The folders entered below the root, each held open so that ".." goes back
// to exactly the folder the walk came from, whatever was renamed meanwhile.
class folder_stack {
public:
    explicit folder_stack(int root_fd) : root_fd_(root_fd) {}
    ~folder_stack()
    {
        for (int fd : fds_) close(fd);
    }
    folder_stack(const folder_stack&) = delete;
    folder_stack& operator=(const folder_stack&) = delete;

    int top() const { return fds_.empty() ? root_fd_ : fds_.back(); }
    bool at_root() const { return fds_.empty(); }
    size_t depth() const { return fds_.size(); }
    void push(int fd) { fds_.push_back(fd); }
    void pop()
    {
        close(fds_.back());
        fds_.pop_back();
    }
    // Hands the innermost folder to the caller (a new handle on the root
    // when the walk ended there).
    int release()
    {
        if (fds_.empty()) return openat(root_fd_, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        int fd = fds_.back();
        fds_.pop_back();
        return fd;
    }

private:
    int root_fd_;
    std::vector<int> fds_;
};

int failure(int error)
{
    errno = error;
    return -1;
}

}   // namespace

bool read_link_at(int dir_fd, const std::string& name, std::string* target)
{
    char buffer[PATH_MAX];
    ssize_t n = readlinkat(dir_fd, name.c_str(), buffer, sizeof buffer);
    if (n < 0) return false;
    if (static_cast<size_t>(n) >= sizeof buffer) {
        errno = ENAMETOOLONG;
        return false;
    }
    target->assign(buffer, static_cast<size_t>(n));
    return true;
}

int open_folder_beneath(int root_fd, const std::string& path)
{
    if (path.size() >= PATH_MAX) return failure(ENAMETOOLONG);
    folder_stack folders(root_fd);
    std::deque<std::string> todo;
    push_components_front(path, &todo);
    int links = 0;
    while (!todo.empty()) {
        const std::string part = todo.front();
        todo.pop_front();
        if (part == ".") continue;
        if (part == "..") {
            if (folders.at_root()) return failure(EXDEV);
            folders.pop();
            continue;
        }
        int fd = openat(folders.top(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            folders.push(fd);
            if (folders.depth() > static_cast<size_t>(kMaxFolderDepth)) return failure(ENAMETOOLONG);
            continue;
        }
        // A link is refused by O_NOFOLLOW (ENOTDIR with O_PATH): walk its
        // text instead, from the folder that holds it.
        const int error = errno;
        std::string target;
        if (!read_link_at(folders.top(), part, &target)) return failure(errno == EINVAL ? error : errno);
        if (++links > kMaxLinksFollowed) return failure(ELOOP);
        if (target.empty()) return failure(ENOENT);
        if (target[0] == '/') return failure(EXDEV);
        push_components_front(target, &todo);
    }
    return folders.release();
}

#include "fleet.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "exit_codes.h"
#include "messages.h"
#include "serial-link/utils.h"

extern char** environ;

const char FLEET_MEMBER_OPTION[] = "--fleet-member";

namespace {

const char PROGRESS_MARK[] = "\x1eprogress ";

struct member {
    pid_t pid = -1;
    int out = -1;   // read ends of its standard output and error
    int err = -1;
    std::string out_text, err_text, partial_err;
    std::string progress;   // the last progress it told
    int code = EXIT_REFUSED;
};

void close_fd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool start_member(const std::vector<std::string>& args, const std::string& input, member* m)
{
    int out[2], err[2], in[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return false;
    }
    if (!input.empty() && ::pipe2(in, O_CLOEXEC) != 0) {
        for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in[0] >= 0)
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> text = {"/proc/self/exe"};
    text.insert(text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : text) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&m->pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (in[0] >= 0) ::close(in[0]);
    m->out = out[0];
    m->err = err[0];
    if (spawned != 0) {
        m->pid = -1;
        close_fd(m->out);
        close_fd(m->err);
        close_fd(in[1]);
        return false;
    }
    if (in[1] >= 0) {
        // A password line fits a pipe's buffer: written at once, then closed.
        const ssize_t n = ::write(in[1], input.data(), input.size());
        (void)n;
        ::close(in[1]);
    }
    return true;
}

// Takes the progress lines out of what a member said on standard error.
void take_progress(member* m, const char* data, size_t size)
{
    m->partial_err.append(data, size);
    size_t end;
    while ((end = m->partial_err.find('\n')) != std::string::npos) {
        const std::string line = m->partial_err.substr(0, end + 1);
        m->partial_err.erase(0, end + 1);
        if (line.compare(0, std::strlen(PROGRESS_MARK), PROGRESS_MARK) == 0)
            m->progress = line.substr(std::strlen(PROGRESS_MARK), line.size() - std::strlen(PROGRESS_MARK) - 1);
        else
            m->err_text += line;
    }
}

// One line per device, rewritten in place (the cursor goes back up over them).
void draw_progress(const std::vector<fleet_device>& devices, const std::vector<member>& members, bool redraw)
{
    if (redraw) std::fprintf(stderr, "\033[%zuA", devices.size());
    for (size_t i = 0; i < devices.size(); ++i) {
        const member& m = members[i];
        const std::string state = m.pid > 0 ? m.progress : (m.code == EXIT_REFUSED ? "failed" : "done");
        std::fprintf(stderr, "\r\033[Kovqctl: %s: %s\n", devices[i].name.c_str(), state.c_str());
    }
    std::fflush(stderr);
}

// Every line of text opened by "NAME: " (results) or, for messages,
// "ovqctl: NAME: " in place of the run's own "ovqctl: ".
void print_prefixed(FILE* stream, const std::string& name, const std::string& text, bool messages)
{
    const std::string tool = "ovqctl: ";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size() - 1;
        std::string line = text.substr(at, end + 1 - at);
        if (messages && line.compare(0, tool.size(), tool) == 0) line.erase(0, tool.size());
        std::fprintf(stream, "%s%s: %s", messages ? tool.c_str() : "", name.c_str(), line.c_str());
        if (text[end] != '\n') std::fputc('\n', stream);
        at = end + 1;
    }
}

}   // namespace

bool fleet_devices(bool all, const std::vector<std::string>& ports, std::vector<fleet_device>* out)
{
    out->clear();
    const int count = get_num_ports();
    if (all) {
        for (int i = 0; i < count; ++i) out->push_back({port_label(i), bsdDevicePaths[i]});
        if (out->empty()) print_error("no device found");
        return !out->empty();
    }
    for (const std::string& port : ports) {
        if (!is_port_label(port)) {
            out->push_back({port, port});
            continue;
        }
        int slot = 0;
        while (slot < count && port_label(slot) != port) ++slot;
        if (slot == count) {
            print_refusal(port, count > 0 ? "no such port" : "no device found");
            return false;
        }
        out->push_back({port, bsdDevicePaths[slot]});
    }
    return true;
}

std::vector<std::string> fleet_member_args(const std::vector<std::string>& args, const std::string& subcommand,
                                           const std::string& path, const std::vector<std::string>& extra)
{
    std::vector<std::string> result;
    bool placed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--port" || args[i] == "--password-file") {
            ++i;
            continue;
        }
        if (args[i].compare(0, 7, "--port=") == 0 || args[i].compare(0, 16, "--password-file=") == 0 ||
            args[i] == "--all")
            continue;
        result.push_back(args[i]);
        if (!placed && args[i] == subcommand) {
            placed = true;
            result.push_back("--port");
            result.push_back(path);
            result.push_back(FLEET_MEMBER_OPTION);
            result.insert(result.end(), extra.begin(), extra.end());
        }
    }
    return result;
}

int run_fleet(const std::vector<fleet_device>& devices, const std::vector<std::vector<std::string>>& member_args,
              const std::string& input)
{
    std::vector<member> members(devices.size());
    for (size_t i = 0; i < devices.size(); ++i) {
        members[i].progress = "starting";
        if (!start_member(member_args[i], input, &members[i])) {
            print_refusal(devices[i].name, std::string("could not start: ") + std::strerror(errno));
            members[i].code = EXIT_REFUSED;
        }
    }
    const bool terminal = !output.quiet && ::isatty(STDERR_FILENO);
    if (terminal) draw_progress(devices, members, false);
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<std::pair<size_t, bool>> owners;   // member, standard error?
        for (size_t i = 0; i < members.size(); ++i) {
            if (members[i].out >= 0) {
                fds.push_back({members[i].out, POLLIN, 0});
                owners.push_back({i, false});
            }
            if (members[i].err >= 0) {
                fds.push_back({members[i].err, POLLIN, 0});
                owners.push_back({i, true});
            }
        }
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bool progressed = false;
        for (size_t f = 0; f < fds.size(); ++f) {
            if (!(fds[f].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            member& m = members[owners[f].first];
            char buffer[8192];
            const ssize_t n = ::read(fds[f].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close_fd(owners[f].second ? m.err : m.out);
                continue;
            }
            if (owners[f].second) {
                take_progress(&m, buffer, static_cast<size_t>(n));
                progressed = true;
            } else {
                m.out_text.append(buffer, static_cast<size_t>(n));
            }
        }
        for (member& m : members) {
            if (m.pid > 0 && m.out < 0 && m.err < 0) {
                int status = 0;
                while (::waitpid(m.pid, &status, 0) < 0 && errno == EINTR) {
                }
                m.code = WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_REFUSED;
                m.pid = -1;
                m.err_text += m.partial_err;
                progressed = true;
            }
        }
        if (terminal && progressed) draw_progress(devices, members, true);
    }

    // Two devices that gave the same serial number saved one file: only one
    // of the backups is there, and neither run may count as done.
    for (size_t i = 0; i < members.size(); ++i)
        for (size_t j = i + 1; j < members.size(); ++j) {
            const std::string& a = members[i].out_text;
            if (a.compare(0, 6, "saved ") != 0 || a != members[j].out_text) continue;
            for (member* m : {&members[i], &members[j]}) {
                m->err_text += "another device has the same serial number: " + a.substr(6, a.size() - 7) +
                               " holds the backup of one of them\n";
                m->code = EXIT_REFUSED;
            }
        }

    int worst = EXIT_CLEAN;
    for (size_t i = 0; i < devices.size(); ++i) {
        const member& m = members[i];
        print_prefixed(stdout, devices[i].name, m.out_text, false);
        std::fflush(stdout);
        print_prefixed(stderr, devices[i].name, m.err_text, true);
        worst = std::max(worst, m.code);
    }
    for (size_t i = 0; i < devices.size(); ++i) {
        const int code = members[i].code;
        print_refusal(devices[i].name + " (" + devices[i].path + ")",
                      code == EXIT_CLEAN      ? "done"
                      : code == EXIT_REPORTED ? "done, with report lines (exit status 1)"
                                              : "failed (exit status " + std::to_string(code) + ")");
    }
    return worst;
}

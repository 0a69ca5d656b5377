// The runs of a fleet on POSIX systems: /proc/self/exe started with
// posix_spawn, its standard output and error read through pipes with poll.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "exit_codes.h"
#include "fleet_runs.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that each run gets
// the same environment as this one.
extern char** environ;

namespace {

// -1 means none. A run with a pid and both pipes closed has yet to be waited for.
struct run_state {
    pid_t pid = -1;
    int out = -1;   // read ends of its standard output and error
    int err = -1;
};

// Resets the caller's variable, so a second call does nothing and the poll loop leaves the pipe
// out.
void close_fd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// On false, errno holds the reason and *m has no open pipe and no pid, so the loop that follows
// passes over this run.
bool start_run(const std::vector<std::string>& args, const std::string& input, run_state* m)
{
    int out[2], err[2], in[2] = {-1, -1};
    // Without close-on-exec, runs started later would inherit these write ends, and this run's
    // pipes would not end before those runs did. The copies that dup2 makes for the child do not
    // carry the flag.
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
    // With no input the run reads an end at once, instead of sharing this program's standard
    // input.
    if (in[0] >= 0)
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> text = {"/proc/self/exe"};
    text.insert(text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of text, which must therefore stay unchanged and alive until
    // the spawn is done.
    for (std::string& a : text) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    // The path is resolved in the child, which is still this same program at that moment.
    const int spawned = posix_spawn(&m->pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // The parent gives up its copies of the child's ends. A write end left open here would keep
    // the output pipes from ever reporting their end.
    if (in[0] >= 0) ::close(in[0]);
    m->out = out[0];
    m->err = err[0];
    if (spawned != 0) {
        m->pid = -1;
        close_fd(m->out);
        close_fd(m->err);
        close_fd(in[1]);
        // posix_spawn returns its error instead of setting errno. It is stored after the closing
        // calls, which could overwrite it.
        errno = spawned;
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

}   // namespace

// Starts everything first, then repeats one round until no pipe is open: poll the open pipes, read
// once from each that is ready, and wait for the runs whose pipes have both closed.
void run_fleet_processes(const std::vector<std::vector<std::string>>& args, const std::string& input,
                         const std::function<void(const fleet_event&)>& on_event)
{
    std::vector<run_state> runs(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (!start_run(args[i], input, &runs[i])) {
            fleet_event event;
            event.run = i;
            event.kind = fleet_event::NOT_STARTED;
            event.data = std::strerror(errno);
            on_event(event);
        }
    }
    for (;;) {
        std::vector<pollfd> fds;
        // Runs parallel to fds: entry f tells whose pipe fds[f] is.
        std::vector<std::pair<size_t, bool>> owners;   // run, standard error?
        for (size_t i = 0; i < runs.size(); ++i) {
            if (runs[i].out >= 0) {
                fds.push_back({runs[i].out, POLLIN, 0});
                owners.push_back({i, false});
            }
            if (runs[i].err >= 0) {
                fds.push_back({runs[i].err, POLLIN, 0});
                owners.push_back({i, true});
            }
        }
        // A run is waited for in the same round in which its last pipe closes, so with no pipe
        // left no run is left either.
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t f = 0; f < fds.size(); ++f) {
            // A pipe whose writer has gone may report POLLHUP without POLLIN. It must be read all
            // the same, as the read that returns 0 is what closes it.
            if (!(fds[f].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            run_state& m = runs[owners[f].first];
            char buffer[8192];
            // One read per round does not block after poll, and no talkative run holds up the
            // others; what is left comes in the next round.
            const ssize_t n = ::read(fds[f].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close_fd(owners[f].second ? m.err : m.out);
                continue;
            }
            fleet_event event;
            event.run = owners[f].first;
            event.kind = owners[f].second ? fleet_event::ERROR_OUTPUT : fleet_event::OUTPUT;
            event.data.assign(buffer, static_cast<size_t>(n));
            on_event(event);
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            run_state& m = runs[i];
            // Waiting only after both pipes have ended puts ENDED behind all the output of the
            // run. Clearing the pid keeps it from being waited for twice.
            if (m.pid > 0 && m.out < 0 && m.err < 0) {
                int status = 0;
                while (::waitpid(m.pid, &status, 0) < 0 && errno == EINTR) {
                }
                m.pid = -1;
                fleet_event event;
                event.run = i;
                event.kind = fleet_event::ENDED;
                // A run killed by a signal has no exit status of its own and counts as refused.
                event.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_REFUSED;
                on_event(event);
            }
        }
    }
}

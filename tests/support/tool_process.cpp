/*
 * Starts a child with its own standard streams, environment and session, and returns without
 * waiting, so the caller has to reap the pid.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <spawn.h>

extern char** environ;

pid_t start_tool(const std::vector<std::string>& args, const std::string& data_home, const std::string& out_path,
                 const std::string& err_path, const std::string& in_path)
{
    if (args.empty()) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // An inherited XDG_DATA_HOME is dropped before the new one is added, so the child sees exactly
    // one value.
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0) env_text.push_back(*e);
    env_text.push_back("XDG_DATA_HOME=" + data_home);
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(&e[0]);
    env.push_back(nullptr);
    // The spawn call takes non-const char pointers, so they point into this local copy, which
    // lives until the call returns.
    std::vector<std::string> argv_text = args;
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), env.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number and does not set errno; 0 means success.
    return spawned == 0 ? pid : -1;
}

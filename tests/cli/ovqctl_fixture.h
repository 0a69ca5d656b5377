// The fixture of the ovqctl tests: the built tool run as a child against
// hand-made files and the real simulator, in a temporary folder of its own.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "file_text.h"
#include "settings/dorvax_settings.h"
#include "settings/settings_file.h"
#include "settings/validation.h"
#include "simulator_process.h"
#include "tool_process.h"

struct run_result {
    int code = -1;
    std::string out;
    std::string err;
};

class ovqctl_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = make_temp_dir("ovq-cli");
        ASSERT_FALSE(dir.empty());
        init_settings_mapping();
        for (int p = 0; p < NUM_PRESETS; ++p) preload_preset_backup(p);
    }
    void TearDown() override
    {
        for (simulator_process* s : {&sim_a, &sim_b}) s->stop();
        remove_tree(dir);
    }

    // Runs ovqctl with its user data area (and so its port folder) inside the
    // test folder; behind `wrapper` (a command that runs the rest) when given.
    // Standard input comes from in_path.
    run_result run(const std::vector<std::string>& args, const std::vector<std::string>& wrapper = {},
                   const std::string& in_path = "/dev/null")
    {
        const std::string out_path = dir + "/stdout", err_path = dir + "/stderr";
        std::vector<std::string> argv = wrapper;
        argv.push_back(OVQCTL_PATH);
        argv.insert(argv.end(), args.begin(), args.end());
        run_result result;
        const pid_t pid = start_tool(argv, dir + "/data", out_path, err_path, in_path);
        EXPECT_GT(pid, 0);
        if (pid <= 0) return result;
        int status = 0;
        waitpid(pid, &status, 0);
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = read_all(out_path);
        result.err = read_all(err_path);
        return result;
    }

    std::string port_dir() const { return dir + "/data/Tandrivel/ports"; }

    // A password file as its owner keeps it: readable by nobody else.
    void write_secret(const std::string& path, const std::string& content)
    {
        write_all(path, content);
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    }

    // Starts a simulator with the two accounts, its state in `state` and its
    // trace beside it (state + ".trace"), with the simulator's faults when given.
    void start(simulator_process& sim, const std::string& state, const std::string& faults = "")
    {
        write_all(dir + "/accounts", "boss 3 s3cret pass\nadmin 4 other\n");
        simulator_options options;
        options.state_dir = state;
        options.port_dir = port_dir();
        options.accounts_file = dir + "/accounts";
        options.trace_file = state + ".trace";
        options.faults = faults;
        ASSERT_TRUE(sim.start(options));
    }

    // A settings file of the defaults with some value lines replaced.
    std::string hand_made(const std::vector<std::pair<std::string, std::string>>& replace)
    {
        std::string body = build_settings_file_content();
        for (const auto& r : replace) {
            const size_t at = body.find("\n" + r.first + "\n");
            EXPECT_NE(at, std::string::npos) << r.first;
            body.replace(at + 1, r.first.size(), r.second);
        }
        char hash[SETTINGS_FILE_HASH_SIZE];
        get_hash(body.c_str(), hash);
        return std::string("security_token=") + hash + "\n" + body;
    }

    std::string dir;
    simulator_process sim_a, sim_b;
};


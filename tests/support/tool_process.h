// Running one of the suite's command-line tools as a child of a test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts argv[0] (looked up in PATH when it has no slash) with standard input
// from in_path (/dev/null unless given), standard output and error into the two files (created or
// emptied), XDG_DATA_HOME set to data_home (so its port folder and backups
// are the test's own), in a session of its own, so that no terminal can ask
// it for a password. The child's pid, or -1 when it could not be started.
pid_t start_tool(const std::vector<std::string>& argv, const std::string& data_home, const std::string& out_path,
                 const std::string& err_path, const std::string& in_path = "/dev/null");

// A private folder for one fuzzing process, removed when the process ends.
#pragma once

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_check.h"

namespace scratch_detail {
inline std::string& folder()
{
    static std::string path;
    return path;
}
inline int remove_entry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}
inline void remove_folder()
{
    if (!folder().empty()) nftw(folder().c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}
}   // namespace scratch_detail

// The folder ($TMPDIR or /tmp, "ovq-fuzz-XXXXXX"), made on the first call.
inline const std::string& scratch_folder()
{
    std::string& path = scratch_detail::folder();
    if (path.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ovq-fuzz-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        FUZZ_CHECK(mkdtemp(name.data()) != nullptr, "a scratch folder can be made");
        path = name.data();
        std::atexit(scratch_detail::remove_folder);
    }
    return path;
}

// Clearing the temporary files of interrupted saves.
#include "settings/save_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "settings/settings_file.h"

namespace {
enum { TEMP_SUFFIX_LENGTH = 6 };   // mkstemp's XXXXXX
}   // namespace

bool is_save_leftover_name(const std::string& name)
{
    const std::string extension = SETTINGS_FILE_EXTENSION;
    // "." + at least one character + ".oVq" + "." + six characters
    const size_t least = 1 + 1 + extension.size() + 1 + TEMP_SUFFIX_LENGTH;
    if (name.size() < least || name[0] != '.') return false;
    const size_t suffix = name.size() - TEMP_SUFFIX_LENGTH;
    for (size_t i = suffix; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    if (name[suffix - 1] != '.') return false;
    return name.compare(suffix - 1 - extension.size(), extension.size(), extension) == 0;
}

int remove_save_leftovers(const std::string& folder, time_t now)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const int dir_fd = ::dirfd(dir);
    int removed = 0;
    while (const struct dirent* entry = ::readdir(dir)) {
        if (!is_save_leftover_name(entry->d_name)) continue;
        struct stat st;
        if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (now - st.st_mtime < SAVE_LEFTOVER_MIN_AGE_SECONDS) continue;
        if (::unlinkat(dir_fd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

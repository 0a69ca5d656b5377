// The names of the temporary files of interrupted saves; the sweep itself is
// the platform's (file_replace_posix.cpp, file_replace_win32.cpp).
#include "settings/save_leftovers.h"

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

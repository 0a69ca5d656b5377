// File names the programs make: the same on every platform, with the
// platform's own separator.
#include "serial-link/system_shims.h"

std::string joined_file_name(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    const char last = folder.back();
    if (last == '/' || last == FILE_NAME_SEPARATOR) return folder + name;
    return folder + FILE_NAME_SEPARATOR + name;
}

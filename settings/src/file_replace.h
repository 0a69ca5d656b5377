// Replacing a settings file whole, as the platform does it
// (file_replace_posix.cpp, file_replace_win32.cpp). Private to the settings
// library. File names are UTF-8 (serial-link/system_shims.h).
#pragma once

#include <string>

// The file that a save replaces: a symbolic link is followed, so that the
// link stays and the file it names is replaced. Other paths as they are.
std::string replacement_target(const std::string& path);

// Writes text to a new temporary file ".NAME.XXXXXX" beside target (after
// sweeping the folder's old leftovers, save_leftovers.h), makes it durable
// and puts it in target's place in one step, so that target is always either
// the old file or the new one, whole. A new file gets the existing target's
// permissions (POSIX). False, with the temporary file removed and target
// untouched, on any failure; *error (when given) then receives the system's
// reason of the first step that failed.
bool save_atomically(const std::string& target, const std::string& text, std::string* error);

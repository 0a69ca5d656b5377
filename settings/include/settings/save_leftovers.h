// Temporary files that an interrupted save of a settings file left behind.
// A save writes ".NAME.XXXXXX" beside its target NAME (which ends in ".oVq")
// and renames it over the target; a save that is killed part-way leaves that
// file. The next save into the same folder removes them.
#pragma once

#include <ctime>
#include <string>

// A leftover is no younger than this (last modified): a save in progress
// writes its file within a second and renames it at once, so an hour old
// file is no other save's.
enum { SAVE_LEFTOVER_MIN_AGE_SECONDS = 3600 };

// True when a folder entry's name has the form of a save's temporary file:
// "." + a name ending in ".oVq" + "." + six letters or digits (mkstemp's).
bool is_save_leftover_name(const std::string& name);

// Removes the leftovers in folder: entries whose name is_save_leftover_name,
// that are regular files (not links), owned by this process's user and last
// modified at least SAVE_LEFTOVER_MIN_AGE_SECONDS before now. Nothing else is
// touched; errors are ignored. Returns the number removed.
int remove_save_leftovers(const std::string& folder, time_t now);

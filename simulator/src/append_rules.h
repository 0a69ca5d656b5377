// Which files of the device take appended lines (code 20), how large each
// may grow and who may append to it.
#pragma once

#include <sys/types.h>

#include <string>

struct append_rule {
    const char* path;    // device path
    off_t max_bytes;     // an append that would make the file larger is refused
    int highest_level;   // the least privileged level logged in that may append
};

// The service notes: years of notes of 160 bytes at most each.
const off_t kServiceNotesMaxBytes = 64 * 1024;
// The device's record of the upgrades it installed, one line each; written
// by the device itself, never over the link.
const off_t kFeaturesMaxBytes = 16 * 1024;

// The rule of a device path (by its exact text); nullptr for a file that
// takes no appends.
const append_rule* append_rule_for(const std::string& device_path);

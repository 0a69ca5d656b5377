// The files the tool is given: read whole and bounded, written only in place
// of a regular file. Nothing here waits for a FIFO, reads a device or
// follows a link to something that is not a file.
#pragma once

#include <cstddef>
#include <string>

// The path that stands for standard input or output.
extern const char STANDARD_STREAM_PATH[];   // "-"

// Reads all of path (standard input for "-") into *content. Refused with
// *reason (the system's, or why the file is no input): a path that is not a
// regular file (regular_file.h), and more than limit bytes (*reason is then
// too_large). Standard input may be a pipe; it is read up to limit + 1 bytes.
bool read_bounded_file(const std::string& path, size_t limit, const char* too_large, std::string* content,
                       std::string* reason);

// Why a file cannot be saved at path as save_settings_file saves it (a link
// is followed and the file it names replaced): "" when it can. Refused: an
// existing path that is not a regular file or a link to one, and a folder
// that is missing or may not be written ("its folder F: reason").
std::string save_target_refusal(const std::string& path);

// Why path is no folder that new files can be saved in: "" when it is one.
std::string folder_refusal(const std::string& path);

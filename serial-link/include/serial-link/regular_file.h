// What a program may write to or read from in place of a file it was given:
// a regular file, or a symbolic link that ends at one. Device nodes, FIFOs,
// folders, sockets, dangling links and link loops are refused by name, so
// that nothing is written into (or waited for from) something that is not a
// file. One implementation per platform (regular_file_posix.cpp,
// regular_file_win32.cpp); the build picks one.
#pragma once

#include <string>

// Why path cannot stand for a regular file: "" when it is one (links
// followed) or when nothing is there (absent_ok) — else a reason such as
// "is a FIFO, not a regular file", "is a link to nothing", "is a link loop",
// or the system's reason of the look-up ("Permission denied"). Without
// absent_ok a missing path gives the system's "No such file or directory".
std::string regular_file_refusal(const std::string& path, bool absent_ok);

// The same for a file already open (fstat): "" for a regular file.
std::string open_file_refusal(int fd);

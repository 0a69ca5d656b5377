// Looking up a folder below a root folder without ever leaving it, done by
// hand for kernels without openat2: the rules are those of openat2 with
// RESOLVE_BENEATH. Every step is opened with O_NOFOLLOW relative to the
// folder before it; a symbolic link is read and its text walked in its
// place, from the folder that holds the link; ".." goes back to the folder
// the walk came from, and never above the root.
#pragma once

#include <string>

// Symbolic links one lookup follows at most (the kernel's own limit).
const int kMaxLinksFollowed = 40;
// How many folders deep a walk may go below its root (each level holds a
// descriptor while the walk lasts).
const int kMaxFolderDepth = 256;

// Opens the folder that path (relative, "/"-separated; "" or "." is the root
// itself) names below root_fd, as an O_PATH | O_DIRECTORY descriptor that the
// caller closes. -1 with errno set on failure: EXDEV for an absolute link or
// a ".." above the root, ELOOP after more than kMaxLinksFollowed links,
// ENAMETOOLONG for a path or a link text of PATH_MAX bytes or more and for a
// walk deeper than kMaxFolderDepth, otherwise what openat reports (ENOENT,
// ENOTDIR, EACCES, ...). Nothing outside the root is ever opened.
int open_folder_beneath(int root_fd, const std::string& path);

// The text of the symbolic link name in the folder dir_fd; false with errno
// set otherwise (EINVAL: it is no link).
bool read_link_at(int dir_fd, const std::string& name, std::string* target);

// The few system calls whose form differs between the platforms, one small
// shim each (system_posix.cpp, system_win32.cpp; the build picks one).
//
// File names: every file name in the programs is a UTF-8 std::string. It is
// converted where it reaches the system, never before: through file_path()
// (a std::filesystem::path, which the standard library hands to the system
// in its own form, UTF-16 on Windows) or open_file() for a C stream. The
// serial port back ends convert their port names the same way.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

// Clears memory that held a secret in a way the compiler cannot leave out.
void wipe_memory(void* bytes, size_t size);

// The broken-down local time and UTC time of `when`; false when the system
// cannot tell (out is then zeroed).
bool local_time(std::time_t when, std::tm* out);
bool utc_time(std::time_t when, std::tm* out);

// This process's number, as the system's tools show it.
long process_id();

// The separator between a folder and a name in the file names the programs
// make and show: '/' on POSIX, '\\' on Windows (which takes '/' as well, but
// names its own folders, such as %APPDATA%, with '\\').
inline constexpr char FILE_NAME_SEPARATOR = static_cast<char>(std::filesystem::path::preferred_separator);
// `name` in `folder`: folder, FILE_NAME_SEPARATOR, name (UTF-8); no second
// separator after a folder that ends in one, and `name` alone for an empty
// folder.
std::string joined_file_name(const std::string& folder, const std::string& name);
// A UTF-8 file name as the system's path type.
std::filesystem::path file_path(const std::string& utf8_name);
// A system path back as UTF-8.
std::string utf8_file_name(const std::filesystem::path& path);
// std::fopen for a UTF-8 file name (mode as for std::fopen).
std::FILE* open_file(const std::string& utf8_name, const char* mode);
// Opens a file for appending, created private to the user when it is new
// (POSIX: mode 0600; Windows: the user's own folder's access rules); not
// inherited by programs started later. Nothing is appended to what is not a
// regular file (regular_file.h): a device, a FIFO (whose open would wait for
// a reader), a folder, a link to nothing. nullptr when refused or failed,
// *refusal then saying why.
std::FILE* open_private_for_append(const std::string& utf8_name, std::string* refusal);

// A stream that reads the given bytes (fmemopen on POSIX, a temporary file
// deleted on close on Windows); the bytes must outlive it. nullptr when it
// cannot be made. Closed with std::fclose.
std::FILE* open_memory_stream(std::string& bytes);

// A write beyond the process's file size limit fails with its reason instead
// of ending the program (POSIX: SIGXFSZ ignored; Windows has no such limit).
void keep_running_past_file_size_limit();

// Where a restore's password comes from: a file (or standard input), or the
// terminal without echo. Never the command line, never printed.
#pragma once

#include <string>

// The password from path ("-": standard input): its one line without the
// line end. Refused with the reason printed: a path that is not a regular
// file (standard input may be a pipe), a file that others may read or write
// (unless insecure_ok), more than one line, a line longer than
// MAX_PASSWORD_LINE bytes. Every copy is wiped on refusal.
bool password_from_file(const std::string& path, bool insecure_ok, std::string* password);

// The password typed at the terminal (/dev/tty), without echo.
bool password_from_terminal(std::string* password);

enum { MAX_PASSWORD_LINE = 1024 };

// What every platform's file guards share (file_guards_posix.cpp,
// file_guards_win32.cpp).
#include "file_guards.h"

const char STANDARD_STREAM_PATH[] = "-";

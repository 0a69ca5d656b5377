// The simulator writes its trace with the link library's writer: one line per
// record in each direction ("in" what the device received, "out" what it
// sent) and a "# ..." line for each effect of note. Passwords never reach it.
#pragma once

#include "serial-link/link_trace.h"

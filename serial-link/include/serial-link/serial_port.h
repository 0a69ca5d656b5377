// One serial port of the computer behind an opaque handle. The platform's back
// end (serial_port_posix.cpp: termios; serial_port_win32.cpp: the Win32 comm
// API) is chosen by the build; nothing in this header depends on it, and a
// further back end only has to fill these functions.
//
// Port names are UTF-8: a device path (/dev/ttyACM0, a link to a pty) or a
// Windows port name (COM7, the name Device Manager shows).
#pragma once

#include <cstddef>
#include <string>

struct serial_port;   // one open port; only the back end knows what it holds

// Opens the port for this program alone and sets it up as the device's link
// needs it: raw bytes, 115200 baud, 8 data bits, no parity, one stop bit, no
// flow control, and reads that return after 0.2 s of silence. Input already
// waiting is discarded. nullptr when it fails: *error then holds an errno
// value (ENOENT: no such port; EACCES or EPERM: its permissions; EBUSY:
// another program has it open; others as the system gave them) and *step
// names the step that failed ("open FAILED", "getting tty attributes", ...).
serial_port* serial_port_open(const std::string& name, int* error, std::string* step);
// Gives the port up (the exclusive hold, the settings found at opening) and
// closes it; 0, or -1 when the system's close failed. nullptr is ignored.
int serial_port_close(serial_port* port);

// Reads up to size bytes: the count (> 0), 0 after 0.2 s of silence, or -1
// when the read failed. Interrupted reads are taken up again.
long serial_port_read(serial_port* port, unsigned char* bytes, size_t size);
// Writes the bytes: the count written, or -1 when the write failed.
long serial_port_write(serial_port* port, const unsigned char* bytes, size_t size);
// The number of received bytes waiting to be read, or -1 when the port
// cannot say.
long serial_port_bytes_waiting(serial_port* port);
// Discards received bytes not yet read; false when that failed.
bool serial_port_flush_input(serial_port* port);
// Whether the port has gone away (the device unplugged, the far end closed):
// asked after a read that returned 0 and after any call that failed. A port
// that is only silent answers false.
bool serial_port_gone(serial_port* port);

// The POSIX back end's own view of a port, for Linux-only code (benchmarks,
// tests) that measures the terminal without the link library in the way.
// Neutral code never includes this header.
#pragma once

struct serial_port;

// The terminal descriptor the port holds; it stays the port's to close.
int serial_port_descriptor(const serial_port* port);

// `ovqctl info`: what the connected device says about itself.
#pragma once

#include <string>

// Reads the serial number, hardware type and version, firmware versions,
// active preset, charge of both power sources and the memory figures, as
// the device gives them ("unknown" / null for what it does not deliver).
int cmd_info(const std::string& port);

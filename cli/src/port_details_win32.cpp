// Port details on Windows: a port published in the port folder is the
// simulator's (or a test's); the USB identity of the others is not asked for.
#include <filesystem>
#include <system_error>

#include "port_details.h"
#include "serial-link/system_shims.h"
#include "serial-link/utils.h"

port_details details_of_port(const std::string& path)
{
    port_details details;
    std::error_code ec;
    details.simulator = std::filesystem::exists(file_path(default_ports_dir() + "/" + path), ec);
    return details;
}

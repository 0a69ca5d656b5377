// Port details from sysfs: /sys/class/tty/NAME/device is the USB interface,
// its parent the USB device with serial, idVendor and idProduct.
#include "port_details.h"

#include <fstream>

#include "serial-link/utils.h"

namespace {

std::string first_line(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line.size() > 128 ? line.substr(0, 128) : line;
}

}   // namespace

port_details details_of_port(const std::string& path)
{
    port_details details;
    const std::string ports_dir = default_ports_dir() + "/";
    details.simulator = path.compare(0, ports_dir.size(), ports_dir) == 0;
    if (details.simulator) return details;
    const size_t slash = path.rfind('/');
    const std::string usb = default_port_search_roots().sysfs_tty + "/" + path.substr(slash + 1) + "/device/..";
    details.usb_serial = first_line(usb + "/serial");
    details.vendor_id = first_line(usb + "/idVendor");
    details.product_id = first_line(usb + "/idProduct");
    return details;
}

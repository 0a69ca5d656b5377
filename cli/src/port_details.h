// What the system tells about a listed port, for `ovqctl ports --json`.
#pragma once

#include <string>

struct port_details {
    bool simulator = false;   // a link in the simulator's port folder
    // From the USB device behind the port; empty when the system does not say.
    std::string usb_serial;
    std::string vendor_id;    // four hex digits, as the system gives them
    std::string product_id;
};

port_details details_of_port(const std::string& path);

// What the neutral port code (utils.cpp) asks of the platform's port listing
// (port_list_linux.cpp, port_list_win32.cpp). Private to the link library.
#pragma once

#include <string>

// The user's data area of the platform, UTF-8, without a trailing separator:
// the folder under which maker_data_dir() lies.
std::string platform_user_data_dir();

// The path that open_port_path() puts into the path table for a given name:
// the name itself, or a shorter one that opens the same port.
std::string platform_port_path(const std::string& given);

// The name the port chooser shows for slot index of the path table.
std::string platform_port_label(int index);

// utils.h's is_port_label.
bool platform_is_port_label(const std::string& name);

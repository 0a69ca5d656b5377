// The device's command lines (code 17). A line is never handed to a shell:
// it is split into commands at ";", and each command must be one of the
// device's own forms, or nothing of the line runs at all.
#pragma once

#include <string>
#include <vector>

class device_tree;

enum class shell_op {
    print_date,       // date +%Y/%m/%d-%H:%M:%S > /tmp/NAME
    set_date,         // date -s YYYY.MM.DD-hh:mm:ss
    list,             // ls [-1] PATH > /tmp/NAME
    remove_account,   // rm /dorvax/users/NAME
    set_preset,       // /dorvax/scripts/set_preset N
    script,           // /dorvax/scripts/NAME (sync_with_rtc, buffer_on, ... set_mem_info)
    install,          // /dorvax/scripts/update_firmware or run_upgrade
    dsp_set,          // /dorvax/daemons/dsp_set SETTING
};

struct shell_command {
    shell_op op;
    std::string argument;   // path, date text, script or setting name, account name
    std::string output;     // device path of the redirection
    int number = 0;         // the preset of set_preset
};

// False with a reason when the line holds anything but the device's commands.
bool parse_shell_line(const std::string& line, const device_tree& tree, std::vector<shell_command>* commands,
                      std::string* reason);

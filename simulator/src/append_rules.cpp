#include "append_rules.h"

#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"

namespace {

// The service notes are kept by the device's service account, as the
// administration program's service windows are opened by it.
const append_rule kRules[] = {
    {DORVAX_SERVICE_NOTES, kServiceNotesMaxBytes, AUTH_LEVEL_RESERVED_1},
};

}   // namespace

const append_rule* append_rule_for(const std::string& device_path)
{
    for (const append_rule& rule : kRules) {
        if (device_path == rule.path) return &rule;
    }
    return nullptr;
}

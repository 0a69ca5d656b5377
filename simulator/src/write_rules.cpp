/*
 * Decides whether a file of the device may be written or created over the link. learn has to run
 * first: it notes the device and inode numbers of three folders, and verdict_for compares them
 * with those of the target's folder, so the spelling of a path does not matter. The verdict goes
 * from whole trees to guarded folders to single files of the root folder, and the first match
 * wins. may_create is a separate question, for files that do not exist yet.
 */
#include "write_rules.h"

#include <cstring>

#include "device_tree.h"
#include "factory.h"
#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"
#include "settings/dorvax_settings.h"

namespace {

struct file_rule {
    const char* path;   // a file directly in DORVAX_ROOT
    write_verdict verdict;
};

// The service windows open for the device's service login (level 1), and
// so do these files.
const write_verdict kService = {write_right::logged_in, AUTH_LEVEL_RESERVED_1,
                                "a service record, for the device's service login"};
// Written by the device itself: its versions change with an installation,
// its features with an upgrade.
const write_verdict kDeviceRecord = {write_right::never, 0, "the device keeps it itself"};

const file_rule kRootFiles[] = {
    {DORVAX_SERIAL_NUMBER, kService},         {DORVAX_SERVICE_NOTES, kService},
    {DORVAX_TEST_RESULTS, kService},          {DORVAX_HW_VERSION, kDeviceRecord},
    {DORVAX_FW_VERSION, kDeviceRecord},       {DORVAX_FIRMWARE_VERSION, kDeviceRecord},
    {DORVAX_FEATURES, kDeviceRecord},
};

// The verdict for every target that no rule names.
const write_verdict kAnyone = {write_right::anyone, 0, ""};
const write_verdict kPackages = {write_right::never, 0,
                                 "packages arrive through the device's USB storage, not over the link"};
const write_verdict kStatus = {write_right::never, 0, "the device keeps its status files itself"};
const write_verdict kPrograms = {write_right::never, 0, "the device's programs are not written over the link"};

// The names a client may create outside the temporary folder: settings and capsule values,
// compared exactly and with case.
bool is_known_value_name(const std::string& name)
{
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        if (name == setting_name(s)) return true;
    }
    for (const capsule_value& value : capsule_values) {
        if (name == value.name) return true;
    }
    return false;
}

}   // namespace

bool write_rules::folder::is(const write_target& target) const
{
    // A folder that was not found has the numbers 0 and 0; known keeps these from being compared
    // at all.
    return known && target.folder_dev == dev && target.folder_ino == ino;
}

void write_rules::learn(const device_tree& tree)
{
    root_.known = tree.folder_identity(DORVAX_ROOT, &root_.dev, &root_.ino);
    scripts_.known = tree.folder_identity(DORVAX_SCRIPTS, &scripts_.dev, &scripts_.ino);
    daemons_.known = tree.folder_identity(DORVAX_DAEMONS, &daemons_.dev, &daemons_.ino);
}

write_verdict write_rules::verdict_for(const write_target& target) const
{
    if (target.tree == device_tree::kUsbTree) return kPackages;
    if (target.tree == device_tree::kProcTree) return kStatus;
    if (scripts_.is(target) || daemons_.is(target)) return kPrograms;
    if (root_.is(target)) {
        for (const file_rule& rule : kRootFiles) {
            // Skips the folder part of the rule's path and compares the bare file name. This
            // relies on each path in the table starting with DORVAX_ROOT.
            if (target.name == rule.path + strlen(DORVAX_ROOT)) return rule.verdict;
        }
    }
    // Files are open unless listed, so a new record of the device needs an entry in kRootFiles to
    // be guarded.
    return kAnyone;
}

bool write_rules::may_create(const write_target& target) const
{
    if (target.tree == device_tree::kTmpTree) return true;
    // Only the tree and the name count here; the folder inside the tree is not looked at.
    return target.tree == device_tree::kDorvaxTree && is_known_value_name(target.name);
}

/*
 * Runs the installation of a firmware or an upgrade package from the command to the dropped link.
 * Both functions check the permission, make sure that the package is on the device, ask the user
 * and check the permission again, then start the installation and disconnect. They differ in
 * order: the firmware update looks for its file before it asks, the system upgrade after. A null
 * owner is accepted throughout: the check then covers the link alone, and there is no window to
 * focus and nothing to disconnect.
 */
#include "UpdateAndUpgrade.h"

#include <wx/msgdlg.h>

#include <cstdio>
#include <cstring>

#include "admin_window.h"
#include "common/ui_prompts.h"
#include "serial-link/comport.h"
#include "serial-link/transactions.h"
#include "service_text.h"

namespace {

const char FIRMWARE_CONFIRM_TEXT[] =
    "The firmware update will now be performed.\n"
    "Therefore the administration software will disconnect.\n"
    "The device will be automatically shut down after updating.\n"
    "DO NOT TURN THE DEVICE OFF DURING THE UPDATE PROCESS!\n"
    "DO NOT UNPLUG THE USB CABLE UNTIL THE DEVICE IS SHUT DOWN!\n\n"
    "Are you sure to continue?";
const char FIRMWARE_MISSING_TEXT[] =
    "No firmware file ( \"firmware.fwp\" ) was found.\n"
    "Make sure you placed a copy of that file in the \"oVq\" directory \n"
    "of the device in mass storage mode before you start the update process.";
const char UPGRADE_CONFIRM_TEXT[] =
    "The system upgrade will now be performed.\n"
    "Therefore the administration software will disconnect.\n"
    "The device will be automatically shut down after upgrading.\n"
    "DO NOT TURN THE DEVICE OFF DURING THE UPGRADE PROCESS!\n"
    "DO NOT UNPLUG THE USB CABLE UNTIL THE DEVICE IS SHUT DOWN!\n\n"
    "Are you sure to continue?";
const char UPGRADE_MISSING_TEXT[] =
    "No upgrade file ( \"upgrade.fwp\" ) was found.\n"
    "Make sure you placed a copy of that file in the \"oVq\" directory \n"
    "of the device in mass storage mode before you start the upgrade process.";

// The order matters: the start command travels over the link, so the link may be dropped only
// afterwards.
void install_and_disconnect(const T_PACKAGE_KIND& kind, admin_window* owner)
{
    start_package_installation(kind);
    if (owner) owner->drop_link();
}

// Gives the message boxes their parent; without an owner they get none.
wxWindow* window_of(admin_window* owner)
{
    return owner ? owner->main_window() : nullptr;
}

void focus_main_window(admin_window* owner)
{
    if (owner) owner->main_window()->SetFocus();
}

}   // namespace

void run_firmware_update(admin_window* owner)
{
    if (!may_run_now(owner, ADMIN_ACTION_FIRMWARE_UPDATE)) return;
    wxWindow* frame = window_of(owner);
    if (!device_package_present(FIRMWARE_PACKAGE)) {
        ovq_message_box(FIRMWARE_MISSING_TEXT, "No firmware file found.", wxOK | wxICON_WARNING, frame);
        focus_main_window(owner);
        return;
    }
    const int answer = ovq_message_box(FIRMWARE_CONFIRM_TEXT, "Confirm firmware update",
                                       wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, frame);
    // The focus goes back whatever the answer was, before the function can return.
    focus_main_window(owner);
    // The link or the level may have changed while the question was open
    // (timers keep running).
    if (answer != wxYES || !may_run_now(owner, ADMIN_ACTION_FIRMWARE_UPDATE)) return;
    install_and_disconnect(FIRMWARE_PACKAGE, owner);
}

void run_system_upgrade(admin_window* owner)
{
    if (!may_run_now(owner, ADMIN_ACTION_SYSTEM_UPGRADE)) return;
    wxWindow* frame = window_of(owner);
    // "No" is the default button, so pressing Enter by habit does not start an installation.
    const int answer = ovq_message_box(UPGRADE_CONFIRM_TEXT, "Confirm system upgrade",
                                       wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, frame);
    // The second check stands before the search for the package, because that search already needs
    // the link.
    if (answer != wxYES || !may_run_now(owner, ADMIN_ACTION_SYSTEM_UPGRADE)) return;
    if (!device_package_present(UPGRADE_PACKAGE)) {
        ovq_message_box(UPGRADE_MISSING_TEXT, "No upgrade file found.", wxOK | wxICON_ERROR, frame);
        return;
    }
    install_and_disconnect(UPGRADE_PACKAGE, owner);
}

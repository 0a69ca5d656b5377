// Permissions of the main window: menus and controls by level, link and
// offline mode, the expert rows of the level-rider page and the hardware
// type's power source row.
#include "permissions.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "CreateUserDlg.h"
#include "DevInfoDialog.h"
#include "FirmwareUpdateDlg.h"
#include "SerialNoDlg.h"
#include "ServiceNotesDlg.h"
#include "TestresultsDlg.h"
#include "VarnockFrm.h"
#include "common/device_session.h"
#include "common/permission_tip.h"
#include "ilm_rider.h"
#include "micsettings.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "settings/dorvax_settings.h"
#include "settings/settings_rules.h"

// Stringising the enumerator fills the row's `what` field, so the name used in test messages
// cannot drift from the id that the row governs.
#define ITEM(id, rule)                                   \
    {                                                    \
        PERM_TARGET_MENU_ITEM, VarnockFrm::id, rule, #id \
    }
#define MENU(pos, rule)                               \
    {                                                 \
        PERM_TARGET_MENU, VarnockFrm::pos, rule, #pos \
    }
#define WINDOW(id, rule)                              \
    {                                                 \
        PERM_TARGET_WINDOW, VarnockFrm::id, rule, #id \
    }

// Rows with the same target and id combine as a logical AND, and the first refusing row supplies
// the reason, so order matters where two rows govern one target. A row here takes effect twice:
// UpdatePermissions enables or disables the target from it, and MenuItemAllowed consults the menu
// and menu item rows when a command or an open dialog is checked. The extern declaration in
// permissions.h gives this const array external linkage; without that include it would be private
// to this translation unit.
const permission_row permission_table[] = {
    WINDOW(ID_CONNECT_BUTTON, PERM_NOT_OFFLINE),
    ITEM(ID_MNU_OFFLINE_MODE, PERM_NOT_CONNECTED),
    ITEM(ID_MNU_DEVICE_INFO, PERM_CONNECTED),
    WINDOW(ID_NOTEBOOK, PERM_LINK_OR_OFFLINE),
    WINDOW(ID_ACTIVE_PRESET_CHOOSER, PERM_LINK_OR_OFFLINE),
    ITEM(ID_MNU_LOAD_FROM_PC, PERM_LINK_OR_OFFLINE),
    ITEM(ID_MNU_SAVE_TO_PC, PERM_LINK_OR_OFFLINE),
    MENU(MENU_POS_PRESET, PERM_LINK_OR_OFFLINE),
    WINDOW(ID_META_DATA_BTN, PERM_METADATA),
    MENU(MENU_POS_DEVICE, PERM_LEVEL_4),
    ITEM(ID_MNU_LOAD_FROM_DEVICE, PERM_LEVEL_4),
    ITEM(ID_MNU_SEND_TO_DEVICE, PERM_LEVEL_4),
    ITEM(ID_MNU_READ_SINGLE_PRESET, PERM_LEVEL_4),
    ITEM(ID_MNU_SEND_SINGLE_PRESET, PERM_LEVEL_4),
    MENU(MENU_POS_ADMINISTRATION, PERM_LEVEL_3),
    ITEM(ID_MNU_UPDATE_FIRMWARE, PERM_LEVEL_3),
    ITEM(ID_MNU_ADD_FEATURE, PERM_LEVEL_3),
    MENU(MENU_POS_SERVICE, PERM_LEVEL_2),
    ITEM(ID_MNU_MIC_SETTINGS, PERM_LEVEL_2),
    ITEM(ID_MNU_SERIAL_NUMBER, PERM_LEVEL_1),
    ITEM(ID_MNU_TEST_RESULTS, PERM_LEVEL_1),
    ITEM(ID_MNU_SERVICE_NOTES, PERM_LEVEL_1),
    MENU(MENU_POS_HELP, PERM_ALWAYS),
    ITEM(ID_MNU_COMPARE_FILE, PERM_LINK_OR_OFFLINE),
    ITEM(ID_MNU_OPEN_BACKUPS, PERM_ALWAYS),
    ITEM(ID_MNU_VERIFY_AFTER_SEND, PERM_LEVEL_4),
    ITEM(ID_MNU_COMPARE_DEVICE, PERM_LEVEL_4),
    ITEM(ID_MNU_COMPARE_FILES, PERM_ALWAYS),
    ITEM(ID_MNU_RESTORE_BACKUP, PERM_LEVEL_4),
    ITEM(ID_MNU_QUIT, PERM_ALWAYS),
};
// The header declares the array without a bound, so users elsewhere cannot take its size
// themselves and depend on this count.
const int permission_table_size = sizeof permission_table / sizeof permission_table[0];

#undef ITEM
#undef MENU
#undef WINDOW

namespace {

// The menu item that opens the window of each dialog action (the microphone
// types share their submenu's rows).
const struct {
    admin_action action;
    int item;
} action_items[] = {
    {ADMIN_ACTION_DEVICE_INFO, VarnockFrm::ID_MNU_DEVICE_INFO},
    {ADMIN_ACTION_FIRMWARE_UPDATE, VarnockFrm::ID_MNU_UPDATE_FIRMWARE},
    {ADMIN_ACTION_SYSTEM_UPGRADE, VarnockFrm::ID_MNU_ADD_FEATURE},
    {ADMIN_ACTION_ACCOUNTS, VarnockFrm::ID_MNU_EDIT_USERS},
    {ADMIN_ACTION_MIC_SETTINGS, VarnockFrm::ID_MNU_MIC_TYPE_A},
    {ADMIN_ACTION_SERIAL_NUMBER, VarnockFrm::ID_MNU_SERIAL_NUMBER},
    {ADMIN_ACTION_TEST_RESULTS, VarnockFrm::ID_MNU_TEST_RESULTS},
    {ADMIN_ACTION_SERVICE_NOTES, VarnockFrm::ID_MNU_SERVICE_NOTES},
};

// What the rows of the table for this target say together: the first row
// that refuses it, with its reason, or allowed.
permission_verdict target_verdict(permission_target target, int id, const permission_inputs& in)
{
    // The whole table is scanned, because rows for one target need not be adjacent. An id without
    // a row falls through to the default verdict, which leaves the decision to the menus that
    // contain it.
    for (const permission_row& row : permission_table) {
        if (row.target != target || row.id != id) continue;
        const permission_verdict verdict = rule_verdict(row.rule, in);
        if (!verdict.allowed) return verdict;
    }
    return permission_verdict{};
}

bool rows_allow(permission_target target, int id, const permission_inputs& in)
{
    return target_verdict(target, id, in).allowed;
}

}   // namespace

// Collects the state that the rules judge. It copies `offline_mode` as stored, so
// UpdatePermissions must refresh that member from the menu before it calls this.
permission_inputs VarnockFrm::PermissionInputs() const
{
    permission_inputs in;
    in.auth_level = auth_level;
    in.connected = connected;
    in.offline_mode = offline_mode;
    // Reads the choice as it stands in the window now; while the control does not exist yet, the
    // input is simply false.
    in.bwf_selected = rec_format && rec_format->GetStringSelection() == wxString::FromAscii(RECORD_FORMAT_BWF);
    return in;
}

// Tells whether a menu item is really reachable: its own rows, those of every submenu holder above
// it and those of its top-level menu must all allow it. A microphone type item has no row of its
// own, so its answer comes entirely from these ancestors. Whatever cannot be traced up to the menu
// bar is refused.
bool VarnockFrm::MenuItemAllowed(int id) const
{
    if (!WxMenuBar1) return false;
    wxMenu* menu = nullptr;
    // FindItem also hands back the menu that directly holds the item, which is where the climb
    // starts.
    if (!WxMenuBar1->FindItem(id, &menu) || !menu) return false;
    const permission_inputs in = PermissionInputs();
    if (!rows_allow(PERM_TARGET_MENU_ITEM, id, in)) return false;
    // Up through the submenus: each hangs at an item of its parent menu.
    while (wxMenu* parent = menu->GetParent()) {
        int holder = wxID_NONE;
        for (const wxMenuItem* item : parent->GetMenuItems())
            if (item->GetSubMenu() == menu) holder = item->GetId();
        // A submenu whose holding item is not found breaks the chain, and the item is refused
        // rather than judged by part of its ancestors.
        if (holder == wxID_NONE || !rows_allow(PERM_TARGET_MENU_ITEM, holder, in)) return false;
        menu = parent;
    }
    // After the climb `menu` is a top-level menu. Its position in the bar is looked up because the
    // rows for whole menus are keyed by position, not by an id.
    for (size_t position = 0; position < WxMenuBar1->GetMenuCount(); ++position)
        if (WxMenuBar1->GetMenu(position) == menu) return rows_allow(PERM_TARGET_MENU, static_cast<int>(position), in);
    return false;
}

// Decides whether a dialog may go on working with the device. It needs the connected flag, an open
// port and a permitted menu item, so a dialog obeys the same rows as the command that opens it. An
// action missing from `action_items` is refused.
bool VarnockFrm::may_run(admin_action action) const
{
    if (!connected || !port_is_open()) return false;
    for (const auto& entry : action_items)
        if (entry.action == action) return MenuItemAllowed(entry.item);
    return false;
}

// Closes off dialogs whose right to run has gone. A null pointer means there is no such window to
// withdraw. A new device dialog needs a line here as well as an entry in `action_items`, or it
// would outlive a lost link or level.
void VarnockFrm::WithdrawDialogs()
{
    if (DevInfo && !may_run(ADMIN_ACTION_DEVICE_INFO)) DevInfo->Withdraw();
    if (FirmwareUpdate && !may_run(ADMIN_ACTION_FIRMWARE_UPDATE)) FirmwareUpdate->Withdraw();
    if (CreateUser && !may_run(ADMIN_ACTION_ACCOUNTS)) CreateUser->Withdraw();
    if (MicSettingsDlg && !may_run(ADMIN_ACTION_MIC_SETTINGS)) MicSettingsDlg->Withdraw();
    if (SerialNo && !may_run(ADMIN_ACTION_SERIAL_NUMBER)) SerialNo->Withdraw();
    if (Testresults && !may_run(ADMIN_ACTION_TEST_RESULTS)) Testresults->Withdraw();
    if (ServiceNotes && !may_run(ADMIN_ACTION_SERVICE_NOTES)) ServiceNotes->Withdraw();
}

void VarnockFrm::UpdatePermissions()
{
    if (!WxMenuBar1) return;   // still being built
    // Must precede PermissionInputs, which copies this member; otherwise the verdicts below would
    // lag one update behind the menu's check mark.
    offline_mode = WxMenuBar1->FindItem(ID_MNU_OFFLINE_MODE) && WxMenuBar1->IsChecked(ID_MNU_OFFLINE_MODE);

    const permission_inputs in = PermissionInputs();

    // The button is a toggle: pressed it reads "Disconnect", released "Connect". Offline mode
    // overrides both.
    if (ConnectButton) {
        if (offline_mode)
            ConnectButton->SetLabel(wxT("Offline mode"));
        else
            ConnectButton->SetLabel(ConnectButton->GetValue() ? wxT("Disconnect") : wxT("Connect"));
    }

    // Each target takes its state and, while disabled, the reason from the
    // same verdict. A whole menu of the menu bar has no place for a reason.
    for (const permission_row& row : permission_table) {
        const permission_verdict verdict = target_verdict(row.target, row.id, in);
        switch (row.target) {
        case PERM_TARGET_MENU_ITEM: {
            apply_verdict(WxMenuBar1, row.id, verdict);
            // GTK shows no help for a disabled item: the reason goes into its label.
            const wxString label = MenuItemLabel(row.id, verdict);
            // An empty label means there is nothing to set, and an unchanged one is not written
            // again.
            if (!label.empty() && WxMenuBar1->GetLabel(row.id) != label) WxMenuBar1->SetLabel(row.id, label);
            break;
        }
        case PERM_TARGET_MENU:
            // Positions come from the table, so one beyond the menus actually present is skipped
            // instead of being passed to EnableTop.
            if (row.id < static_cast<int>(WxMenuBar1->GetMenuCount())) WxMenuBar1->EnableTop(row.id, verdict.allowed);
            break;
        case PERM_TARGET_WINDOW:
            // The connect button's own tooltip tells why the last port was refused.
            apply_verdict(FindWindow(row.id), verdict,
                          row.id == ID_CONNECT_BUTTON && session ? session->connect_tip() : wxString());
            break;
        }
    }

    bool ilm_layout_changed = false;
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        T_SETTING_TYPES& descriptor = settings_mapping[s];
        if (descriptor.control) {
            enable_control(
                static_cast<wxWindow*>(descriptor.control),
                bound_control_verdict(descriptor.write_level, descriptor.all_presets, auth_level, edited_preset));
        }
        // `|=` does not short-circuit, so the call still runs for later settings after one row has
        // changed. It also stands outside the control check, since the row has its own widgets.
        ilm_layout_changed |= UpdateIlmPermissions(&descriptor, auth_level);
    }
    // One layout after the loop covers all rows shown or hidden in it, and none happens when
    // visibility stayed the same.
    if (ilm_layout_changed && Pages[PAGE_QLX]) Pages[PAGE_QLX]->Layout();

    // The hardware of type 4 has no preferred power source.
    const bool power_source = hw_type != HW_TYPE_ONE;
    bool power_changed = false;
    if (pm_prefered_power_source_text) power_changed |= pm_prefered_power_source_text->Show(power_source);
    if (pm_prefered_power_source) power_changed |= pm_prefered_power_source->Show(power_source);
    if (power_changed && Pages[PAGE_POWER]) Pages[PAGE_POWER]->Layout();

    // A window opened under a higher level, or over a link that is gone, is
    // not left reaching the device.
    WithdrawDialogs();
}

// Shows or hides the caption, control and value field of an expert row together and reports
// whether anything changed, so that the caller knows to lay out the page again. Settings without a
// row, or with a row not marked expert, are left alone.
bool VarnockFrm::UpdateIlmPermissions(T_SETTING_TYPES* descriptor, int level)
{
    if (!descriptor) return false;
    const ilm_row_spec* spec = ilm_row_of(descriptor->index);
    if (!spec || !spec->expert) return false;
    const T_ILM_ROW* row = ilm_row(descriptor->index);
    if (!row) return false;
    // Lower numbers carry more rights: at level 3 a setting with write level 3 or 4 is shown and
    // one with write level 2 is hidden.
    const bool shown = descriptor->write_level >= level;
    bool changed = false;
    wxWindow* widgets[] = {row->caption, row->control, row->value_field};
    // Show returns true only when the visibility really changed. The loop goes on after the first
    // change so that all three widgets get the same state.
    for (wxWindow* widget : widgets)
        if (widget && widget->Show(shown)) changed = true;
    return changed;
}

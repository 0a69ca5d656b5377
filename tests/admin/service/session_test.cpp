// The service and firmware windows outlive the session that opened them: a
// window opened by the service account (level 1) is closed when the link
// goes, and none of its actions reaches the device over a later link without
// a login (level 5) or with an Administrator's login (level 4).
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <functional>
#include <vector>

#include "CreateUserDlg.h"
#include "DevInfoDialog.h"
#include "FirmwareUpdateDlg.h"
#include "SerialNoDlg.h"
#include "ServiceNotesDlg.h"
#include "TestresultsDlg.h"
#include "micsettings.h"
#include "service_fixture.h"

using gui_test::prompts;
using namespace service_test;

namespace {

struct window_case {
    const char* name;
    int menu_id;                                    // opens the window at level 1
    std::function<wxDialog*(VarnockFrm*)> window;   // null for a command without a window
    // Runs every device action of the window, as its buttons (or the main
    // window, for what it does on opening) would.
    std::function<void(VarnockFrm*)> act;
    // What the actions send (text of their trace lines).
    std::vector<const char*> sent;
    bool open_to_administrator;   // its menu item is open to level 4
};
void PrintTo(const window_case& c, std::ostream* out)
{
    *out << c.name;
}

void press(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

const window_case kWindows[] = {
    {"SerialNumber",
     VarnockFrm::ID_MNU_SERIAL_NUMBER,
     [](VarnockFrm* f) -> wxDialog* { return f->SerialNo; },
     [](VarnockFrm* f) {
         f->SerialNo->GetSN();
         f->SerialNo->NewSerialNumber->ChangeValue("TAKEN-OVER");
         prompts().queue_message(wxYES);
         press(f->SerialNo->Write_SN);
     },
     {"name=\"/dorvax/serialnumber\""},
     false},
    {"ServiceNotes",
     VarnockFrm::ID_MNU_SERVICE_NOTES,
     [](VarnockFrm* f) -> wxDialog* { return f->ServiceNotes; },
     [](VarnockFrm* f) {
         f->ServiceNotes->get_notes();
         f->ServiceNotes->NewNote->ChangeValue("not by the service");
         press(f->ServiceNotes->AddNoteButton);
     },
     {"name=\"/dorvax/service_notes\""},
     false},
    {"TestResults",
     VarnockFrm::ID_MNU_TEST_RESULTS,
     [](VarnockFrm* f) -> wxDialog* { return f->Testresults; },
     [](VarnockFrm* f) { f->Testresults->get_results(); },
     {"name=\"/dorvax/test_results\""},
     false},
    {"DeviceInformation",
     VarnockFrm::ID_MNU_DEVICE_INFO,
     [](VarnockFrm* f) -> wxDialog* { return f->DevInfo; },
     [](VarnockFrm* f) { f->DevInfo->ReadDevInfo(); },
     {"name=\"/dorvax/fw_version\""},
     true},
    {"FirmwareUpdate",
     VarnockFrm::ID_MNU_UPDATE_FIRMWARE,
     [](VarnockFrm* f) -> wxDialog* { return f->FirmwareUpdate; },
     [](VarnockFrm* f) {
         press(f->FirmwareUpdate->FWSaveButton);
         prompts().queue_message(wxYES);
         press(f->FirmwareUpdate->FWUpdateBtn);
     },
     {"SYSTEMCALL_UPDATECHECK", "update_firmware", "name=\"/dorvax/settings/"},
     false},
    {"SystemUpgrade",
     VarnockFrm::ID_MNU_ADD_FEATURE,
     nullptr,
     [](VarnockFrm* f) {
         prompts().queue_message(wxYES);
         gui_test::menu_command(f, VarnockFrm::ID_MNU_ADD_FEATURE);
     },
     {"SYSTEMCALL_UPGRADECHECK", "run_upgrade"},
     false},
    {"MicrophoneSettings",
     VarnockFrm::ID_MNU_MIC_TYPE_A,
     [](VarnockFrm* f) -> wxDialog* { return f->MicSettingsDlg; },
     [](VarnockFrm* f) {
         f->MicSettingsDlg->GetMicSettings();
         wxCommandEvent confirm(wxEVT_BUTTON, MicSettings::ID_CONFIRM_BUTTON);
         f->MicSettingsDlg->WxButton1Click(confirm);
     },
     {"name=\"/dorvax/mics/"},
     false},
    {"Accounts",
     VarnockFrm::ID_MNU_EDIT_USERS,
     [](VarnockFrm* f) -> wxDialog* { return f->CreateUser; },
     [](VarnockFrm* f) {
         CreateUserDlg* d = f->CreateUser;
         d->get_users();
         d->UserName->ChangeValue("intruder");
         d->Pwd->ChangeValue("pw");
         d->RepeatPwd->ChangeValue("pw");
         press(d->CreateButton);
         d->listBox->Append("admin");
         d->listBox->SetSelection(d->listBox->FindString("admin"));
         prompts().queue_message(wxYES);
         press(d->DeleteButton);
     },
     {"/tmp/userlist", "name=\"/dorvax/users/intruder\"", "CALLUSERDELETE"},
     false},
};

class SessionTest : public ServiceTest, public ::testing::WithParamInterface<window_case> {
protected:
    // The window's actions run; the trace from here on must show none of
    // what they send.
    void expect_nothing_sent(const char* state)
    {
        const window_case& c = GetParam();
        const size_t mark = trace().size();
        c.act(frame);
        sync_with_device();
        const std::string since = trace().substr(mark);
        for (const char* text : c.sent) EXPECT_EQ(std::string::npos, since.find(text)) << state << "\n" << since;
        if (wxDialog* window = c.window ? c.window(frame) : nullptr) {
            EXPECT_FALSE(window->IsShown()) << state;
        }
    }
};

TEST_P(SessionTest, WindowOfTheServiceAccountReachesNothingAfterItsLinkHasGone)
{
    const window_case& c = GetParam();
    put_device_file("/mnt/ovq/firmware.fwp", "2.5.0\nfirmware image\n");
    put_device_file("/mnt/ovq/upgrade.fwp", "wireless remote\n");
    const std::string serial = device_file("/dorvax/serialnumber");
    const std::string notes = device_file("/dorvax/service_notes");

    wxDialog* window = c.window ? c.window(frame) : nullptr;
    if (window) {
        gui_test::menu_command(frame, c.menu_id);
        ASSERT_TRUE(gui_test::wait_shown(window));
        prompts().reset();
    }

    press_connect_button();   // "Disconnect"
    ASSERT_FALSE(frame->connected);
    if (window) {
        EXPECT_FALSE(window->IsShown()) << "closed with its link";
    }

    connect();   // level 5: nobody logged in
    expect_nothing_sent("connected, nobody logged in");

    press_connect_button();
    connect();
    log_in("admin", "Adm1n-pass", AUTH_LEVEL_ADMINISTRATOR);
    if (!c.open_to_administrator) expect_nothing_sent("an Administrator logged in");

    EXPECT_TRUE(frame->connected) << "nothing was installed";
    EXPECT_EQ(serial, device_file("/dorvax/serialnumber"));
    EXPECT_EQ(notes, device_file("/dorvax/service_notes"));
    EXPECT_EQ("", device_file("/dorvax/users/intruder")) << "no account created";
}

INSTANTIATE_TEST_SUITE_P(Windows, SessionTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<window_case>& info) { return info.param.name; });

}   // namespace

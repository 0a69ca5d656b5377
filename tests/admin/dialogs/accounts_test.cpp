// The account editor against the simulator: listing, create and change,
// delete, the rules for "superadmin" and the reserved accounts, and the
// cleaning of names; the device's state folder is checked afterwards.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "CreateUserDlg.h"
#include "dialogs_fixture.h"
#include "gui_test.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/transactions.h"

namespace {

// One account per line as name, level and password. Three names are reserved; "Service" differs
// from one of them only in its capital letter and must be treated as an ordinary account. That
// leaves three accounts for the list.
const char kAccounts[] =
    "admin 4 Adm1n-pass\n"
    "superadmin 3 Sup3r-pass\n"
    "service 1 serv1ce-pw\n"
    "distributor 2 d1str-pw\n"
    "controller 0 ctrl-pw\n"
    "Service 4 capital-S\n";

const wxColour kWhite(255, 255, 255);
// The background of a field whose content was refused; white means accepted or untouched.
const wxColour kLightRed(255, 200, 200);

// Gives each test a simulated device with the accounts above, a Superadministrator's session on it
// and an open editor. The helpers look from three sides: listed() at the window, device_accepts()
// at the device, and the trace functions at what went over the link.
class CreateUserDlgTest : public DialogsTest {
protected:
    // The order counts: get_users() needs the running device and the window. A failed ASSERT in
    // SetUp keeps the test body from running, so the tests may use dlg unchecked.
    void SetUp() override
    {
        DialogsTest::SetUp();
        ASSERT_TRUE(start_device(kAccounts));
        // The device changes accounts only for a Superadministrator logged in
        // on the line, as after the login window.
        ASSERT_TRUE(log_in_superadmin());
        dlg = new CreateUserDlg(parent);
        dlg->Show();
        ASSERT_TRUE(gui_test::wait_shown(dlg));
        dlg->get_users();
    }

    // Reads the list box, not the device, so it tells what the window claims. Some tests need just
    // this difference.
    std::vector<wxString> listed() const
    {
        std::vector<wxString> names;
        for (unsigned i = 0; i < dlg->listBox->GetCount(); ++i) names.push_back(dlg->listBox->GetString(i));
        return names;
    }
    // The true asks for a match with case, without which "Service" and "service" would be the same
    // entry.
    bool is_listed(const wxString& name) const { return dlg->listBox->FindString(name, true) != wxNOT_FOUND; }

    // Fills in the form and presses the button. level_choice is the position in the choice, not
    // the device's level: 0 is stored as level 4 and 1 as level 3. Tests queue the answer to an
    // expected question before calling this.
    void create(const wxString& name, const wxString& pwd, const wxString& repeat, int level_choice)
    {
        dlg->UserName->SetValue(name);
        dlg->Pwd->SetValue(pwd);
        dlg->RepeatPwd->SetValue(repeat);
        dlg->UserLevel->SetSelection(level_choice);
        gui_test::click(dlg->CreateButton);
    }

    // Uses the password in superadmin_password, which has to follow each change of it. Besides the
    // device's session it sets auth_level, the program's own record of the level.
    bool log_in_superadmin()
    {
        int level = -1;
        if (!device_login("/dorvax/users/superadmin", superadmin_password.c_str(), &level)) return false;
        auth_level = level;
        return level == 3;
    }

    // Asks the device itself which level the account has with this password.
    // That login replaces the device's session, so the Superadministrator
    // logs in again afterwards.
    bool device_accepts(const std::string& device_name, const std::string& device_password, int* level)
    {
        std::string path = "/dorvax/users/" + device_name;
        bool accepted = device_login(path.c_str(), device_password.c_str(), level);
        // An accepted password is the valid one from now on. Without this, the login below would
        // fail after the row of kCreateCases that changes superadmin's password.
        if (accepted && device_name == "superadmin") superadmin_password = device_password;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing.
        EXPECT_TRUE(log_in_superadmin());
        return accepted;
    }

    // Selects an entry as a user would. SetSelection() sends no event in wxWidgets, so the event
    // is built and delivered by hand; otherwise the dialog would not notice. False when the name
    // is not in the list.
    bool select(const wxString& name)
    {
        int i = dlg->listBox->FindString(name, true);
        if (i == wxNOT_FOUND) return false;
        dlg->listBox->SetSelection(i);
        wxCommandEvent ev(wxEVT_LISTBOX, dlg->listBox->GetId());
        ev.SetEventObject(dlg->listBox);
        ev.SetInt(i);
        dlg->listBox->GetEventHandler()->ProcessEvent(ev);
        return true;
    }

    // Counts every occurrence in the whole trace so far, in both directions and including the
    // records of SetUp. Tests therefore compare with an earlier count or look for text that SetUp
    // does not cause.
    int count_in_trace(const std::string& needle) const
    {
        std::string t = trace();
        int n = 0;
        for (size_t p = t.find(needle); p != std::string::npos; p = t.find(needle, p + 1)) ++n;
        return n;
    }

    // The level value of the last code-15 record the device received for an
    // account (the device may force levels of its own; this is what was sent).
    int sent_level(const std::string& device_name) const
    {
        // Rebuilds the trace's way of writing a name: bytes from 0x80 up become \xNN, so
        // "M\xfcller" is looked for as M\xFCller. Quotes and backslashes are not escaped, so names
        // holding them would not be found.
        std::string quoted;
        for (unsigned char c : device_name) {
            char hex[8];
            if (c >= 0x80) {
                snprintf(hex, sizeof hex, "\\x%02X", c);
                quoted += hex;
            } else {
                quoted += static_cast<char>(c);
            }
        }
        std::string key = "in code=15 name=\"/dorvax/users/" + quoted + "\" value=";
        std::string t = trace();
        // Searches from the end for the latest record; atoi then stops at the end of the number. A
        // line ending in value=3 gives 3, and -1 means that no level was sent for the account.
        size_t p = t.rfind(key);
        if (p == std::string::npos) return -1;
        return atoi(t.c_str() + p + key.size());
    }

    CreateUserDlg* dlg = nullptr;
    // Changed by device_accepts() along with the account, so that later logins in the same test
    // still work.
    std::string superadmin_password = "Sup3r-pass";   // device bytes
};

TEST_F(CreateUserDlgTest, ListShowsDeviceAccountsButNeverTheReservedOnes)
{
    std::vector<wxString> names = listed();
    EXPECT_TRUE(is_listed(wxT("admin")));
    EXPECT_TRUE(is_listed(wxT("superadmin")));
    EXPECT_TRUE(is_listed(wxT("Service"))) << "only the exact lower-case names are reserved";
    for (const wxString& n : names) {
        EXPECT_NE(n, wxT("service"));
        EXPECT_NE(n, wxT("distributor"));
        EXPECT_NE(n, wxT("controller"));
        EXPECT_EQ(n, n.Strip(wxString::both)) << "line ends are removed";
    }
    // Six accounts less the three reserved ones. The count also catches entries the checks by name
    // would miss, such as a blank line.
    EXPECT_EQ(names.size(), 3u) << trace();

    // Opening again rebuilds the list rather than adding to it.
    dlg->get_users();
    EXPECT_EQ(listed().size(), 3u);
}

// One accepted entry: what is typed and chosen, and what the device should hold afterwards. typed
// is host text, while stored holds device bytes, one for each character.
struct create_case {
    const char* title;
    const wchar_t* typed;
    int level_choice;
    const char* stored;   // device name of the account file
    int level;
};

// The titles are more than labels: the test expects a question exactly where the title contains
// "confirmed". The rows run in order on one device, so each finds the accounts the earlier ones
// made.
const create_case kCreateCases[] = {
    {"administrator", L"newadmin", 0, "newadmin", 4},
    {"superadministrator", L"boss", 1, "boss", 3},
    {"superadmin is always level 3", L"superadmin", 0, "superadmin", 3},
    {"trailing blank trimmed", L"two \t", 0, "two", 4},
    {"umlauts kept", L"M\u00fcller", 0, "M\xfcller", 4},
    {"capital Service is not reserved; its level change confirmed", L"Service", 1, "Service", 3},
    {"changing an existing account's level, confirmed", L"admin", 1, "admin", 3},
};

TEST_F(CreateUserDlgTest, CreateOrChangeStoresTheNameAndLevel)
{
    for (const create_case& c : kCreateCases) {
        SCOPED_TRACE(c.title);
        size_t before = listed().size();
        // Trimmed on the right as the dialog does it, so that "two" with its trailing blank and
        // tab is looked up under the name it will get.
        bool was_listed = is_listed(wxString(c.typed).Trim(true));
        std::wstring host_name;
        // The list shows host text, so the expected name is converted from its device bytes.
        convert_device_to_host_string(c.stored, host_name);
        // The umlaut is two bytes in UTF-8 but the single byte E4 on the device, which makes the
        // later login a test of the conversion too. The name at the end gives each row a password
        // of its own.
        wxString pwd = wxString::FromUTF8("pw-\xc3\xa4") + wxString(host_name);
        gui_test::prompts().reset();
        gui_test::prompts().queue_message(wxYES);   // a change of level is asked about
        create(c.typed, pwd, pwd, c.level_choice);
        const bool asked = !gui_test::prompts().messages().empty();
        // Works in both directions: a missing question fails, and so does one that was not called
        // for.
        EXPECT_EQ(asked, std::string(c.title).find("confirmed") != std::string::npos);
        if (asked) {
            // Each confirmed row chooses level 3, so that part of the text is fixed. The present
            // level is unknown because this window has not stored these accounts itself.
            EXPECT_EQ(gui_test::prompts().last_message().message,
                      wxT("Change the level of the account \"") + wxString(host_name) +
                          wxT("\" to Superadministrator (3)?\n(Its level now: not known here.)"));
        }

        EXPECT_TRUE(is_listed(host_name));
        // Changing an existing account must not list it a second time.
        EXPECT_EQ(listed().size(), was_listed ? before : before + 1);
        // After success the form is emptied, so that no password stays behind in the window.
        EXPECT_EQ(dlg->UserName->GetValue(), wxEmptyString);
        EXPECT_EQ(dlg->Pwd->GetValue(), wxEmptyString);
        EXPECT_EQ(dlg->RepeatPwd->GetValue(), wxEmptyString);
        EXPECT_EQ(dlg->UserName->GetBackgroundColour(), kWhite);

        std::string file;
        ASSERT_TRUE(read_state_file(std::string("dorvax/users/") + c.stored, &file));
        // The same password as typed above, in device bytes.
        std::string device_pwd = std::string("pw-\xe4") + c.stored;
        EXPECT_EQ(file.find(device_pwd), std::string::npos) << "no clear password in the account file";
        int level = -1;
        EXPECT_TRUE(device_accepts(c.stored, device_pwd, &level));
        EXPECT_EQ(level, c.level);
        // Both levels are checked because they can differ: the device might put a wrong level
        // right by itself. For "superadmin" with choice 0 this shows that the editor already sends
        // 3.
        EXPECT_EQ(sent_level(c.stored), c.level);
    }
    std::string t = trace();
    // Passwords are searched for twice, as raw bytes here and below in the escaped form the trace
    // uses for bytes outside ASCII. The raw search alone would pass even if a password had been
    // written escaped.
    for (const create_case& c : kCreateCases) EXPECT_EQ(t.find(std::string("pw-\xe4") + c.stored), std::string::npos);
    EXPECT_EQ(t.find("pw-\\xE4"), std::string::npos);
}

TEST_F(CreateUserDlgTest, TheCleanedNameIsShownWhenItIsRefused)
{
    // A name made only of blanks is empty once trimmed.
    create(wxT("   "), wxT("pw"), wxT("pw"), 0);
    // Empty rather than three blanks: the field shows the name as it was judged.
    EXPECT_EQ(dlg->UserName->GetValue(), wxEmptyString);
    EXPECT_EQ(dlg->UserName->GetBackgroundColour(), kLightRed);
}

// One refused entry and how the window answers it. Each row marks either the name or both password
// fields, which tells the user where to look.
struct refused_case {
    const char* title;
    const wchar_t* name;
    const wchar_t* pwd;
    const wchar_t* repeat;
    bool name_marked;
    bool passwords_marked;
    // An empty caption means that the colour alone marks the fault, as for an empty field.
    const char* caption;   // of the message that says why; "" for none
    const char* says;      // a part of that message
};

// Names and passwords the device would store changed are refused with the
// characters they may hold; a reserved name with the reason.
const refused_case kRefusedCases[] = {
    {"empty name", L"", L"pw", L"pw", true, false, "", ""},
    {"reserved service", L"service", L"pw", L"pw", true, false, "Reserved user name", "reserved account"},
    {"reserved distributor", L"distributor ", L"pw", L"pw", true, false, "Reserved user name", "reserved account"},
    {"reserved controller", L"controller", L"pw", L"pw", true, false, "Reserved user name", "reserved account"},
    {"empty password", L"fresh", L"", L"", false, true, "", ""},
    {"passwords differ", L"fresh", L"pw1", L"pw2", false, true, "", ""},
    {"leading blanks", L"  two", L"pw", L"pw", true, false, "Invalid user name", "the digits 0-9 and \"_\""},
    {"slash and dots", L"../pwn", L"pw", L"pw", true, false, "Invalid user name", "a-z and A-Z"},
    {"shell characters", L"x;rm *", L"pw", L"pw", true, false, "Invalid user name", "a-z and A-Z"},
    {"emoji name", L"\U0001F600\U0001F600", L"pw", L"pw", true, false, "Invalid user name", "a-z and A-Z"},
    {"euro sign and emoji in the password", L"fresh", L"\u20ACuro-p\u00E4ss\U0001F600" L"1",
     L"\u20ACuro-p\u00E4ss\U0001F600" L"1", false, true, "Invalid password", "these signs"},
    {"emoji password", L"fresh", L"\U0001F600\U0001F600\U0001F600", L"\U0001F600\U0001F600\U0001F600", false,
     true, "Invalid password", "these signs"},
};

TEST_F(CreateUserDlgTest, RefusedInputIsMarkedAndNothingIsSent)
{
    // Taken before the first attempt, because the logins and the listing have already put such
    // paths into the trace.
    int sent_before = count_in_trace("/dorvax/users/");
    // The content is kept, since a write to the existing "service" would not show in whether the
    // file exists.
    std::string service_before;
    ASSERT_TRUE(read_state_file("dorvax/users/service", &service_before));
    for (const refused_case& c : kRefusedCases) {
        SCOPED_TRACE(c.title);
        size_t before = listed().size();
        // Clears the messages of the previous row; the count of exactly one below depends on it.
        gui_test::prompts().reset();
        create(c.name, c.pwd, c.repeat, 1);
        EXPECT_EQ(dlg->UserName->GetBackgroundColour(), c.name_marked ? kLightRed : kWhite);
        EXPECT_EQ(dlg->Pwd->GetBackgroundColour(), c.passwords_marked ? kLightRed : kWhite);
        EXPECT_EQ(dlg->RepeatPwd->GetBackgroundColour(), c.passwords_marked ? kLightRed : kWhite);
        EXPECT_EQ(listed().size(), before);
        if (!*c.caption) {
            EXPECT_TRUE(gui_test::prompts().messages().empty()) << "no message box";
            continue;
        }
        ASSERT_EQ(gui_test::prompts().messages().size(), 1u);
        const gui_test::prompt_record said = gui_test::prompts().last_message();
        EXPECT_EQ(said.caption, wxString::FromUTF8(c.caption));
        EXPECT_NE(said.message.Find(wxString::FromUTF8(c.says)), wxNOT_FOUND) << said.message;
        // "../pwn" with each forbidden character replaced would read "___pwn". The field must not
        // hold it, and further down no such file may exist.
        EXPECT_NE(dlg->UserName->GetValue(), wxT("___pwn")) << "a refused name is never changed unseen";
    }
    // The signs a password may hold are named, the space among them.
    create(wxT("fresh"), wxT("\u20AC"), wxT("\u20AC"), 0);
    EXPECT_NE(gui_test::prompts().last_message().message.Find(wxT("\u00df \u00a7 \u00b0 \u00b4 space / \\")), wxNOT_FOUND)
        << gui_test::prompts().last_message().message;
    // Compared after the last refused attempt, so it covers all rows and the euro sign: not even a
    // request about an account went out.
    EXPECT_EQ(count_in_trace("/dorvax/users/"), sent_before);
    EXPECT_FALSE(state_file_exists("dorvax/users/fresh"));
    EXPECT_FALSE(state_file_exists("dorvax/users/___pwn"));
    std::string service_after;
    ASSERT_TRUE(read_state_file("dorvax/users/service", &service_after));
    EXPECT_EQ(service_after, service_before);

    // A valid attempt afterwards clears the marks.
    create(wxT("fresh"), wxT("pw"), wxT("pw"), 0);
    // The last refused entry left the fields red, so white here shows that they were reset.
    EXPECT_EQ(dlg->Pwd->GetBackgroundColour(), kWhite);
    EXPECT_TRUE(state_file_exists("dorvax/users/fresh"));
}

// The device does not tell an account's level: a password change keeps it
// unless another level is chosen, and a change of level is asked about by name.
TEST_F(CreateUserDlgTest, SelectingShowsTheLevelAndAChangeOfLevelIsAskedByName)
{
    // Sets up a level and passwords that the selection has to replace. With an untouched form the
    // checks below could pass without the dialog doing anything.
    dlg->UserLevel->SetSelection(CreateUserDlg::LEVEL_SUPERADMINISTRATOR);
    dlg->Pwd->SetValue(wxT("typed"));
    dlg->RepeatPwd->SetValue(wxT("typed"));
    ASSERT_TRUE(select(wxT("admin")));
    EXPECT_EQ(dlg->UserName->GetValue(), wxT("admin"));
    EXPECT_EQ(dlg->Pwd->GetValue(), wxEmptyString);
    EXPECT_EQ(dlg->RepeatPwd->GetValue(), wxEmptyString);
    // Were the old choice left standing, the next password change would quietly make "admin" a
    // Superadministrator.
    EXPECT_EQ(dlg->UserLevel->GetSelection(), CreateUserDlg::LEVEL_KEEP) << "not the level the choice happened to show";
    EXPECT_EQ(dlg->CurrentLevel->GetLabel(), wxT("Its level: not known here"));

    // A new password only: the level stays, nothing is asked.
    dlg->Pwd->SetValue(wxT("N3w-pass"));
    dlg->RepeatPwd->SetValue(wxT("N3w-pass"));
    gui_test::click(dlg->CreateButton);
    EXPECT_TRUE(gui_test::prompts().messages().empty());
    EXPECT_EQ(sent_level("admin"), -1) << "no level sent";
    int level = -1;
    EXPECT_TRUE(device_accepts("admin", "N3w-pass", &level));
    // Still the level from kAccounts, though the password is new.
    EXPECT_EQ(level, 4);

    // Another level: asked by name; No sends nothing, Yes stores it.
    for (int answer : {wxNO, wxYES}) {
        // No has to come before Yes: sent_level() searches the whole trace, so -1 can be expected
        // only as long as no level was ever sent for "admin".
        ASSERT_TRUE(select(wxT("admin")));
        dlg->UserLevel->SetSelection(CreateUserDlg::LEVEL_SUPERADMINISTRATOR);
        dlg->Pwd->SetValue(wxT("N3w-pass"));
        dlg->RepeatPwd->SetValue(wxT("N3w-pass"));
        gui_test::prompts().reset();
        gui_test::prompts().queue_message(answer);
        gui_test::click(dlg->CreateButton);
        ASSERT_EQ(gui_test::prompts().messages().size(), 1u);
        EXPECT_NE(gui_test::prompts().last_message().message.Find(wxT("\"admin\"")), wxNOT_FOUND);
        // With No as the default button, pressing Enter by habit changes nothing.
        EXPECT_TRUE(gui_test::prompts().last_message().style & wxNO_DEFAULT);
        EXPECT_EQ(sent_level("admin"), answer == wxYES ? 3 : -1);
    }
    EXPECT_TRUE(device_accepts("admin", "N3w-pass", &level));
    // The device confirms what the trace showed: the Yes took effect, and the password stayed
    // valid.
    EXPECT_EQ(level, 3);

    // What this window stored, it shows.
    ASSERT_TRUE(select(wxT("admin")));
    EXPECT_EQ(dlg->UserLevel->GetSelection(), CreateUserDlg::LEVEL_SUPERADMINISTRATOR);
    EXPECT_EQ(dlg->CurrentLevel->GetLabel(), wxT("Its level: Superadministrator (3)"));
    ASSERT_TRUE(select(wxT("superadmin")));
    // This window never stored "superadmin", yet its level is shown, because it is always 3.
    EXPECT_EQ(dlg->CurrentLevel->GetLabel(), wxT("Its level: Superadministrator (3)"));
}

TEST_F(CreateUserDlgTest, DeleteAsksAndRemovesTheAccountFile)
{
    // Makes sure the file is there at first; otherwise its absence at the end would prove nothing.
    ASSERT_TRUE(state_file_exists("dorvax/users/admin"));

    // "No" (the default answer) keeps everything.
    ASSERT_TRUE(select(wxT("admin")));
    gui_test::prompts().queue_message(wxNO);
    gui_test::click(dlg->DeleteButton);
    gui_test::prompt_record asked = gui_test::prompts().last_message();
    EXPECT_EQ(asked.message, wxT("This deletes the user \"admin\".\nAre you sure?"));
    EXPECT_EQ(asked.caption, wxT("Confirm action"));
    // wxYES_NO combines two bits, so a plain "&" would already be true with one of the buttons.
    EXPECT_TRUE((asked.style & wxYES_NO) == wxYES_NO);
    EXPECT_TRUE(asked.style & wxNO_DEFAULT);
    EXPECT_TRUE(asked.style & wxICON_QUESTION);
    EXPECT_TRUE(is_listed(wxT("admin")));
    EXPECT_TRUE(state_file_exists("dorvax/users/admin"));
    // The trace is checked besides the file, since a delete command that the device refused would
    // leave the file in place too.
    EXPECT_EQ(count_in_trace("CALLUSERDELETE"), 0);

    gui_test::prompts().queue_message(wxYES);
    gui_test::click(dlg->DeleteButton);
    EXPECT_FALSE(is_listed(wxT("admin")));
    EXPECT_FALSE(state_file_exists("dorvax/users/admin"));
    // Only the selected account goes; another one is untouched.
    EXPECT_TRUE(state_file_exists("dorvax/users/Service"));

    // Nothing selected: nothing happens.
    dlg->listBox->SetSelection(wxNOT_FOUND);
    // The two questions from above are still recorded. Without the reset the list of messages
    // could not be empty.
    gui_test::prompts().reset();
    gui_test::click(dlg->DeleteButton);
    EXPECT_TRUE(gui_test::prompts().messages().empty());
}

TEST_F(CreateUserDlgTest, SuperadminCannotBeDeleted)
{
    ASSERT_TRUE(select(wxT("superadmin")));
    gui_test::prompts().queue_message(wxYES);   // would confirm, were it asked
    gui_test::click(dlg->DeleteButton);
    // Exactly one message, and it is the warning: the dialog refuses without asking first.
    ASSERT_EQ(gui_test::prompts().messages().size(), 1u);
    gui_test::prompt_record m = gui_test::prompts().last_message();
    EXPECT_EQ(m.message, wxT("Deleting the user \"superadmin\" is not allowed!"));
    EXPECT_EQ(m.caption, wxT("Deletion failed"));
    EXPECT_TRUE(m.style & wxICON_WARNING);
    EXPECT_TRUE(is_listed(wxT("superadmin")));
    EXPECT_TRUE(state_file_exists("dorvax/users/superadmin"));
    EXPECT_EQ(count_in_trace("CALLUSERDELETE"), 0);
}

TEST_F(CreateUserDlgTest, ListedNameThatIsNoAccountNameIsNeverSentToTheShell)
{
    // As if the device had listed a file with shell characters in its name.
    dlg->listBox->Append(wxT("x; rm -r /dorvax"));
    // The entry is found by its full text, so the dialog gets the name just as the list holds it.
    ASSERT_TRUE(select(wxT("x; rm -r /dorvax")));
    gui_test::prompts().queue_message(wxYES);
    gui_test::click(dlg->DeleteButton);
    // Nothing was deleted, so the entry must stay in the list.
    EXPECT_TRUE(is_listed(wxT("x; rm -r /dorvax")));
    EXPECT_EQ(count_in_trace("CALLUSERDELETE"), 0);
    // The refusal is explained, not silent.
    const gui_test::prompt_record m = gui_test::prompts().last_message();
    EXPECT_EQ(m.caption, wxT("Deletion failed"));
    EXPECT_NE(m.message.Find(wxT("\"x; rm -r /dorvax\" cannot be deleted")), wxNOT_FOUND) << m.message;
    EXPECT_TRUE(m.style & wxICON_WARNING);
    // Stands for the whole tree: had the text reached a shell, its second command would have
    // removed this file as well.
    EXPECT_TRUE(state_file_exists("dorvax/users/superadmin"));
}

// The editor does not look at the device's replies: logged in as an
// Administrator, the list shows what the device refused to store.
TEST_F(CreateUserDlgTest, DeviceRefusesChangesOfAnAdministrator)
{
    // A second login on the same line replaces the Superadministrator's session on the device,
    // while the window stays open as it was.
    int level = -1;
    ASSERT_TRUE(device_login("/dorvax/users/admin", "Adm1n-pass", &level));
    ASSERT_EQ(level, 4);
    // Kept whole, so that the comparison at the end notices a change of password or level alike.
    std::string admin_before;
    ASSERT_TRUE(read_state_file("dorvax/users/admin", &admin_before));
    create(wxT("fresh"), wxT("pw"), wxT("pw"), 1);
    create(wxT("admin"), wxT("pw"), wxT("pw"), 1);
    // The pair shows the gap between window and device: the name is listed, but the file does not
    // exist.
    EXPECT_TRUE(is_listed(wxT("fresh")));
    EXPECT_FALSE(state_file_exists("dorvax/users/fresh"));
    ASSERT_TRUE(select(wxT("Service")));
    gui_test::prompts().queue_message(wxYES);
    gui_test::click(dlg->DeleteButton);
    // The same gap for a deletion: the entry is gone from the list, and the device has kept the
    // account.
    EXPECT_FALSE(is_listed(wxT("Service")));
    EXPECT_TRUE(state_file_exists("dorvax/users/Service"));
    std::string admin_after;
    ASSERT_TRUE(read_state_file("dorvax/users/admin", &admin_after));
    EXPECT_EQ(admin_after, admin_before) << "neither password nor level changed";
}

// The login takes passwords longer than the editor stores: a longer entry
// is refused with a message, never cut to an account nobody can log in to.
TEST_F(CreateUserDlgTest, PasswordLongerThanTheLimitIsRefusedWithAMessage)
{
    // ASSERT, because the next lines use the pointer.
    ASSERT_TRUE(dlg->PasswordLimit);
    EXPECT_TRUE(dlg->PasswordLimit->IsShown());
    EXPECT_EQ(dlg->PasswordLimit->GetLabel(), wxT("at most 20 characters"));

    // One character over the limit, 21 with the 20 that the label names, so an off-by-one in the
    // check would show.
    const wxString longer(wxUniChar('p'), CreateUserDlg::MAX_PASSWORD_LENGTH + 1);
    create(wxT("longpw"), longer, longer, 0);
    EXPECT_EQ(dlg->Pwd->GetBackgroundColour(), kLightRed);
    EXPECT_EQ(dlg->RepeatPwd->GetBackgroundColour(), kLightRed);
    ASSERT_EQ(gui_test::prompts().messages().size(), 1u);
    EXPECT_EQ(gui_test::prompts().last_message().message,
              wxT("A password has at most 20 characters.\nPlease choose a shorter one."));
    EXPECT_TRUE(gui_test::prompts().last_message().style & wxICON_WARNING);
    EXPECT_FALSE(is_listed(wxT("longpw")));
    EXPECT_FALSE(state_file_exists("dorvax/users/longpw"));
    // Must stand before the accepted attempt below, which puts this very path into the trace.
    EXPECT_EQ(count_in_trace("/dorvax/users/longpw"), 0);

    // The longest one is stored whole, and logs in.
    const std::string longest(CreateUserDlg::MAX_PASSWORD_LENGTH, 'p');
    create(wxT("longpw"), wxString(longest), wxString(longest), 0);
    EXPECT_TRUE(is_listed(wxT("longpw")));
    int level = -1;
    // Logs in with all 20 characters; had the editor cut the password, the device would not accept
    // it.
    EXPECT_TRUE(device_accepts("longpw", longest, &level));
    EXPECT_EQ(level, 4);
}

// A change the device did not answer for is not shown as made.
TEST_F(CreateUserDlgTest, UnansweredChangesAreNotShown)
{
    // The account must be listed before the link is lost, or the check after the failed deletion
    // would mean nothing.
    ASSERT_TRUE(is_listed(wxT("admin")));
    sim.kill_hard();   // the link is gone; the window does not know yet

    create(wxT("fresh"), wxT("pw"), wxT("pw"), 0);
    EXPECT_FALSE(is_listed(wxT("fresh")));
    // Unlike after a success, the form is not emptied.
    EXPECT_EQ(dlg->UserName->GetValue(), wxT("fresh")) << "the name stays for another try";
    ASSERT_EQ(gui_test::prompts().messages().size(), 1u);
    EXPECT_EQ(gui_test::prompts().last_message().caption, wxT("Communication error"));

    ASSERT_TRUE(select(wxT("admin")));
    gui_test::prompts().queue_message(wxYES);
    gui_test::click(dlg->DeleteButton);
    // The user confirmed, but without an answer from the device the entry has to stay.
    EXPECT_TRUE(is_listed(wxT("admin")));
    // Nothing is reset in between, so all three count: the error from creating, the question
    // before deleting and the error from deleting.
    ASSERT_EQ(gui_test::prompts().messages().size(), 3u);
    EXPECT_EQ(gui_test::prompts().last_message().caption, wxT("Communication error"));
}

TEST_F(CreateUserDlgTest, CloseHides)
{
    gui_test::click(dlg->CloseButton);
    // The window is hidden and not destroyed, which is why dlg can still be asked here.
    EXPECT_FALSE(dlg->IsShown());
}

}   // namespace

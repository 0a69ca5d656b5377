// The login window against the simulator: accepted and refused logins, the
// reserved accounts, names that are never sent, and what the window shows
// afterwards.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>

#include "AuthDialog.h"
#include "dialogs_fixture.h"
#include "gui_test.h"
#include "serial-link/protocol.h"
#include "serial-link/transactions.h"

namespace {

// Checks the login window from end to end: what is typed goes through AuthDialog to a simulated
// device, and the outcome is read from the global auth_level, the recorded message boxes and the
// link trace. SetUp must start the device with these accounts before it can log in and add one
// more, and it shows the window last. From there login() plays the user, while login_records()
// tells whether a name went out over the link. A successful login hides the window, so a test that
// logs in repeatedly has to show it again first.
const char kAccounts[] =
    "# name level password\n"
    "admin 4 Adm1n-pass\n"
    "superadmin 3 Sup3r secret\n"
    "service 1 serv1ce-pw\n"
    "distributor 2 d1str-pw\n"
    "controller 0 ctrl-pw\n";

// The umlaut password stands here in Latin-1 and in UTF-8, so a leak is found in either encoding.
// Its literals are split before the e because a hex escape takes in the hex digits that follow:
// \xdf and e would become one escape.
const char* const kPasswords[] = {"Adm1n-pass",
                                  "Sup3r secret",
                                  "serv1ce-pw",
                                  "d1str-pw",
                                  "ctrl-pw",
                                  "gr\xfc\xdf"
                                  "e",
                                  "gr\xc3\xbc\xc3\x9f"
                                  "e",
                                  "wrong-pw"};

class AuthDialogTest : public DialogsTest {
protected:
    // A failed ASSERT here keeps googletest from running the test body, so the tests can use dlg
    // without a null check.
    void SetUp() override
    {
        DialogsTest::SetUp();
        // In the account text the password runs to the end of the line, as the blank in
        // superadmin's shows.
        ASSERT_TRUE(start_device(kAccounts));
        // An account with umlauts in name and password, made over the link
        // by the Superadministrator.
        int level = -1;
        ASSERT_TRUE(device_login("/dorvax/users/superadmin", "Sup3r secret", &level));
        ASSERT_EQ(level, 3);
        ASSERT_TRUE(device_create_account("/dorvax/users/J\xfcrgen",
                                          "gr\xfc\xdf"
                                          "e"));
        ASSERT_TRUE(device_set_account_level("/dorvax/users/J\xfcrgen", 4));
        dlg = new AuthDialog(parent);
        dlg->Show();
        ASSERT_TRUE(gui_test::wait_shown(dlg));
    }

    // Types name and password and presses OK, as a user would.
    void login(const wxString& name, const wxString& password)
    {
        dlg->username->SetValue(name);
        dlg->password->SetValue(password);
        gui_test::click(dlg->auth_btn);
        gui_test::pump_events();
    }

    // Counts the places where an account path occurs in the trace. SetUp has used such paths
    // itself, so the number is meaningful only as a difference between two calls.
    int login_records() const
    {
        std::string t = trace();
        int n = 0;
        for (size_t p = t.find("/dorvax/users/"); p != std::string::npos; p = t.find("/dorvax/users/", p + 1)) ++n;
        return n;
    }

    AuthDialog* dlg = nullptr;
};

struct login_case {
    const char* title;
    const wchar_t* name;
    const char* password_utf8;
    bool accepted;
    int level;
};

const login_case kLoginCases[] = {
    {"administrator", L"admin", "Adm1n-pass", true, 4},
    {"superadministrator", L"superadmin", "Sup3r secret", true, 3},
    {"reserved account service", L"service", "serv1ce-pw", true, 1},
    {"reserved account distributor", L"distributor", "d1str-pw", true, 2},
    {"reserved account controller", L"controller", "ctrl-pw", true, 0},
    {"umlauts in name and password", L"J\u00fcrgen",
     "gr\xc3\xbc\xc3\x9f"
     "e",
     true, 4},
    {"wrong password", L"admin", "wrong-pw", false, 0},
    {"password of another account", L"admin", "Sup3r secret", false, 0},
    {"names are case-sensitive", L"Admin", "Adm1n-pass", false, 0},
    {"unknown account", L"nobody", "Adm1n-pass", false, 0},
    {"the placeholders as typed", L"username", "password", false, 0},
};

TEST_F(AuthDialogTest, AcceptsOnlyMatchingAccounts)
{
    for (const login_case& c : kLoginCases) {
        SCOPED_TRACE(c.title);
        // An accepted row leaves its level behind; without this a refused row would still see,
        // say, the 4 of the row before it.
        auth_level = AUTH_LEVEL_LINKED;
        if (!dlg->IsShown()) {
            dlg->Show();
            ASSERT_TRUE(gui_test::wait_shown(dlg));
        }
        gui_test::prompts().reset();
        login(c.name, wxString::FromUTF8(c.password_utf8));

        if (c.accepted) {
            EXPECT_EQ(auth_level, c.level);
            EXPECT_FALSE(dlg->IsShown());
            EXPECT_TRUE(gui_test::prompts().messages().empty());
        } else {
            EXPECT_EQ(auth_level, AUTH_LEVEL_LINKED);
            EXPECT_TRUE(dlg->IsShown());
            ASSERT_EQ(gui_test::prompts().messages().size(), 1u);
            gui_test::prompt_record m = gui_test::prompts().last_message();
            EXPECT_EQ(m.message, wxT("Wrong username or password!"));
            EXPECT_EQ(m.caption, wxT("Authentication error"));
            EXPECT_TRUE(m.style & wxICON_WARNING);
            EXPECT_TRUE(m.style & wxOK);
        }
        // Both ways the placeholders come back.
        EXPECT_EQ(dlg->username->GetValue(), wxT("username"));
        EXPECT_EQ(dlg->password->GetValue(), wxT("password"));
    }
}

// A fresh window holds username and password as plain text, and that name passes the character
// check, so it goes out like one that was typed.
TEST_F(AuthDialogTest, PressingOkUntouchedSendsThePlaceholders)
{
    gui_test::click(dlg->auth_btn);
    EXPECT_NE(trace().find("/dorvax/users/username"), std::string::npos);
    EXPECT_EQ(auth_level, AUTH_LEVEL_LINKED);
    EXPECT_EQ(gui_test::prompts().last_message().caption, wxT("Authentication error"));
}

TEST_F(AuthDialogTest, NamesOutsideTheAccountCharactersAreNeverSent)
{
    // Put after /dorvax/users/, the first name would be a second spelling of admin's path. The
    // password typed with these names is admin's real one, so a refusal cannot be put down to it.
    const wchar_t* const names[] = {L"../users/admin", L"ad.min", L"admin/", L"ad min", L"admin\t", L"", L"a\u20acb"};
    int before = login_records();
    for (const wchar_t* name : names) {
        SCOPED_TRACE(wxString(name).utf8_str().data());
        gui_test::prompts().reset();
        login(name, wxT("Adm1n-pass"));
        EXPECT_EQ(auth_level, AUTH_LEVEL_LINKED);
        EXPECT_EQ(gui_test::prompts().last_message().message, wxT("Wrong username or password!"));
    }
    EXPECT_EQ(login_records(), before);
}

// First the name is too long, then the password of an existing account; plain letters keep the
// character rule out of it. The prompts are not reset in between, hence two messages.
TEST_F(AuthDialogTest, OverlongInputIsRefusedWithoutSending)
{
    int before = login_records();
    login(wxString(wxT('a'), 300), wxT("x"));
    login(wxT("admin"), wxString(wxT('p'), 200));
    EXPECT_EQ(login_records(), before);
    EXPECT_EQ(auth_level, AUTH_LEVEL_LINKED);
    EXPECT_EQ(gui_test::prompts().messages().size(), 2u);
}

TEST_F(AuthDialogTest, AfterAFailureTheNameCanBeTypedAgainAtOnce)
{
    login(wxT("admin"), wxT("wrong-pw"));
    EXPECT_EQ(dlg->GetDefaultItem(), dlg->auth_btn);
    EXPECT_TRUE(gui_test::wait_until([&] { return wxWindow::FindFocus() == dlg->username; }, 2.0));
    long from = -1, to = -1;
    dlg->username->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    // For the placeholder username this is 0 to 8: the whole text is selected, so the next key
    // replaces it.
    EXPECT_EQ(to, static_cast<long>(dlg->username->GetValue().length()));
}

TEST_F(AuthDialogTest, CancelResetsTheFieldsAndHides)
{
    int before = login_records();
    dlg->username->SetValue(wxT("admin"));
    // Valid credentials, so that a login sent by mistake would count in login_records().
    dlg->password->SetValue(wxT("Adm1n-pass"));
    gui_test::click(dlg->cancel_btn);
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_EQ(dlg->username->GetValue(), wxT("username"));
    EXPECT_EQ(dlg->password->GetValue(), wxT("password"));
    EXPECT_EQ(login_records(), before);
}

TEST_F(AuthDialogTest, PasswordsReachNeitherTraceNorStandardOutput)
{
    std::string out;
    {
        stdout_capture capture;
        for (const login_case& c : kLoginCases) {
            if (!dlg->IsShown()) dlg->Show();
            login(c.name, wxString::FromUTF8(c.password_utf8));
        }
        out = capture.text();
    }
    std::string t = trace();
    // Without this a trace that recorded nothing would pass the search for passwords.
    ASSERT_NE(t.find("/dorvax/users/admin"), std::string::npos) << "the trace records logins";
    for (const char* secret : kPasswords) {
        EXPECT_EQ(t.find(secret), std::string::npos) << secret;
        EXPECT_EQ(out.find(secret), std::string::npos) << secret;
    }
}

}   // namespace

// Accounts: the user-name rule, the account path, and the login exchange
// against a scripted peer on a pty.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pty_peer.h"
#include "serial-link/device_accounts.h"
#include "serial-link/file_exchange.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"

// Two functions share one rule: is_valid_user_name judges a name as typed, clean_user_name repairs
// it. Trailing white space is dropped and each remaining forbidden character becomes an
// underscore, so two leading spaces before "bob" give "__bob".
TEST(UserNames, OneRuleForEveryCaller)
{
    struct {
        std::wstring typed;
        bool valid;             // sent as it is (login, delete)
        std::wstring cleaned;   // what the account editor stores
    } cases[] = {
        {L"admin", true, L"admin"},
        {L"J\u00FCrgen_2", true, L"J\u00FCrgen_2"},
        {L"\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC", true, L"\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC"},
        {L"", false, L""},
        {L" \t\r\n", false, L""},
        {L"  bob \t\n", false, L"__bob"},   // only trailing white space goes
        {L"../settings", false, L"___settings"},
        {L"a/b", false, L"a_b"},
        {L"Stra\u00DFe", false, L"Stra_e"},   // "ß" is device text, but no name character
        {L"Caf\u00E9", false, L"Caf_"},
        {L"x\u20AC", false, L"x_"},
    };
    for (const auto& c : cases) {
        const std::string label = host_to_utf8(c.typed);
        EXPECT_EQ(is_valid_user_name(c.typed), c.valid) << label;
        EXPECT_EQ(clean_user_name(c.typed), c.cleaned) << label;
        // Ties the two together: whatever cleaning leaves must pass the check, unless nothing is
        // left.
        EXPECT_EQ(is_valid_user_name(c.cleaned), !c.cleaned.empty()) << label << ": cleaning yields a valid name";
    }

    // The comparison is exact: another case, a longer name or an empty one is not reserved.
    for (const wchar_t* reserved : {L"service", L"distributor", L"controller"})
        EXPECT_TRUE(is_reserved_user_name(reserved)) << host_to_utf8(reserved);
    for (const wchar_t* free_name : {L"Service", L"services", L"superadmin", L"controller_", L""})
        EXPECT_FALSE(is_reserved_user_name(free_name)) << host_to_utf8(free_name);

    // The exact name "superadmin" is raised to super administrator whatever level is asked for.
    // Other names keep the level given, even the highest.
    EXPECT_EQ(account_level_to_store(L"superadmin", AUTH_LEVEL_ADMINISTRATOR), AUTH_LEVEL_SUPERADMINISTRATOR);
    EXPECT_EQ(account_level_to_store(L"Superadmin", AUTH_LEVEL_ADMINISTRATOR), AUTH_LEVEL_ADMINISTRATOR);
    EXPECT_EQ(account_level_to_store(L"anna", AUTH_LEVEL_SUPERADMINISTRATOR), AUTH_LEVEL_SUPERADMINISTRATOR);
}

TEST(UserNames, AccountPathMustFitTheRecordName)
{
    char path[RECORD_NAME_SIZE];
    ASSERT_TRUE(account_path("J\xFCrgen", path, sizeof path));
    EXPECT_STREQ(path, "/dorvax/users/J\xFCrgen");
    // The path needs the 14 characters of the prefix, the name and a terminating zero. The 241
    // characters used as the longest name in the login tests thus make 14 + 241 + 1 = 256.
    const size_t room = RECORD_NAME_SIZE - std::strlen("/dorvax/users/") - 1;
    EXPECT_TRUE(account_path(std::string(room, 'n').c_str(), path, sizeof path));
    EXPECT_FALSE(account_path(std::string(room + 1, 'n').c_str(), path, sizeof path));
}

namespace {

// A device that knows anna (level 4, password "gr\xfc\xdf" "e_") and answers
// the other names as the test cases need.
class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The link is opened on the pty before the peer starts to answer on its master end.
        ASSERT_TRUE(pty.open_pair());
        ASSERT_GE(open_link_on(pty), 0);
        peer.reset(new scripted_peer(pty.master, [](const T_COMMAND& r, int) { return answer(r); }));
    }
    void TearDown() override
    {
        peer->stop();
        close_port();
    }

    static std::vector<T_COMMAND> answer(const T_COMMAND& r)
    {
        const std::string name = r.name;
        if (name == "/dorvax/users/anna") {
            // The literal is split because "e" is a hex digit: written in one piece, the escape
            // before it would swallow it.
            if (std::strcmp(r.payload,
                            "gr\xFC\xDF"
                            "e_") == 0)
                return {value_record(CMD_ACK, r.name, 4)};
            return {text_record(CMD_LOGIN, r.name)};
        }
        if (name == "/dorvax/users/texty") return {text_record(CMD_ACK, r.name, "4")};
        // Two records for one request: a text reply that would mean a refusal on its own, then the
        // acknowledgement that must win.
        if (name == "/dorvax/users/late") return {text_record(CMD_LOGIN, r.name), value_record(CMD_ACK, r.name, 0)};
        if (name == "/dorvax/users/other")
            return {value_record(CMD_ACK, "/dorvax/users/x", 4), text_record(CMD_ACK, "y")};
        if (name == "/dorvax/users/" + std::string(241, 'n')) return {value_record(CMD_ACK, r.name, 17)};
        // Link checks are not treated specially and also end here. To the login code this device
        // looks dead after an unanswered login, so it sends no second one.
        return {};   // silent
    }

    login_result login(const std::wstring& name, const std::wstring& typed_password, int* level)
    {
        // account_login empties the string it is given, so it gets a copy and the case tables stay
        // intact. The wipe is checked for every result, failures included.
        std::wstring password = typed_password;
        const login_result result = account_login(name, password, level);
        EXPECT_TRUE(password.empty()) << "the caller's password is wiped";
        return result;
    }

    // The login records the device received (link checks left out).
    std::vector<T_COMMAND> logins()
    {
        std::vector<T_COMMAND> seen;
        for (const T_COMMAND& r : peer->requests())
            if (r.code == CMD_LOGIN) seen.push_back(r);
        return seen;
    }

    // Declared before the peer, so it is destroyed after it and the peer never outlives the pty it
    // uses.
    pty_pair pty;
    std::unique_ptr<scripted_peer> peer;
};

}   // namespace

TEST_F(Login, ResultsAndWhatTheDeviceReceives)
{
    struct {
        std::wstring name;
        std::wstring password;
        login_result result;
        int level;
    } cases[] = {
        {L"anna", L"gr\u00FC\u00DFe\u20AC", LOGIN_OK, 4},
        {L"anna", L"gr\u00FC\u00DFe", LOGIN_REFUSED, -1},
        {L"texty", L"x", LOGIN_REFUSED, -1},     // code 2, but a text: no level
        {L"late", L"x", LOGIN_OK, 0},            // the second record still counts
        {L"other", L"x", LOGIN_NO_ANSWER, -1},   // two records, neither for the account
        {L"mute", L"x", LOGIN_NO_ANSWER, -1},
        {std::wstring(241, L'n'), L"x", LOGIN_OK, 17},   // the longest name that fits
    };
    for (const auto& c : cases) {
        // Starts at -1, a level no case grants, to show that a failed login leaves the caller's
        // variable alone.
        int level = -1;
        EXPECT_EQ(login(c.name, c.password, &level), c.result) << host_to_utf8(c.name);
        EXPECT_EQ(level, c.level) << host_to_utf8(c.name);
    }
    const std::vector<T_COMMAND> seen = logins();
    ASSERT_EQ(seen.size(), sizeof cases / sizeof cases[0]) << "a device that fails the link check is not asked again";
    EXPECT_EQ(seen[0].code, CMD_LOGIN);
    EXPECT_EQ(seen[0].is_text, 1);
    EXPECT_STREQ(seen[0].name, "/dorvax/users/anna");
    EXPECT_STREQ(seen[0].payload,
                 "gr\xFC\xDF"
                 "e_")
        << "device characters, the unknown one replaced";
}

TEST_F(Login, InvalidNamesAreNeverSent)
{
    // The names are refused, not cleaned: "anna " fails although trimming would give a known
    // account. The last one is a single character longer than the path allows.
    for (const std::wstring& name : {std::wstring(L""), std::wstring(L"a/b"), std::wstring(L"a.b"),
                                     std::wstring(L"anna "), std::wstring(242, L'n')}) {
        int level = -1;
        EXPECT_EQ(login(name, L"gr\u00FC\u00DFe_", &level), LOGIN_INVALID_NAME) << host_to_utf8(name);
        EXPECT_EQ(level, -1);
    }
    // Looks at all requests, not just logins: not even a link check may go out for an invalid
    // name.
    EXPECT_TRUE(peer->requests().empty());
}

TEST_F(Login, LongPasswordIsCutToThePayload)
{
    int level = -1;
    // The result does not matter here, as "mute" never answers; the test looks at what arrived.
    // The cut is silent and leaves one byte for the terminating zero.
    login(L"mute", std::wstring(300, L'p'), &level);
    const std::vector<T_COMMAND> seen = logins();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(std::string(seen[0].payload), std::string(RECORD_PAYLOAD_SIZE - 1, 'p'));
}

// A device that answers the link check: a login whose reply was lost is
// asked again, a refusal is not, and a device that never answers the login
// is asked a bounded number of times.
TEST_F(Login, LostReplyIsAskedAgainWhileTheDeviceAnswers)
{
    // reset() builds the new peer before it destroys the old one, so without this stop both would
    // read from the same pty for a moment.
    peer->stop();
    int lossy_logins = 0;
    peer.reset(new scripted_peer(pty.master, [&lossy_logins](const T_COMMAND& r, int) -> std::vector<T_COMMAND> {
        // The echo makes the link check succeed, which the fixture's own device never does. Only
        // then is an unanswered login repeated.
        if (r.code == CMD_LOOPBACK) return {value_record(CMD_LOOPBACK, r.name, r.value)};
        const std::string name = r.name;
        // The counter goes up only for this name: the first login makes it 1 and gets silence, the
        // second makes it 2 and is accepted.
        if (name == "/dorvax/users/lossy" && ++lossy_logins > 1) return {value_record(CMD_ACK, r.name, 4)};
        if (name == "/dorvax/users/anna") return {text_record(CMD_LOGIN, r.name)};
        return {};
    }));

    struct {
        std::wstring name;
        login_result result;
        size_t logins_sent;
    } cases[] = {
        {L"lossy", LOGIN_OK, 2},
        {L"anna", LOGIN_REFUSED, 1},
        {L"mute", LOGIN_NO_ANSWER, FILE_EXCHANGE_TRIES},
    };
    for (const auto& c : cases) {
        // The peer's list grows over all cases, so each one counts from here: after "lossy" it
        // holds 2 logins, after "anna" 3, and the difference for "anna" is 1.
        const size_t before = logins().size();
        int level = -1;
        EXPECT_EQ(login(c.name, L"secret", &level), c.result) << host_to_utf8(c.name);
        EXPECT_EQ(logins().size() - before, c.logins_sent) << host_to_utf8(c.name);
        for (size_t i = before; i < logins().size(); ++i)
            EXPECT_STREQ(logins()[i].payload, "secret") << "every repeat carries the password";
    }
}

// Space, punctuation and an empty password pass; control characters and characters the device
// lacks do not. This check is stricter than account_login, which sends an underscore in place of
// an unknown character.
TEST(Passwords, OnlyDeviceCharactersAreValid)
{
    struct {
        std::wstring password;
        bool valid;
    } cases[] = {
        {L"Adm1n-pass", true},
        {L"gr\u00FC\u00DFe \u00A7\u00B0\u00B4 (x)|{y}[z].,:;#!?%$<>'\"*+`^-&@~=/\\_", true},
        {L"", true},
        {L"\u20ACuro-p\u00E4ss\U0001F600" L"1", false},   // euro sign, emoji
        {L"caf\u00E9", false},
        {L"line\nbreak", false},
        {L"tab\there", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_password(c.password), c.valid) << host_to_utf8(c.password);
}

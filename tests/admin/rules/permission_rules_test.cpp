// The main window's permission rules and the reasons they give: a rule that
// refuses always says why, and says the right thing for the state.
#include <gtest/gtest.h>

#include <string>

#include "permission_rules.h"

namespace {

// Builds window states and asks rule_verdict whether a rule allows them and with what reason. The
// first test compares hand-picked states with exact reason texts. The second sweeps the listed
// rules over levels and flags and checks only that the verdict agrees with its own reason and with
// permission_allows. Both get their states from this helper, so a new input field has to be set
// here to take part in either test.
permission_inputs inputs(int level, bool connected, bool offline, bool bwf)
{
    permission_inputs in;
    in.auth_level = level;
    in.connected = connected;
    in.offline_mode = offline;
    in.bwf_selected = bwf;
    return in;
}

// The sweep covers just the rules in this list; a rule left out is still tested only where the
// case table names it.
const permission_rule kRules[] = {
    PERM_ALWAYS,  PERM_NOT_OFFLINE, PERM_LINK_OR_OFFLINE, PERM_NOT_CONNECTED, PERM_CONNECTED,
    PERM_LEVEL_4, PERM_LEVEL_3,     PERM_LEVEL_2,         PERM_LEVEL_1,       PERM_METADATA,
};

}   // namespace

TEST(PermissionRules, EachRefusalNamesItsReason)
{
    // A lower level number means more rights: level 3 passes PERM_LEVEL_3 and level 4 does not.
    // Level 6 stands for having no link, which is why the level rules answer it with "Not
    // connected" and not with a missing login.
    const permission_inputs no_link = inputs(6, false, false, true);
    const permission_inputs offline = inputs(6, false, true, true);
    const permission_inputs linked = inputs(5, true, false, true);
    const permission_inputs admin = inputs(4, true, false, true);
    const permission_inputs admin_wav = inputs(4, true, false, false);
    const permission_inputs superadmin = inputs(3, true, false, true);
    const permission_inputs service = inputs(2, true, false, true);
    const permission_inputs bwf_offline_admin = inputs(4, false, true, true);   // not a state the window reaches
    struct {
        permission_rule rule;
        permission_inputs in;
        const char* reason;   // "" when allowed
    } cases[] = {
        {PERM_ALWAYS, no_link, ""},
        {PERM_NOT_OFFLINE, no_link, ""},
        {PERM_NOT_OFFLINE, offline, "Not in offline mode"},
        {PERM_LINK_OR_OFFLINE, no_link, "Not connected"},
        {PERM_LINK_OR_OFFLINE, offline, ""},
        {PERM_LINK_OR_OFFLINE, linked, ""},
        {PERM_NOT_CONNECTED, linked, "Only while no device is connected"},
        {PERM_NOT_CONNECTED, offline, ""},
        {PERM_CONNECTED, no_link, "Not connected"},
        {PERM_CONNECTED, offline, "Not connected"},
        {PERM_CONNECTED, linked, ""},
        {PERM_LEVEL_4, no_link, "Not connected"},
        {PERM_LEVEL_4, offline, "Not connected"},
        {PERM_LEVEL_4, linked, "Needs an administrator login"},
        {PERM_LEVEL_4, admin, ""},
        {PERM_LEVEL_3, linked, "Needs a superadministrator login"},
        {PERM_LEVEL_3, admin, "Needs a superadministrator login"},
        {PERM_LEVEL_3, superadmin, ""},
        {PERM_LEVEL_2, superadmin, "Needs a service login"},
        {PERM_LEVEL_2, service, ""},
        {PERM_LEVEL_1, service, "Needs a service login"},
        {PERM_LEVEL_1, inputs(1, true, false, false), ""},
        {PERM_METADATA, no_link, "Not connected"},
        {PERM_METADATA, linked, "Needs an administrator login"},
        {PERM_METADATA, admin_wav, "Only with the BWF record format"},
        {PERM_METADATA, admin, ""},
        {PERM_METADATA, bwf_offline_admin, "Not in offline mode"},
    };
    for (const auto& c : cases) {
        const permission_verdict v = rule_verdict(c.rule, c.in);
        // The expected answer is derived from the expected reason, so a row cannot contradict
        // itself.
        EXPECT_EQ(v.allowed, c.reason[0] == '\0') << "rule " << c.rule << " at level " << c.in.auth_level;
        EXPECT_STREQ(v.reason, c.reason) << "rule " << c.rule << " at level " << c.in.auth_level;
    }
}

// The answer that enables and the reason that explains come from one verdict:
// over every state, allowed means no reason and refused means one.
TEST(PermissionRules, AllowedAndReasonNeverDisagree)
{
    for (permission_rule rule : kRules)
        for (int level = 0; level <= 6; ++level)
            for (int flags = 0; flags < 8; ++flags) {
                // Each bit of flags is one input: 5 is binary 101, so connected and BWF are set
                // and offline mode is not. Any nonzero result of the mask becomes true.
                const permission_inputs in = inputs(level, flags & 1, flags & 2, flags & 4);
                const permission_verdict v = rule_verdict(rule, in);
                // Checked first and fatally, because building a std::string from a null pointer is
                // undefined.
                ASSERT_NE(v.reason, nullptr);
                EXPECT_EQ(v.allowed, std::string(v.reason).empty()) << "rule " << rule << " level " << level;
                EXPECT_EQ(permission_allows(rule, in), v.allowed) << "rule " << rule << " level " << level;
            }
}

// Reading sent presets back from the real simulator and comparing them.
#include <unistd.h>

#include <string>
#include <vector>

#include "file_text.h"
#include "serial-link/comport.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "settings/device_verify.h"
#include "settings/preset_transfer.h"
#include "settings_fixture.h"
#include "simulator_process.h"

namespace {

class verify_test : public settings_test {
protected:
    void SetUp() override
    {
        settings_test::SetUp();
        state = make_temp_dir("ovq-verify-state");
        ASSERT_FALSE(state.empty());
        simulator_options options;
        options.state_dir = state;
        ASSERT_TRUE(sim.start(options));
        ASSERT_GE(open_port_at(sim.port_path()), 0);
        {
            comport_lock lock;
            ASSERT_EQ(establish_link(), 1);
        }
        auth_level = AUTH_LEVEL_SUPERADMINISTRATOR;
    }
    void TearDown() override
    {
        close_port();
        auth_level = AUTH_LEVEL_NO_LINK;
        sim.stop();
        remove_tree(state);
        settings_test::TearDown();
    }

    std::string device_file(int preset, const char* name) const
    {
        return state + "/dorvax/settings/" + std::to_string(preset) + "/" + name;
    }

    // Sends presets first..last and reads them back against what was sent.
    verify_outcome send_and_verify(int first, int last)
    {
        const settings_snapshot sent = take_settings_snapshot();
        for (int p = first; p <= last; ++p) EXPECT_TRUE(preset_to_device(p, false));
        return verify_device_holds(sent, first, last);
    }

    static std::vector<std::string> lines_of(const verify_outcome& outcome)
    {
        std::vector<std::string> lines;
        for (const setting_difference& d : outcome.differences) lines.push_back(difference_line(d));
        return lines;
    }

    simulator_process sim;
    std::string state;
};

}   // namespace

TEST_F(verify_test, a_device_that_took_every_value_has_no_differences)
{
    set_value(rec_mic_level, 2, "30");
    set_value(preset_name, 3, "Gr\xFC\xDF & co");
    const verify_outcome outcome = send_and_verify(2, 3);
    EXPECT_TRUE(outcome.read);
    EXPECT_TRUE(outcome.differences.empty()) << (lines_of(outcome).empty() ? "" : lines_of(outcome).front());
    EXPECT_EQ(read_all(device_file(2, "rec_mic_level")), "30");
}

// A device whose files for preset 2 and 5 are one file (as a damaged file
// system leaves them): the later write replaces the earlier one.
TEST_F(verify_test, a_value_the_device_does_not_hold_is_reported)
{
    ASSERT_EQ(unlink(device_file(5, "rec_mic_level").c_str()), 0);
    ASSERT_EQ(link(device_file(2, "rec_mic_level").c_str(), device_file(5, "rec_mic_level").c_str()), 0);
    set_value(rec_mic_level, 2, "30");
    set_value(rec_mic_level, 5, "40");
    const settings_snapshot before = take_settings_snapshot();
    const verify_outcome outcome = send_and_verify(2, 5);
    EXPECT_TRUE(outcome.read);
    EXPECT_EQ(lines_of(outcome), std::vector<std::string>{"2:rec_mic_level: 30 -> 40"});
    EXPECT_TRUE(compare_settings(before, take_settings_snapshot()).empty()) << "the sent values stay as they were";
}

TEST_F(verify_test, files_the_device_lacks_or_holds_with_a_line_end)
{
    set_value(rec_line_level, 4, "7");
    const settings_snapshot sent = take_settings_snapshot();
    ASSERT_TRUE(preset_to_device(4, false));
    write_all(device_file(4, "rec_line_level"), "7\n");   // the same value as a load takes it
    ASSERT_EQ(unlink(device_file(4, "rec_mic_level").c_str()), 0);
    const verify_outcome outcome = verify_device_holds(sent, 4, 4);
    EXPECT_TRUE(outcome.read);
    EXPECT_EQ(lines_of(outcome), std::vector<std::string>{"4:rec_mic_level: 25 -> -missing-"});
}

TEST_F(verify_test, a_device_that_goes_away_ends_the_read_back)
{
    const settings_snapshot sent = take_settings_snapshot();
    sim.kill_hard();
    const verify_outcome outcome = verify_device_holds(sent, 1, 9);
    EXPECT_FALSE(outcome.read);
}

// A reply lost on a line that still works is asked again, so it does not
// show as a value the device lacks.
TEST_F(verify_test, lost_replies_of_the_read_back_are_asked_again)
{
    close_port();
    sim.stop();
    simulator_options options;
    options.state_dir = state;
    options.faults = "drop=0.03";
    options.seed = 3;
    ASSERT_TRUE(sim.start(options));
    ASSERT_GE(open_port_at(sim.port_path()), 0);
    bool linked = false;
    for (int attempt = 0; attempt < 5 && !linked; ++attempt) {
        comport_lock lock;
        linked = establish_link() == 1;
    }
    ASSERT_TRUE(linked);
    auth_level = AUTH_LEVEL_SUPERADMINISTRATOR;
    set_value(rec_mic_level, 3, "30");
    const verify_outcome outcome = send_and_verify(3, 3);
    EXPECT_TRUE(outcome.read);
    EXPECT_EQ(lines_of(outcome), std::vector<std::string>{});
}

// An administrator's send puts the permission-denied message in place of the
// values it may not write: the read-back shows them apart, with the level
// they need, and the values it wrote as they are.
TEST_F(verify_test, values_the_account_may_not_write_are_marked_with_the_level_they_need)
{
    auth_level = AUTH_LEVEL_ADMINISTRATOR;
    set_value(rec_mic_level, 2, "30");
    const std::string held_mic_label = read_all(device_file(2, "mic_label"));
    set_value(mic_label, 2, (held_mic_label == "Lab" ? "Other" : "Lab"));
    set_value(he_th, 2, "7");
    write_all(device_file(2, "he_th"), "5");
    write_all(device_file(2, "rec_mic_level"), "20");   // written by the send: not held only if lost
    const verify_outcome outcome = send_and_verify(2, 2);
    ASSERT_TRUE(outcome.read);
    ASSERT_EQ(outcome.differences.size(), 2u) << (lines_of(outcome).empty() ? "" : lines_of(outcome).front());
    EXPECT_EQ(outcome.differences[0].needs_level, 3);
    EXPECT_EQ(outcome.differences[1].needs_level, 2);
    EXPECT_EQ(lines_of(outcome)[1], "2:he_th: 7 -> 5");
    EXPECT_EQ(not_written_note(outcome.differences[1]), "not written: needs level 2");
    EXPECT_EQ(read_all(device_file(2, "rec_mic_level")), "30") << "the level admits this one";
    EXPECT_EQ(level_needed_to_write(rec_mic_level, AUTH_LEVEL_ADMINISTRATOR), -1);
    EXPECT_EQ(level_needed_to_write(he_th, AUTH_LEVEL_SUPERADMINISTRATOR), 2);
    EXPECT_EQ(level_needed_to_write(he_th, 2), -1);
}

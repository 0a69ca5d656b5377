// The single-setting write against the real simulator: what reaches the
// device file, what the device receives in place of a write the level does
// not admit, and a device that does not answer.
#include <string>

#include "file_text.h"
#include "serial-link/comport.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "settings/setting_write.h"
#include "settings_fixture.h"
#include "simulator_process.h"

namespace {

// Runs single-setting writes through a serial link to a simulator and checks each one from both
// ends: the result returned to the caller, and the file and trace the simulator leaves in a
// temporary state folder. A test calls start() itself, because the faults differ, and then sets
// the global account level and the setting's write level before it writes. Teardown closes the
// port and stops the simulator before it removes the folder they worked on.
class setting_write_test : public settings_test {
protected:
    void TearDown() override
    {
        close_port();
        auth_level = AUTH_LEVEL_NO_LINK;
        sim.stop();
        if (!state.empty()) remove_tree(state);
        settings_test::TearDown();
    }

    void start(const std::string& faults = "")
    {
        state = make_temp_dir("ovq-write-state");
        ASSERT_FALSE(state.empty());
        simulator_options options;
        options.state_dir = state;
        options.faults = faults;
        options.trace_file = state + "/trace.txt";
        ASSERT_TRUE(sim.start(options));
        ASSERT_GE(open_port_at(sim.port_path()), 0);
        // With faults the handshake is skipped, as a silent device could not complete it; such a
        // test has to set auth_level itself. The lock is released at the end of this block.
        if (faults.empty()) {
            comport_lock lock;
            ASSERT_EQ(establish_link(), 1);
        }
    }

    std::string device_file(int preset, const char* name) const
    {
        return state + "/dorvax/settings/" + std::to_string(preset) + "/" + name;
    }
    std::string trace() const { return read_all(state + "/trace.txt"); }

    simulator_process sim;
    std::string state;
};

}   // namespace

// A lower number is a higher right: level 5 may write a setting of write level 5 but not one of 4.
// A refused write leaves the file at its earlier value, 25 for rec_mic_level, and the device
// receives a code 6 message instead of the code 0 write. The tab in "Take\t1" is already an
// underscore in the received record, so it is replaced before sending.
TEST_F(setting_write_test, writes_what_the_level_admits_and_reports_the_rest)
{
    start();
    struct {
        int setting;
        int preset;
        int write_level;
        int level;
        const char* value;
        setting_write_result result;
        const char* on_device;   // the file afterwards
        const char* record;      // what the trace shows the device received
    } cases[] = {
        {rec_mic_level, 3, 5, 5, "31", SETTING_WRITTEN, "31",
         "in code=0 name=\"/dorvax/settings/3/rec_mic_level\" text=\"31\""},
        {rec_filename_prefix, 2, 5, 5, "Take\t1", SETTING_WRITTEN, "Take_1",
         "in code=0 name=\"/dorvax/settings/2/rec_filename_prefix\" text=\"Take_1\""},
        {rec_mic_level, 4, 4, 5, "44", SETTING_DENIED, "25",
         "in code=6 name=\"/dorvax/settings/4/rec_mic_level\" "
         "text=\"permission denied writing setting rec_mic_level 4, 5\\n\""},
        {rec_meta_cc, 0, 4, 5, "DE", SETTING_DENIED, "CC",
         "in code=6 name=\"/dorvax/settings/0/rec_meta_cc\" "
         "text=\"permission denied writing setting rec_meta_cc 4, 5\\n\""},
        {mic_label, 1, 3, 3, "Studio", SETTING_WRITTEN, "Studio",
         "in code=0 name=\"/dorvax/settings/1/mic_label\" text=\"Studio\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(setting_name(c.setting)) + " " + c.value);
        settings_mapping[c.setting].write_level = c.write_level;
        auth_level = c.level;
        set_value(c.setting, c.preset, c.value);
        EXPECT_EQ(setting_to_device(c.setting, c.preset), c.result);
        std::string file = read_all(device_file(c.preset, setting_name(c.setting)));
        while (!file.empty() && file.back() == '\n') file.pop_back();
        EXPECT_EQ(file, c.on_device);
        // The trace grows over all cases, so each record has to be unique among them; a count of 1
        // also rules out a repeated send.
        EXPECT_EQ(count_occurrences(trace(), c.record), 1);
    }
    // The device keeps the refusals in its message log.
    const std::string messages = read_all(state + "/tmp/messages");
    // The pair "4, 5" is the write level and the account's level, not the preset: the rec_meta_cc
    // case uses preset 0 and logs the same pair.
    EXPECT_EQ(count_occurrences(messages, "permission denied writing setting rec_mic_level 4, 5"), 1);
    EXPECT_EQ(count_occurrences(messages, "permission denied writing setting rec_meta_cc 4, 5"), 1);
}

TEST_F(setting_write_test, a_device_that_does_not_answer)
{
    start("silent");
    auth_level = AUTH_LEVEL_LINKED;
    settings_mapping[rec_line_level].write_level = 5;
    EXPECT_EQ(setting_to_device(rec_line_level, 1), SETTING_UNANSWERED);
    // Changing the write level from 5 to 4 must not change the result: without an answer it is
    // SETTING_UNANSWERED, not SETTING_DENIED.
    settings_mapping[rec_line_level].write_level = 4;
    EXPECT_EQ(setting_to_device(rec_line_level, 1), SETTING_UNANSWERED);
}

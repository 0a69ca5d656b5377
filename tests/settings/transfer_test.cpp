// Preset transfers and the active preset against the real simulator.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "file_text.h"
#include "serial-link/comport.h"
#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "settings/preset_transfer.h"
#include "settings_fixture.h"
#include "simulator_process.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Keeps what a transfer reports, so that a test can check it afterwards. A normal transfer leaves
// {true, false} in calls: busy went on once and off once.
struct recording_observer : transfer_observer {
    void busy(bool on) override { calls.push_back(on); }
    void transfer_failed() override { ++failures; }
    bool connected() override { return link_up; }
    std::vector<bool> calls;
    int failures = 0;
    // What connected() answers; a test clears it to play a lost connection while the simulator is
    // still running.
    bool link_up = true;
};

class transfer_test : public settings_test {
protected:
    // Also runs after a failed ASSERT, so it copes with a test left halfway. A frozen simulator is
    // resumed before it is stopped, and its state directory is removed after that, when the
    // process no longer uses it.
    void TearDown() override
    {
        close_port();
        auth_level = AUTH_LEVEL_NO_LINK;
        if (stopped) kill(sim.pid(), SIGCONT);
        sim.stop();
        if (!state.empty()) remove_tree(state);
        settings_test::TearDown();
    }

    // Starts the simulator on a fresh state; handshake unless the device is silent.
    void start(const std::string& faults = "", bool handshake = true)
    {
        // The path is kept in a member because device_file() and trace() build on it and TearDown
        // removes it. A failed ASSERT in this helper returns from start() only, not from the test
        // that called it.
        state = make_temp_dir("ovq-transfer-state");
        ASSERT_FALSE(state.empty());
        simulator_options options;
        options.state_dir = state;
        options.faults = faults;
        options.trace_file = state + "/trace.txt";
        // A fixed seed makes random faults repeatable, which the test with lost replies counts on.
        options.seed = 7;
        ASSERT_TRUE(sim.start(options));
        ASSERT_GE(open_port_at(sim.port_path()), 0);
        if (handshake) {
            // The lock is held for the handshake and released at the end of this block, before the
            // test begins its own transfers.
            comport_lock lock;
            ASSERT_EQ(establish_link(), 1);
        }
    }

    std::string device_file(int preset, const char* name) const
    {
        return state + "/dorvax/settings/" + std::to_string(preset) + "/" + name;
    }
    std::string device_value(int preset, const char* name) const
    {
        // Line ends are dropped so that a file can be compared with the plain value; blanks at the
        // end stay and would show as a difference.
        std::string v = read_all(device_file(preset, name));
        while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
        return v;
    }
    std::string current_preset_file() const { return state + "/dorvax/settings/current_preset"; }
    std::string trace() const { return read_all(state + "/trace.txt"); }

    simulator_process sim;
    std::string state;
    // True between SIGSTOP and SIGCONT, so that TearDown knows whether the simulator has to be
    // resumed.
    bool stopped = false;
    recording_observer observer;
};

}   // namespace

TEST_F(transfer_test, read_all_validates_and_reports)
{
    start();
    // The files are changed once the link is up. Each line prepares one case: a missing value, one
    // out of range, bytes above 127 in free text, a value ending in a carriage return, and a
    // setting stored for all presets whose files disagree.
    ASSERT_EQ(unlink(device_file(3, "rec_mic_level").c_str()), 0);
    write_all(device_file(2, "rec_mic_level"), "75\n");
    write_all(device_file(5, "rec_meta_cc"), "Gr\xFC\xDF\n");
    write_all(device_file(6, "rec_mic_level"), "40\r\n");
    for (int p = 0; p < NUM_PRESETS; ++p) write_all(device_file(p, "rtc_autosync"), p == 9 ? "0" : "1");
    write_all(current_preset_file(), "7\n");

    // Returns the active preset found on the device, the 7 written just above.
    EXPECT_EQ(read_all_presets(observer), 7);
    EXPECT_EQ(observer.calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(presenter.reports, 1);
    EXPECT_EQ(presenter.last_action, L"loading from device");
    // The two bad values are listed in the order of the presets, and each is replaced by the
    // default "25". The values of presets 5 and 6 are accepted and leave no line.
    EXPECT_EQ(wxStrErrList,
              L"    parameter: \"rec_mic_level\" preset: #2 invalid_value: \"75\" new value: \"25\"\n"
              L"    parameter: \"rec_mic_level\" preset: #3 -missing- new value: \"25\"\n");
    EXPECT_EQ(value(rec_mic_level, 6), "40");
    EXPECT_EQ(value(rec_meta_cc, 5), "Gr\xFC\xDF");
    for (int p = 0; p < NUM_PRESETS; ++p) EXPECT_EQ(value(rtc_autosync, p), "0") << "preset 9 is read last";
    // A missing file is still an answer from the device, so it must not be taken for a dead link.
    EXPECT_FALSE(device_read_found_link_dead());
}

TEST_F(transfer_test, read_single_preset_touches_only_it)
{
    start();
    for (int p = 0; p < NUM_PRESETS; ++p) write_all(device_file(p, "rec_mic_level"), std::to_string(30 + p));
    // Differs from the device's 35 in preset 5, so that a read going beyond preset 4 would show.
    set_value(rec_mic_level, 5, "1");
    // The result is the active preset, not the one that was read.
    EXPECT_EQ(read_single_preset(4, observer), 1) << "factory active preset";
    EXPECT_EQ(observer.calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(value(rec_mic_level, 4), "34");
    EXPECT_EQ(value(rec_mic_level, 5), "1");
    EXPECT_EQ(presenter.reports, 0);
}

TEST_F(transfer_test, active_preset)
{
    start();
    // White space at the end is accepted. A number outside 0 to 9, a text that is no number and an
    // empty file fall back to preset 1, as does the missing file tested below.
    struct {
        const char* content;
        int expected;
    } cases[] = {
        {"7\n", 7}, {"0", 0}, {"9 \r\n", 9}, {"12", 1}, {"-1", 1}, {"x", 1}, {"", 1},
    };
    for (const auto& c : cases) {
        write_all(current_preset_file(), c.content);
        EXPECT_EQ(get_active_preset(), c.expected) << c.content;
    }
    unlink(current_preset_file().c_str());
    EXPECT_EQ(get_active_preset(), 1);

    EXPECT_TRUE(set_active_preset(4));
    EXPECT_EQ(get_active_preset(), 4);
}

// Does not use start(), as the hardware type is an option given when the simulator starts; each
// round therefore runs a new process and closes the port before stopping it.
TEST_F(transfer_test, hardware_type)
{
    for (const char* hw : {"1", "0"}) {
        simulator_options options;
        options.hw_type = hw;
        ASSERT_TRUE(sim.start(options));
        ASSERT_GE(open_port_at(sim.port_path()), 0);
        EXPECT_EQ(get_hw_type(), hw[0] == '1' ? HW_TYPE_ONE : HW_TYPE_STANDARD) << hw;
        close_port();
        sim.stop();
    }
}

TEST_F(transfer_test, send_all_by_level)
{
    struct {
        int level;
        // The first preset the level may write: an administrator's send leaves out preset 0, a
        // superadministrator's includes it.
        int first_written;
    } levels[] = {{4, 1}, {3, 0}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.level);
        // A new device per level, so that values written in the first round cannot make the second
        // one pass. The end of the loop therefore does the cleaning up that TearDown does
        // elsewhere.
        start();
        for (int p = 0; p < NUM_PRESETS; ++p) {
            set_value(rec_mic_level, p, std::to_string(10 + p).c_str());
            set_value(he_th, p, "100");
        }
        set_value(mic_label, 0, "Stud\xFC\t");   // cleaned on the way out
        auth_level = level.level;
        recording_observer obs;
        // Settings refused by the device do not make the send fail; the result stays true although
        // he_th is turned down in each preset sent.
        ASSERT_TRUE(send_all_presets(6, obs));
        EXPECT_EQ(obs.calls, (std::vector<bool>{true, false}));
        EXPECT_EQ(obs.failures, 0);

        for (int p = 0; p < NUM_PRESETS; ++p) {
            // The values sent are 10 to 19, none of them the default, so "25" in preset 0 at level
            // 4 proves that nothing was written there.
            EXPECT_EQ(device_value(p, "rec_mic_level"), p >= level.first_written ? std::to_string(10 + p) : "25") << p;
            EXPECT_EQ(device_value(p, "he_th"), "25716") << "level 2 only";
        }
        // The tab became an underscore while the byte FC went through. Level 4 does not meet write
        // level 3, so there the factory name remains.
        EXPECT_EQ(device_value(5, "mic_label"), level.level <= 3 ? "Stud\xFC_" : "Station_ID");
        const std::string t = trace();
        const int presets_sent = NUM_PRESETS - level.first_written;
        // The refusals are counted in the device's own trace: 9 presets at level 4, 10 at level 3.
        // The writes were really sent and were turned down on the other side.
        EXPECT_EQ(count_occurrences(t, "permission denied writing setting he_th"), presets_sent);
        EXPECT_EQ(count_occurrences(t, "permission denied writing setting mic_label"),
                  level.level <= 3 ? 0 : presets_sent);
        EXPECT_EQ(get_active_preset(), 6);

        close_port();
        sim.stop();
        remove_tree(state);
        // An empty path tells TearDown that there is no directory left to remove.
        state.clear();
    }
}

TEST_F(transfer_test, single_send_and_the_default_preset)
{
    start();
    auth_level = 4;
    set_value(rtc_autosync, 5, "0");
    set_value(preset_name, 5, "Interview");
    // Sends preset 5 and then makes preset 3 active.
    ASSERT_TRUE(send_single_preset(5, 3, observer));
    for (int p = 0; p < NUM_PRESETS; ++p) {
        // rtc_autosync is stored for all presets, so sending one preset has to bring it into all
        // ten, while preset_name changes in preset 5 alone.
        EXPECT_EQ(device_value(p, "rtc_autosync"), "0") << p;
        EXPECT_EQ(device_value(p, "preset_name"), p == 5 ? "Interview" : "Factory_settings") << p;
    }
    EXPECT_EQ(get_active_preset(), 3);

    // An administrator's single send of DEFAULT sends nothing but still sets the active preset.
    set_value(rec_mic_level, 0, "11");
    recording_observer obs;
    EXPECT_TRUE(send_single_preset(0, 8, obs));
    // Not even busy was reported, since there was nothing to send.
    EXPECT_TRUE(obs.calls.empty());
    EXPECT_EQ(device_value(0, "rec_mic_level"), "25");
    EXPECT_EQ(get_active_preset(), 8);
    obs.link_up = false;
    send_single_preset(0, 2, obs);
    EXPECT_EQ(get_active_preset(), 8) << "not connected: the active preset stays";
}

TEST_F(transfer_test, send_stops_at_the_first_failure)
{
    // The device goes away after 150 records, while the send is still in its early presets and far
    // from the value placed in preset 9.
    start("die-after=150");
    auth_level = 4;
    set_value(rec_mic_level, 9, "12");
    const auto begin = clock_type::now();
    EXPECT_FALSE(send_all_presets(6, observer));
    // A send that went on and waited for a reply to each remaining write would exceed this limit.
    EXPECT_LT(clock_type::now() - begin, std::chrono::seconds(10));
    EXPECT_EQ(observer.failures, 1);
    EXPECT_EQ(observer.calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(device_value(9, "rec_mic_level"), "25") << "later presets are not sent";
    // The factory value is preset 1; the 6 asked for must not arrive after a failed send.
    EXPECT_EQ(read_all(current_preset_file()).substr(0, 1), "1") << "the active preset is not set";
}

// A device that stops answering: the rest of the load is filled without
// asking, soon after the device's last answer.
TEST_F(transfer_test, dead_device_read)
{
    // Three ways to lose the device: it does not answer from the start, it goes away in the
    // middle, or its process is frozen while the port stays open. The silent one is started
    // without the handshake, which start() would otherwise expect to succeed.
    struct scenario {
        const char* label;
        const char* faults;
        bool handshake;
        bool freeze_after_preset0;
    } scenarios[] = {
        {"silent device", "silent", false, false},
        {"cable pulled mid-read", "die-after=300", true, false},
        {"device frozen mid-read", "", true, true},
    };
    for (const scenario& s : scenarios) {
        SCOPED_TRACE(s.label);
        start(s.faults, s.handshake);
        write_setting_init("loading from device");
        // Preset 0 is read outside the loop, so that the third scenario can freeze the device
        // exactly between two presets.
        preset_from_device(0);
        auto last_answer = clock_type::now();
        if (s.freeze_after_preset0) {
            // SIGSTOP leaves the process and its port in place but keeps it from answering, so the
            // read has to notice the silence itself.
            ASSERT_EQ(kill(sim.pid(), SIGSTOP), 0);
            stopped = true;
            last_answer = clock_type::now();
        }
        for (int p = 1; p < NUM_PRESETS; ++p) preset_from_device(p);
        write_setting_done();
        const auto elapsed = clock_type::now() - last_answer;

        EXPECT_TRUE(device_read_found_link_dead());
        int missing_lines = 0;
        // Each search starts one character after the last match, which counts the matches one by
        // one and ends at npos.
        for (size_t at = wxStrErrList.find(L"-missing-"); at != std::wstring::npos;
             at = wxStrErrList.find(L"-missing-", at + 1))
            ++missing_lines;
        if (s.freeze_after_preset0 || !s.handshake) {
            // All ten presets hold 860 values. A silent device misses them all; a device frozen
            // after preset 0 delivered 86 and misses 774.
            EXPECT_EQ(missing_lines, s.handshake ? 860 - 86 : 860);
        } else {
            // At most 300 records were answered and the handshake used some of them, so more than
            // 560 values are missing, but not all 860.
            EXPECT_GT(missing_lines, 860 - 300);
            EXPECT_LT(missing_lines, 860);
        }
        // The report holds nothing but the missing values; a line of another kind would make the
        // two counts differ.
        EXPECT_EQ(report_lines(wxStrErrList), missing_lines);
        EXPECT_EQ(static_cast<int>(device_read_unanswered().size()), missing_lines)
            << "every value that did not come is listed";
        for (int p = 1; p < NUM_PRESETS; ++p) EXPECT_EQ(value(rec_mic_level, p), "25");
        // Hundreds of values remain after the device is lost. Waiting for a timeout on each would
        // go far beyond five seconds, so this shows that they are filled in without asking.
        EXPECT_LT(elapsed, std::chrono::seconds(5));

        if (stopped) {
            kill(sim.pid(), SIGCONT);
            stopped = false;
        }
        close_port();
        sim.stop();
        remove_tree(state);
        state.clear();
    }
}

// A reply lost on a device that still answers is asked for again: the
// read delivers every value, the send every write.
TEST_F(transfer_test, occasional_lost_replies_are_asked_again)
{
    start("drop=0.03");
    // Device values that differ from the defaults, so that every read shows.
    for (int s = 0; s < NUM_SETTINGS; ++s)
        if (settings_mapping[s].type == SETTING_TYPE_TEXT)
            write_all(device_file(4, setting_name(s)), std::string("dev_") + setting_name(s));
    write_setting_init("loading from device");
    // Calls the read of one preset directly, between the init and done calls, so that the error
    // list holds this read alone.
    preset_from_device(4);
    write_setting_done();
    // Without a dropped reply the rest would pass without having tested the repeats.
    EXPECT_GE(count_occurrences(trace(), "[dropped]"), 1) << "the seed drops at least one reply";
    EXPECT_FALSE(device_read_found_link_dead());
    EXPECT_EQ(wxStrErrList, L"");
    EXPECT_TRUE(device_read_unanswered().empty());
    // Text settings are used because they accept a made-up value such as "dev_mic_label"; a number
    // or a choice would be replaced by the validation.
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        if (settings_mapping[s].type != SETTING_TYPE_TEXT) continue;
        EXPECT_EQ(value(s, 4), std::string("dev_") + setting_name(s));
    }

    // The trace goes on growing, so the drops during the send are counted from here.
    const int before = count_occurrences(trace(), "[dropped]");
    // Level 3 is needed for text settings such as mic_label, which an administrator may not write.
    auth_level = AUTH_LEVEL_SUPERADMINISTRATOR;
    for (int s = 0; s < NUM_SETTINGS; ++s)
        if (settings_mapping[s].type == SETTING_TYPE_TEXT)
            set_value(s, 6, (std::string("pc_") + setting_name(s)).c_str());
    send_progress progress;
    EXPECT_TRUE(preset_to_device(6, false, &observer, &progress));
    EXPECT_GE(count_occurrences(trace(), "[dropped]"), before + 1) << "the seed drops at least one acknowledgement";
    EXPECT_EQ(observer.failures, 0);
    // -1 stands for no failed preset.
    EXPECT_EQ(progress.failed_preset, -1);
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        if (settings_mapping[s].type != SETTING_TYPE_TEXT) continue;
        EXPECT_EQ(device_value(6, setting_name(s)), std::string("pc_") + setting_name(s));
    }
}

// The repeats never outlast a gone device: a read or a send whose device is
// gone ends as it did before, after one full wait and the link check, and
// says how far it got.
TEST_F(transfer_test, repeats_stop_at_a_gone_device)
{
    start("die-after=100");
    auth_level = AUTH_LEVEL_SUPERADMINISTRATOR;
    send_progress progress;
    EXPECT_FALSE(send_all_presets(-1, observer, &progress));
    EXPECT_EQ(progress.first_preset, 0);
    EXPECT_EQ(progress.failed_preset, 1) << "two handshake records and 86 writes of preset 0 went through";
    // 100 records less 2 for the handshake and 86 for preset 0 leave 12. Settings 0 to 11 of
    // preset 1 went through, so the write of setting 12 is the one that failed.
    EXPECT_EQ(progress.failed_setting, 100 - 2 - NUM_SETTINGS);
    EXPECT_TRUE(progress.link_dead);
    // Twelve answered writes and the unanswered one make 13 in the trace; a repeat would add a
    // fourteenth.
    EXPECT_EQ(count_occurrences(trace(), "in code=0 name=\"/dorvax/settings/1/"), 100 - 2 - NUM_SETTINGS + 1)
        << "the write that found the device gone is not repeated";
}

namespace {

// Stops the command at the exchange numbered stop_at (never when negative)
// and records what it was told.
struct stopping_observer : transfer_observer {
    explicit stopping_observer(int at) : stop_at(at) {}
    void progress(const transfer_position& at) override
    {
        // done counts the exchanges already finished, so it must equal the number of steps heard
        // so far: 0 for the first, then one more each time.
        if (at.done != static_cast<int>(steps.size())) order_kept = false;
        steps.push_back(at);
    }
    // Exchange stop_at is announced through progress() and the stop asked for before it is carried
    // out. With stop_at 7, eight steps are recorded and seven exchanges reach the device.
    bool stop_requested() override { return stop_at >= 0 && static_cast<int>(steps.size()) > stop_at; }
    int stop_at;
    std::vector<transfer_position> steps;
    bool order_kept = true;
};

}   // namespace

// The observer hears of every exchange, in order, with the preset it
// belongs to; a stop ends the command there. A stopped read puts the
// current settings back and presents no report; a stopped send says
// what it wrote.
TEST_F(transfer_test, observer_follows_and_stops_each_command)
{
    start();
    auth_level = 3;
    {
        SCOPED_TRACE("complete read");
        stopping_observer o(-1);
        read_progress outcome;
        read_all_presets(o, &outcome);
        EXPECT_TRUE(outcome.complete());
        EXPECT_EQ(outcome.presets_read, NUM_PRESETS);
        ASSERT_EQ(o.steps.size(), static_cast<size_t>(NUM_PRESETS * NUM_SETTINGS));
        EXPECT_TRUE(o.order_kept);
        EXPECT_EQ(o.steps.back().total, NUM_PRESETS * NUM_SETTINGS);
        // Steps are counted over the whole command: 0 to 85 belong to preset 0, so step 86 is the
        // first of preset 1.
        EXPECT_EQ(o.steps[NUM_SETTINGS].preset, 1);
        EXPECT_EQ(o.steps.back().preset, 9);
    }
    {
        SCOPED_TRACE("read stopped in preset 4");
        write_all(device_file(2, "preset_name"), "From_device\n");
        // Preset 2 is read completely before the stop. Its two different names show whether the
        // value from the device was discarded again.
        set_value(preset_name, 2, "Window_value");
        // Empties the trace, so that the counts below cover this read and not the complete one
        // before it.
        ASSERT_EQ(truncate((state + "/trace.txt").c_str(), 0), 0);
        // 4 * 86 + 7 is 351: presets 0 to 3 are complete and preset 4 has got as far as its
        // settings 0 to 6.
        stopping_observer o(4 * NUM_SETTINGS + 7);
        read_progress outcome;
        EXPECT_EQ(read_all_presets(o, &outcome), 1);
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_FALSE(outcome.link_dead);
        EXPECT_EQ(outcome.presets_read, 4);
        EXPECT_EQ(value(preset_name, 2), "Window_value") << "nothing read was kept";
        EXPECT_EQ(count_occurrences(trace(), "in code=1 name=\"/dorvax/settings/4/"), 7);
        EXPECT_EQ(count_occurrences(trace(), "in code=1 name=\"/dorvax/settings/5/"), 0);
        // Preset 4 was read in part but is listed as not read, since nothing of it is kept.
        EXPECT_EQ(read_stopped_text(outcome),
                  "Loading from the device was cancelled. The window keeps the values it had; nothing read was taken "
                  "into it.\nRead from the device: DEFAULT, PRESET 1, PRESET 2, PRESET 3.\nNot read: PRESET 4, "
                  "PRESET 5, PRESET 6, PRESET 7, PRESET 8, PRESET 9.");
    }
    {
        SCOPED_TRACE("send stopped in preset 2");
        set_value(preset_name, 3, "Not_sent_3");
        ASSERT_EQ(truncate((state + "/trace.txt").c_str(), 0), 0);
        // 2 * 86 + 5 is 177. At level 3 the send begins with preset 0, so the stop falls on
        // setting 5 of preset 2, with settings 0 to 4 written.
        stopping_observer o(2 * NUM_SETTINGS + 5);
        send_progress progress;
        EXPECT_FALSE(send_all_presets(4, o, &progress));
        EXPECT_EQ(observer.failures, 0) << "a stop is no failure";
        EXPECT_TRUE(progress.cancelled);
        EXPECT_EQ(progress.first_preset, 0);
        EXPECT_EQ(progress.failed_preset, 2);
        EXPECT_EQ(progress.failed_setting, 5);
        const std::string t = trace();
        // The five writes are spread over two record codes, so both are counted and added.
        EXPECT_EQ(count_occurrences(t, "in code=0 name=\"/dorvax/settings/2/") +
                      count_occurrences(t, "in code=6 name=\"/dorvax/settings/2/"),
                  5);
        EXPECT_EQ(count_occurrences(t, "name=\"/dorvax/settings/3/"), 0);
        EXPECT_NE(device_value(3, "preset_name"), "Not_sent_3");
        EXPECT_EQ(trace().find("SETPRESET"), std::string::npos) << "the active preset stays";
    }
}

// What a stopped send says, for the ways it can stop.
TEST(send_progress_report, says_what_was_written_in_part_and_not)
{
    auto make = [](int first, int failed, int setting, bool cancelled) {
        send_progress p;
        p.first_preset = first;
        p.failed_preset = failed;
        p.failed_setting = setting;
        p.cancelled = cancelled;
        return p;
    };
    // failed_setting is the first setting not written, so the text says "before" it; here that is
    // setting 2, preset_name.
    const std::string third = std::string("Preset written in part: 3 (settings before ") + setting_name(2) + ")";
    const struct {
        const char* name;
        send_progress progress;
        // The last preset the command was to send: 9 for a full send, 5 for the single one. It
        // limits the list of presets not written.
        int last;
        std::vector<std::string> lines;
    } cases[] = {
        {"all sent", make(1, -1, -1, false), 9, {}},
        {"failed in the middle", make(1, 3, 2, false), 9,
         {"Presets written completely: 1 2", third, "Presets not written: 4 5 6 7 8 9"}},
        {"failed in the first", make(0, 0, 0, false), 9,
         {std::string("Preset written in part: 0 (settings before ") + setting_name(0) + ")",
          "Presets not written: 1 2 3 4 5 6 7 8 9"}},
        {"failed in the last", make(1, 9, 2, false), 9,
         {"Presets written completely: 1 2 3 4 5 6 7 8",
          std::string("Preset written in part: 9 (settings before ") + setting_name(2) + ")"}},
        {"cancelled between presets", make(1, 3, 0, true), 9,
         {"Presets written completely: 1 2", "Presets not written: 3 4 5 6 7 8 9"}},
        {"single preset cancelled before its first write", make(5, 5, 0, true), 5, {"Presets not written: 5"}},
    };
    // A group without presets gets no line. With failed_setting 0, a cancelled preset counts as
    // not written, because its first write was not begun, while a failed one is listed as written
    // in part.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send_progress_lines(c.progress, c.last), c.lines);
    }
}

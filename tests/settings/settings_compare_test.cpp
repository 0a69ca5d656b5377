// Comparing settings sets: snapshots, files and the difference lines.
#include <string>
#include <vector>

#include "file_text.h"
#include "settings/settings_compare.h"
#include "settings/settings_file.h"
#include "settings_fixture.h"
#include "simulator_process.h"

namespace {

// Compares two snapshots of the settings and checks the resulting lines of the form "preset:name:
// old -> new". Snapshots come either from the current values or from a settings file, and both
// kinds go through compare_settings. Each test starts from the default values, so the expected
// lines show only what the test itself changed, and saved files live in a temporary folder per
// test.
class compare_test : public settings_test {
protected:
    void SetUp() override
    {
        settings_test::SetUp();
        dir = make_temp_dir("ovq-compare");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        remove_tree(dir);
        settings_test::TearDown();
    }
    std::string dir;
};

// Turns differences into text in the order they were found, so one comparison checks order,
// wording and number together.
std::vector<std::string> lines_of(const std::vector<setting_difference>& differences)
{
    std::vector<std::string> lines;
    for (const setting_difference& d : differences) lines.push_back(difference_line(d));
    return lines;
}

}   // namespace

TEST_F(compare_test, equal_sets_have_no_differences)
{
    const settings_snapshot a = take_settings_snapshot();
    // The enabled mark is not a value.
    enable_setting(rec_mic_level, 2, 0);
    const settings_snapshot b = take_settings_snapshot();
    EXPECT_TRUE(compare_settings(a, b).empty());
}

TEST_F(compare_test, every_differing_value_in_preset_and_table_order)
{
    const settings_snapshot a = take_settings_snapshot();
    // Set in an order unlike the expected one, so the result cannot simply follow the order of the
    // changes.
    set_value(rec_mic_level, 2, "30");
    set_value(preset_name, 7, "Gr\xFC\xDF");
    set_value(preset_name, 1, "factory_settings");   // case counts
    set_value(rec_meta_cc, 1, "");
    settings_snapshot b = take_settings_snapshot();
    // Marked by hand in the snapshot, indexed by setting and then preset. The value itself is
    // still 0, yet the line must say -missing-.
    b.missing[rec_line_level][9] = true;

    // Presets come first, then the order of the settings table within a preset, so both lines of
    // preset 1 lead. An empty value leaves nothing after the arrow, and the Latin-1 name comes out
    // as UTF-8.
    const std::vector<std::string> expected = {
        "1:preset_name: Factory_settings -> factory_settings",
        "1:rec_meta_cc: CC -> ",
        "2:rec_mic_level: 25 -> 30",
        "7:preset_name: Factory_settings -> Gr\xC3\xBC\xC3\x9F",
        "9:rec_line_level: 0 -> -missing-",
    };
    EXPECT_EQ(lines_of(compare_settings(a, b)), expected);
    // The two numbers are the first and last preset to compare, both included.
    EXPECT_EQ(lines_of(compare_settings(a, b, 2, 2)), std::vector<std::string>{"2:rec_mic_level: 25 -> 30"});

    // With the sides swapped the missing value is on side a, and passing false to difference_value
    // asks for that side.
    const std::vector<setting_difference> reversed = compare_settings(b, a, 9, 9);
    ASSERT_EQ(reversed.size(), 1u);
    EXPECT_TRUE(reversed[0].a_missing);
    EXPECT_EQ(difference_value(reversed[0], false), L"-missing-");
}

TEST_F(compare_test, a_file_is_compared_as_it_loads_and_the_current_values_stay)
{
    set_value(rec_mic_level, 3, "40");
    // Saved without an extension; the save adds .oVq, which is why the file is read back as
    // forty.oVq.
    ASSERT_EQ(save_settings_file(dir + "/forty"), SETTINGS_FILE_SAVED);
    set_value(rec_mic_level, 3, "20");
    const settings_snapshot now = take_settings_snapshot();

    settings_snapshot file;
    EXPECT_EQ(snapshot_of_settings_file(dir + "/forty.oVq", &file), SETTINGS_FILE_LOADED);
    EXPECT_EQ(value(rec_mic_level, 3), "20") << "the current settings are untouched";
    EXPECT_EQ(lines_of(compare_settings(now, file)), std::vector<std::string>{"3:rec_mic_level: 20 -> 40"});

    // A file that fails to load must leave the current values alone just as a good one does.
    write_all(dir + "/broken.oVq", "nonsense\n");
    EXPECT_EQ(snapshot_of_settings_file(dir + "/broken.oVq", &file), SETTINGS_FILE_INVALID_FORMAT);
    EXPECT_EQ(value(rec_mic_level, 3), "20");
}

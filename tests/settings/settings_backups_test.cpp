// Automatic backups: where they go, how they are named and pruned.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "file_text.h"
#include "settings/settings_backups.h"
#include "settings/settings_file.h"
#include "settings_fixture.h"
#include "simulator_process.h"

namespace fs = std::filesystem;

namespace {

// Checks the automatic backups from the file name up to pruning, mostly through
// save_settings_backup, which is handed the time and the root folder, so that names and places are
// predictable. Each test works in a temporary folder of its own, made after the settings have been
// reset and removed before the presenter is detached. The name tests come first, because the later
// ones use backup_file_name to say which files must be left. Pruning is judged by listing the
// folder afterwards, not only by the returned counts.
class backups_test : public settings_test {
protected:
    void SetUp() override
    {
        settings_test::SetUp();
        dir = make_temp_dir("ovq-backups");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        remove_tree(dir);
        settings_test::TearDown();
    }

    // Directory iteration has no fixed order, so the names pass through a set and come out sorted,
    // which lets tests use front(), names[1] and back(). A folder that cannot be read gives an
    // empty list instead of an exception.
    std::vector<std::string> names_in(const std::string& folder) const
    {
        std::set<std::string> sorted;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            sorted.insert(it->path().filename().string());
        return std::vector<std::string>(sorted.begin(), sorted.end());
    }

    std::string dir;
};

// 2026-12-21 07:30:05 UTC.
const std::time_t kWhen = 1797838205;

}   // namespace

TEST_F(backups_test, root_is_in_the_data_area_of_the_port_folder)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before setenv runs, since changing the variable can invalidate the text getenv
    // pointed to. Afterwards the old pointer serves only as the mark of whether the variable was
    // set.
    const std::string kept = saved ? saved : "";
    setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    EXPECT_EQ(backups_root(), dir + "/data/Tandrivel/backups");
    // A relative XDG_DATA_HOME does not count, so the root falls back to .local/share under HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(backups_root(), std::string(home) + "/.local/share/Tandrivel/backups");
    }
    // A variable that was unset must become unset again, not empty, or later tests in this process
    // would see a different environment.
    if (saved)
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(backups_test, names_sort_as_the_times_do)
{
    EXPECT_EQ(backup_file_name(kWhen), "2026-12-21T07-30-05Z.oVq");
    EXPECT_EQ(backup_file_name(kWhen, 1), "2026-12-21T07-30-05Z_01.oVq");
    EXPECT_EQ(backup_file_name(kWhen, 12), "2026-12-21T07-30-05Z_12.oVq");
    // Later times and later sequence numbers sort later.
    const std::vector<std::string> in_order = {
        backup_file_name(kWhen - 86400),
        backup_file_name(kWhen),
        backup_file_name(kWhen, 1),
        backup_file_name(kWhen, 2),
        backup_file_name(kWhen, 10),
        backup_file_name(kWhen + 1),
        backup_file_name(kWhen + 3600 * 24 * 40),
    };
    // The plain name precedes its numbered siblings because '.' sorts before '_', and the
    // two-digit padding keeps _02 before _10.
    for (size_t i = 1; i < in_order.size(); ++i) EXPECT_LT(in_order[i - 1], in_order[i]) << in_order[i];
    for (const std::string& name : in_order) EXPECT_TRUE(is_backup_file_name(name)) << name;
    // Near misses: a trailing tilde, no time at all, the Z left out, a one-digit sequence number,
    // another extension and an empty name. Pruning leaves such files alone, so the pattern has to
    // be strict.
    for (const char* other : {"2026-12-21T07-30-05Z.oVq~", "notes.oVq", "2026-12-21T07-30-05.oVq",
                              "2026-12-21T07-30-05Z_1.oVq", "2026-12-21T07-30-05Z.txt", ""})
        EXPECT_FALSE(is_backup_file_name(other)) << other;
}

TEST_F(backups_test, serial_numbers_become_safe_folder_names)
{
    // Letters, digits, '-', '_' and inner dots stay, and other bytes become '_' one for one, so
    // the two Latin-1 bytes give two. Only a leading dot is replaced: "../../etc" turns into
    // "_._.._etc". An empty serial becomes "unknown" and long ones are cut to 64 characters.
    // Different serials can share a folder, as "." and "/" do.
    struct {
        std::string serial;
        std::string folder;
    } cases[] = {
        {"OVQ-0042", "OVQ-0042"},
        {"SN 12/34", "SN_12_34"},
        {"..", "_."},
        {".", "_"},
        {"../../etc", "_._.._etc"},
        {"/", "_"},
        {".hidden", "_hidden"},
        {"a.b_c-D", "a.b_c-D"},
        {"", "unknown"},
        {"Gr\xFC\xDF", "Gr__"},
        {std::string(100, 'x'), std::string(64, 'x')},
    };
    for (const auto& c : cases) {
        const std::string folder = backup_folder_name(c.serial);
        EXPECT_EQ(folder, c.folder) << c.serial;
        // These hold for every row whatever its expected text: the result is a single path
        // component that cannot step out of the backups folder.
        EXPECT_EQ(folder.find('/'), std::string::npos) << c.serial;
        EXPECT_NE(folder, "..");
        EXPECT_NE(folder, ".");
    }
}

TEST_F(backups_test, save_writes_a_settings_file_that_loads_back)
{
    set_value(rec_mic_level, 4, "33");
    const backup_outcome first = save_settings_backup("OVQ-7", kWhen, dir + "/backups");
    ASSERT_TRUE(first.saved) << first.error;
    EXPECT_EQ(first.path, dir + "/backups/OVQ-7/2026-12-21T07-30-05Z.oVq");
    // The same serial and second again: the name is taken, so the sequence number 1 is added.
    const backup_outcome second = save_settings_backup("OVQ-7", kWhen, dir + "/backups");
    ASSERT_TRUE(second.saved) << second.error;
    EXPECT_EQ(second.path, dir + "/backups/OVQ-7/2026-12-21T07-30-05Z_01.oVq") << "the first is not overwritten";
    const backup_outcome unknown = save_settings_backup("", kWhen, dir + "/backups");
    EXPECT_EQ(unknown.path, dir + "/backups/unknown/2026-12-21T07-30-05Z.oVq");
    const backup_outcome climbing = save_settings_backup("../..", kWhen, dir + "/backups");
    // rfind with position 0 matches only at the start, so this asks whether the path begins with
    // the backups folder.
    EXPECT_EQ(climbing.path.rfind(dir + "/backups/", 0), 0u) << climbing.path;

    // Changed after the backup, so that the 33 read below can only have come from the file.
    set_value(rec_mic_level, 4, "5");
    EXPECT_EQ(load_settings_file(first.path), SETTINGS_FILE_LOADED);
    EXPECT_EQ(value(rec_mic_level, 4), "33");
}

TEST_F(backups_test, a_folder_that_cannot_be_made_is_said)
{
    // A regular file stands where the root folder should be, so no folder can be created beneath
    // it. The error text has to name the folder that failed.
    write_all(dir + "/file", "in the way");
    const backup_outcome outcome = save_settings_backup("OVQ-7", kWhen, dir + "/file");
    EXPECT_FALSE(outcome.saved);
    EXPECT_NE(outcome.error.find(dir + "/file/OVQ-7"), std::string::npos) << outcome.error;
}

TEST_F(backups_test, only_the_newest_fifty_are_kept)
{
    const std::string folder = dir + "/backups/OVQ-7";
    // Three more than are kept, one minute apart, so pruning already happens during the loop.
    for (int i = 0; i < BACKUPS_KEPT + 3; ++i) {
        const backup_outcome outcome = save_settings_backup("OVQ-7", kWhen + i * 60, dir + "/backups");
        ASSERT_TRUE(outcome.saved) << outcome.error;
    }
    // Files that are not backups stay, whatever their age.
    write_all(folder + "/0000-my-notes.oVq", "mine");
    ASSERT_TRUE(save_settings_backup("OVQ-7", kWhen + 100 * 60, dir + "/backups").saved);
    const std::vector<std::string> names = names_in(folder);
    // BACKUPS_KEPT backups plus the notes file, which matches no backup name and so is neither
    // counted nor removed.
    ASSERT_EQ(names.size(), static_cast<size_t>(BACKUPS_KEPT + 1));
    EXPECT_EQ(names.front(), "0000-my-notes.oVq");
    // BACKUPS_KEPT + 4 backups were written in all, so those of minutes 0 to 3 are gone and minute
    // 4 is the oldest left. Index 0 is the notes file.
    EXPECT_EQ(names[1], backup_file_name(kWhen + 4 * 60)) << "the four oldest went";
    EXPECT_EQ(names.back(), backup_file_name(kWhen + 100 * 60));

    // The return value is the number of files removed. Two backups and the notes file remain, and
    // a folder that does not exist counts as nothing to remove.
    EXPECT_EQ(prune_backups(folder, 2), BACKUPS_KEPT - 2);
    EXPECT_EQ(names_in(folder).size(), 3u);
    EXPECT_EQ(prune_backups(dir + "/absent"), 0);
}

// A clock that ran ahead and was set back leaves backups whose names sort
// after those written since: the time of writing decides what is kept, and
// the backup just written is never the one removed.
TEST_F(backups_test, pruning_goes_by_the_time_of_writing_and_spares_the_new_backup)
{
    const std::string folder = dir + "/backups/OVQ-7";
    fs::create_directories(folder);
    const std::time_t ahead = kWhen + 365 * 24 * 3600;
    const auto now = fs::file_time_type::clock::now();
    // Written long ago, under names from a clock a year ahead.
    for (int i = 0; i < BACKUPS_KEPT; ++i) {
        const std::string path = folder + "/" + backup_file_name(ahead + i * 60);
        write_all(path, "old");
        // Must follow write_all, which would set the time to now. File 0 is the oldest at 30 days,
        // and each later one is a minute younger.
        fs::last_write_time(path, now - std::chrono::hours(24 * 30) + std::chrono::minutes(i));
    }
    const backup_outcome outcome = save_settings_backup("OVQ-7", kWhen, dir + "/backups");
    ASSERT_TRUE(outcome.saved) << outcome.error;
    EXPECT_TRUE(fs::exists(outcome.path)) << "the backup just written stays";
    // The save makes one file too many, and the earliest written goes. Going by name would have
    // removed the new backup instead, as kWhen sorts before all the names a year ahead.
    EXPECT_FALSE(fs::exists(folder + "/" + backup_file_name(ahead))) << "the oldest written went";
    EXPECT_TRUE(fs::exists(folder + "/" + backup_file_name(ahead + 60)));
    EXPECT_EQ(names_in(folder).size(), static_cast<size_t>(BACKUPS_KEPT));

    const std::vector<backup_entry> listed = list_backups(folder);
    ASSERT_EQ(listed.size(), static_cast<size_t>(BACKUPS_KEPT));
    EXPECT_EQ(listed.front().path, outcome.path) << "newest written first";
    EXPECT_EQ(listed.back().name, backup_file_name(ahead + 60));
    // The entry carries the file's real time of writing, near the present, and not the kWhen that
    // its name was built from.
    EXPECT_LE(std::abs(listed.front().written - std::time(nullptr)), 60) << "its time of writing";

    // Even with room for none, the spared file stays.
    EXPECT_EQ(prune_backups(folder, 0, fs::path(outcome.path).filename().string()), BACKUPS_KEPT - 1);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{fs::path(outcome.path).filename().string()});
}

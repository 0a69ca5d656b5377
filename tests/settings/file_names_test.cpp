// File names are UTF-8 inside the programs: a name with an umlaut and an
// emoji is saved, replaced, listed, loaded and traced into as it was given,
// wherever the system wants its names in another form.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "serial-link/link_trace.h"
#include "serial-link/system_shims.h"
#include "serial-link/utils.h"
#include "settings/settings_backups.h"
#include "settings/settings_file.h"
#include "settings_fixture.h"

namespace {

namespace fs = std::filesystem;

class file_names_test : public settings_test {
protected:
    void SetUp() override
    {
        settings_test::SetUp();
        const std::string base = utf8_file_name(fs::temp_directory_path());
        for (int i = 0; i < 1000 && dir.empty(); ++i) {
            const std::string candidate = base + "/ovq-names-\xC3\xA4-" + std::to_string(process_id()) + "-" +
                                          std::to_string(i);
            std::error_code ec;
            if (fs::create_directory(file_path(candidate), ec)) dir = candidate;
        }
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(file_path(dir), ec);
        settings_test::TearDown();
    }

    // The names in a folder as UTF-8.
    std::set<std::string> names_in(const std::string& folder)
    {
        std::set<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(file_path(folder), ec), end; !ec && it != end; it.increment(ec))
            names.insert(utf8_file_name(it->path().filename()));
        return names;
    }

    std::string dir;
};

const char UMLAUT_AND_EMOJI[] = "Einstellungen \xC3\xA4 \xF0\x9F\x8E\xA4";   // "Einstellungen ä 🎤"

TEST_F(file_names_test, SavedReplacedListedAndLoadedByTheirOwnNames)
{
    const std::string path = dir + "/" + UMLAUT_AND_EMOJI + ".oVq";
    set_value(rec_mic_level, 3, "33");
    ASSERT_EQ(save_settings_file(path), SETTINGS_FILE_SAVED);
    set_value(rec_mic_level, 3, "34");
    ASSERT_EQ(save_settings_file(path), SETTINGS_FILE_SAVED) << "an existing file is replaced";
    EXPECT_EQ(names_in(dir), std::set<std::string>{std::string(UMLAUT_AND_EMOJI) + ".oVq"})
        << "one file of that name, no temporary file left";

    set_value(rec_mic_level, 3, "10");
    EXPECT_EQ(load_settings_file(path), SETTINGS_FILE_LOADED);
    EXPECT_STREQ(current_settings[rec_mic_level][3], "34");

    std::FILE* file = open_file(path, "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(load_settings_stream(file), SETTINGS_FILE_LOADED);
    std::fclose(file);
}

TEST_F(file_names_test, BackupsAndTracesBelowSuchAFolder)
{
    const std::string root = dir + "/" + UMLAUT_AND_EMOJI;
    const backup_outcome backup = save_settings_backup("SN-\xC3\xA4", 1767225600, root);
    ASSERT_TRUE(backup.saved) << backup.error;
    const std::vector<backup_entry> listed = list_backups(root + "/" + backup_folder_name("SN-\xC3\xA4"));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(file_path(listed[0].path), file_path(backup.path));
    EXPECT_EQ(load_settings_file(listed[0].path), SETTINGS_FILE_LOADED);

    link_trace trace;
    const std::string trace_path = root + "/trace \xF0\x9F\x8E\xA4.log";
    std::string error;
    ASSERT_TRUE(trace.open(trace_path, "test", &error)) << error;
    trace.event("written");
    trace.close();
    EXPECT_EQ(names_in(root).count("trace \xF0\x9F\x8E\xA4.log"), 1u);
}

// What the programs name below the user's data area, and show (the status
// bar's backup, the backups folder), uses the platform's separator only:
// "C:\Users\ann\AppData\Roaming\Tandrivel\backups\OVQ-0042\..." on
// Windows, never one with '/' in its middle.
TEST_F(file_names_test, NamesTheProgramsMakeUseThePlatformsSeparator)
{
    const char foreign = FILE_NAME_SEPARATOR == '/' ? '\\' : '/';
    const std::string sep(1, FILE_NAME_SEPARATOR);
    EXPECT_EQ(joined_file_name("folder", "name"), "folder" + sep + "name");
    EXPECT_EQ(joined_file_name("folder" + sep, "name"), "folder" + sep + "name");
    EXPECT_EQ(joined_file_name("", "name"), "name");

    for (const std::string& made :
         {maker_data_dir(), default_ports_dir(), backups_root(), device_backups_folder("OVQ-0042")}) {
        SCOPED_TRACE(made);
        EXPECT_EQ(made.find(foreign), std::string::npos);
    }
    EXPECT_EQ(default_ports_dir(), maker_data_dir() + sep + "ports");
    EXPECT_EQ(device_backups_folder("OVQ-0042"), backups_root() + sep + "OVQ-0042");

    // A backup below a folder of the system's own naming.
    const std::string root = utf8_file_name(file_path(dir).make_preferred());
    const backup_outcome backup = save_settings_backup("OVQ-0042", 1767225600, root);
    ASSERT_TRUE(backup.saved) << backup.error;
    EXPECT_EQ(backup.path, root + sep + "OVQ-0042" + sep + backup_file_name(1767225600));
    EXPECT_EQ(backup.path.find(foreign), std::string::npos) << backup.path;
}

}   // namespace

// The settings file: checksum, line format, load outcomes and the safe save.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "file_text.h"
#include "settings/save_leftovers.h"
#include "settings/settings_file.h"
#include "settings_fixture.h"
#include "simulator_process.h"

namespace {

// Tests the settings file from single lines up to whole saves and loads. A file is one token line
// holding the checksum of everything after it, then one "preset:name=value" line per value, so
// tests that write a body by hand put token_for(body) in front to get past the checksum and reach
// the later checks. The plain tests cover checksum, line and extension functions without any
// settings state; the fixture tests add a temporary folder and freshly reset settings. Saves that
// must fail or be killed run in a forked child, because their limits and changed user cannot be
// undone in the test process.
std::string token_for(const std::string& body)
{
    char hash[SETTINGS_FILE_HASH_SIZE];
    get_hash(body.c_str(), hash);
    return std::string("security_token=") + hash + "\n";
}

class settings_file_test : public settings_test {
protected:
    void SetUp() override
    {
        settings_test::SetUp();
        dir = make_temp_dir("ovq-settings-file");
        ASSERT_FALSE(dir.empty());
        path = dir + "/set.oVq";
    }
    void TearDown() override
    {
        // A test may have taken away write permission on the folder, and without it the entries
        // inside could not be deleted.
        chmod(dir.c_str(), 0700);
        remove_tree(dir);
        settings_test::TearDown();
    }

    // Distinct values in every preset, with characters that need escaping.
    void fill_distinct_values()
    {
        // The microphone levels run from 10 to 19, so a value loaded into the wrong preset shows.
        // Odd presets hold the escape character and Latin-1 letters, even ones the separators '='
        // and ':', and one setting is empty throughout.
        for (int p = 0; p < NUM_PRESETS; ++p) {
            set_value(rec_mic_level, p, std::to_string(10 + p).c_str());
            set_value(preset_name, p, ("Preset_" + std::to_string(p)).c_str());
            set_value(rec_meta_cc, p, p % 2 ? "A&B \xC4\xD6\xDC\xE4\xF6\xFC\xDF\xA7\xB0\xB4" : "x=y:z");
            set_value(rec_meta_description1, p, "");
        }
        set_value(mic_label, 0, "Stud\xFC");
    }

    std::string dir;
    std::string path;
};

}   // namespace

TEST(settings_file_lines, checksum)
{
    char out[SETTINGS_FILE_HASH_SIZE];
    get_hash("abc", out);
    // The sum is 9409 + 9702 + 9603 = 28714, which is 702a in lower-case hexadecimal without
    // padding.
    EXPECT_STREQ(out, "702a");   // 97*97 + 99*98 + 97*99
    get_hash("", out);
    EXPECT_STREQ(out, "0");
    // Line ends, tabs, DEL and bytes from 0x80 up add nothing. This is why changed line ends or
    // extra blank lines do not spoil a file.
    get_hash("\n\r\t\x7F\x80\xFF", out);
    EXPECT_STREQ(out, "0");
    // Skipped bytes do not advance the counter either.
    char mixed[SETTINGS_FILE_HASH_SIZE];
    // Only a, b and c count here, at the same positions as in "abc". Had the skipped bytes moved
    // the position on, the sum would differ.
    get_hash("a\r\nb\nc\xE4", mixed);
    EXPECT_STREQ(mixed, "702a");
}

TEST(settings_file_lines, build_and_parse)
{
    char line[SETTINGS_FILE_BUILT_LINE_SIZE];
    build_value_line(line, 0, "rec_meta_cc", "\xC4&B");
    // 0xC4 is written as &A and a literal '&' is doubled, so the file stays plain ASCII and can be
    // decoded without doubt.
    EXPECT_STREQ(line, "0:rec_meta_cc=&A&&B\n");
    build_token_line(line, "security_token", "702a");
    EXPECT_STREQ(line, "security_token=702a\n");

    // Names and values may have up to 60 characters, and 61 makes the line invalid instead of
    // being cut. The table keeps n60.c_str(), so these strings have to outlive the loop.
    const std::string v60(60, 'v'), v61(61, 'v'), n60(60, 'n'), n61(61, 'n');
    struct {
        std::string line;
        bool ok;
        int preset;
        const char* name;
        std::string value;
    } cases[] = {
        {"3:rec_mic_level=25\r\n", true, 3, "rec_mic_level", "25"},
        {"09:x=1", true, 9, "x", "1"},
        {"abc:x=1", true, 0, "x", "1"},   // read as atol reads it
        {"10:x=1", false, 0, "", ""},
        {"0001:x=1", false, 0, "", ""},
        {":x=1", false, 0, "", ""},
        {"-1:x=1", false, 0, "", ""},
        {"1:=v", false, 0, "", ""},
        {"1:x", false, 0, "", ""},
        {"no colon=1", false, 0, "", ""},
        {"1:a=b=c:d", true, 1, "a", "b=c:d"},
        {"2:x=&a&&&z \t", true, 2, "x", "\xE4&\xDF"},
        {"2:x=", true, 2, "x", ""},
        {"2:x=" + v60, true, 2, "x", v60},
        {"2:x=" + v61, false, 0, "", ""},
        {"2:" + n60 + "=1", true, 2, n60.c_str(), "1"},
        {"2:" + n61 + "=1", false, 0, "", ""},
    };
    for (const auto& c : cases) {
        // Start values that no good line produces, so a field the parser failed to fill would
        // show.
        int preset = -7;
        char name[SETTINGS_FILE_FIELD_SIZE] = "", value[SETTINGS_FILE_FIELD_SIZE] = "";
        ASSERT_EQ(parse_value_line(c.line.c_str(), &preset, name, value), c.ok) << c.line;
        // A refused line promises nothing about the outputs, so they are not looked at.
        if (!c.ok) continue;
        EXPECT_EQ(preset, c.preset) << c.line;
        EXPECT_STREQ(name, c.name) << c.line;
        EXPECT_EQ(std::string(value), c.value) << c.line;
    }

    char key[SETTINGS_FILE_FIELD_SIZE], token[SETTINGS_FILE_FIELD_SIZE];
    ASSERT_TRUE(parse_token_line("security_token=702a\r\n", key, token));
    EXPECT_STREQ(key, "security_token");
    EXPECT_STREQ(token, "702a");
    // The token line splits at the first '=' alone; a colon is simply part of the key.
    ASSERT_TRUE(parse_token_line("a:b=c", key, token));
    EXPECT_STREQ(key, "a:b");
    EXPECT_FALSE(parse_token_line("security_token", key, token));
}

TEST(settings_file_lines, extension_rule)
{
    // The match needs the dot and the exact letter case, so a.OVQ and a bare oVq both get the
    // extension added.
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/tmp/a", "/tmp/a.oVq"},         {"/tmp/a.oVq", "/tmp/a.oVq"}, {"/tmp/a.OVQ", "/tmp/a.OVQ.oVq"},
        {"/tmp/a.ovq", "/tmp/a.ovq.oVq"}, {"oVq", "oVq.oVq"},
    };
    for (const auto& c : cases) EXPECT_EQ(settings_file_name_with_extension(c.in), c.out);
}

TEST_F(settings_file_test, read_line_takes_179_bytes_at_a_time)
{
    // The 300 letters come out as 179 and then 121 with the line break kept. The last line has no
    // break and is still returned; only the next call reports the end.
    write_all(path, std::string(300, 'a') + "\nb");
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[SETTINGS_FILE_LINE_SIZE];
    ASSERT_TRUE(read_line(f, buffer));
    EXPECT_EQ(std::strlen(buffer), 179u);
    ASSERT_TRUE(read_line(f, buffer));
    EXPECT_EQ(std::string(buffer), std::string(121, 'a') + "\n");
    ASSERT_TRUE(read_line(f, buffer));
    EXPECT_STREQ(buffer, "b");
    EXPECT_FALSE(read_line(f, buffer));
    std::fclose(f);
}

TEST_F(settings_file_test, round_trip_and_line_ends)
{
    fill_distinct_values();
    std::string saved_as;
    ASSERT_EQ(save_settings_file(dir + "/set", &saved_as), SETTINGS_FILE_SAVED);
    EXPECT_EQ(saved_as, path);
    const std::string file = read_all(path);
    // Latin-1 letters must have been escaped by now: only line feeds and printable ASCII may be in
    // the file.
    for (unsigned char c : file) ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    const size_t first_end = file.find('\n');
    // The checksum covers every byte after the first line feed, so the token line can be rebuilt
    // from the rest of the file.
    EXPECT_EQ(file.substr(0, first_end + 1), token_for(file.substr(first_end + 1)));
    // 860 values and the token line.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 861);
    EXPECT_NE(file.find("\n1:rec_meta_cc=A&&B &A&O&U&a&o&u&z&s&d&c\n"), std::string::npos);
    EXPECT_NE(file.find("\n0:rec_meta_cc=x=y:z\n"), std::string::npos);
    EXPECT_EQ(folder_entries(dir).size(), 1u) << "no temporary file left";

    std::string crlf;
    // Only the line ends change, and the token still fits because the checksum passes over
    // carriage returns.
    for (char c : file) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string crlf_path = dir + "/crlf.oVq";
    write_all(crlf_path, crlf);

    std::string before[NUM_SETTINGS][NUM_PRESETS];
    for (int s = 0; s < NUM_SETTINGS; ++s)
        for (int p = 0; p < NUM_PRESETS; ++p) before[s][p] = value(s, p);

    for (const std::string& which : {path, crlf_path}) {
        // Wipes the result of the previous pass: values go back to the presets' defaults and every
        // enabled mark is cleared. The load has to bring back both.
        for (int p = 0; p < NUM_PRESETS; ++p) {
            preload_preset_backup(p);
            for (int s = 0; s < NUM_SETTINGS; ++s) enable_setting(s, p, 0);
        }
        ASSERT_EQ(load_settings_file(which), SETTINGS_FILE_LOADED) << which;
        EXPECT_EQ(presenter.reports, 0);
        for (int s = 0; s < NUM_SETTINGS; ++s)
            for (int p = 0; p < NUM_PRESETS; ++p) {
                ASSERT_EQ(value(s, p), before[s][p]) << setting_name(s) << " " << p;
                ASSERT_EQ(is_setting_enabled(s, p), 1);
            }
    }
    EXPECT_EQ(wxStrAction, L"loading from file");
}

TEST_F(settings_file_test, line_breaks_in_values_are_written_as_spaces)
{
    char line[SETTINGS_FILE_BUILT_LINE_SIZE];
    build_value_line(line, 1, "x", "a\nb\r\nc");
    // Each break character becomes one space, so "\r\n" leaves two.
    EXPECT_STREQ(line, "1:x=a b  c\n");

    // The device's character set has the line break: a value read from a
    // device may hold one, and the file keeps one line per value.
    set_value(rec_meta_description0, 2, "first line\nsecond line");
    ASSERT_EQ(save_settings_file(path), SETTINGS_FILE_SAVED);
    const std::string file = read_all(path);
    // Still one line per value. An unreplaced break would add a line and cut the value short on
    // loading.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 861);
    EXPECT_NE(file.find("\n2:rec_meta_description0=first line second line\n"), std::string::npos);

    ASSERT_EQ(load_settings_file(path), SETTINGS_FILE_LOADED);
    EXPECT_EQ(value(rec_meta_description0, 2), "first line second line");
    EXPECT_EQ(presenter.reports, 0);
}

TEST_F(settings_file_test, changed_files_are_refused_untouched)
{
    ASSERT_EQ(save_settings_file(path), SETTINGS_FILE_SAVED);
    const std::string good = read_all(path);
    // Offset of the sixth line, after five line feeds, the first of which ends the token line.
    // With line6 it frames exactly one value line to remove.
    const size_t line5 = [&] {
        size_t at = 0;
        for (int i = 0; i < 5; ++i) at = good.find('\n', at) + 1;
        return at;
    }();
    const size_t line6 = good.find('\n', line5) + 1;

    std::string one_char = good;
    one_char[good.find("=25\n") + 1] = '3';
    std::string swapped_case = good;
    swapped_case[good.find("WAV")] = 'w';
    std::string upper = good;
    // 15 is the length of "security_token=", so only the checksum digits change. They are compared
    // as text, which is why upper case and a leading zero are both refused although the number is
    // the same.
    for (size_t i = 15; i < good.find('\n'); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
    std::string padded = good;
    padded.insert(15, "0");

    struct {
        const char* label;
        std::string content;
        settings_file_result expected;
    } cases[] = {
        {"one character", one_char, SETTINGS_FILE_CORRUPTED},
        {"letter case", swapped_case, SETTINGS_FILE_CORRUPTED},
        {"added line", good + "0:rec_mic_level=26\n", SETTINGS_FILE_CORRUPTED},
        {"removed line", good.substr(0, line5) + good.substr(line6), SETTINGS_FILE_CORRUPTED},
        {"upper-case checksum", upper, SETTINGS_FILE_CORRUPTED},
        {"zero-padded checksum", padded, SETTINGS_FILE_CORRUPTED},
        {"empty file", "", SETTINGS_FILE_INVALID_FORMAT},
        {"no token line", good.substr(good.find('\n') + 1), SETTINGS_FILE_INVALID_FORMAT},
        {"other key", "Security_token" + good.substr(14), SETTINGS_FILE_INVALID_FORMAT},
        {"token without equals", "security_token\n", SETTINGS_FILE_INVALID_FORMAT},
        {"blank lines", good.substr(0, line5) + "\n\r\n\n" + good.substr(line5) + "\n\n", SETTINGS_FILE_LOADED},
    };
    // A checksum made only of the digits 0 to 9 would be unchanged by upper-casing, and that case
    // would then prove nothing.
    ASSERT_NE(upper, good);
    for (const auto& c : cases) {
        // 42 is in none of the contents as this preset's value, so finding it after a refusal
        // shows that nothing was applied.
        set_value(rec_mic_level, 0, "42");
        write_all(path, c.content);
        EXPECT_EQ(load_settings_file(path), c.expected) << c.label;
        if (c.expected != SETTINGS_FILE_LOADED) {
            EXPECT_EQ(value(rec_mic_level, 0), "42") << c.label;
        }
    }
    EXPECT_EQ(load_settings_file(dir + "/absent.oVq"), SETTINGS_FILE_COULD_NOT_OPEN);
    EXPECT_STREQ(settings_file_message(SETTINGS_FILE_CORRUPTED),
                 "The settings file has been corrupted and cannot be read.");
    EXPECT_STREQ(settings_file_caption(SETTINGS_FILE_COULD_NOT_SAVE), "File error");
}

TEST_F(settings_file_test, token_only_file_reports_every_value_missing)
{
    set_value(rec_mic_level, 4, "42");
    // 0 is the checksum of an empty body, so the file passes as valid and each value is simply
    // absent.
    write_all(path, "security_token=0\n");
    ASSERT_EQ(load_settings_file(path), SETTINGS_FILE_LOADED_WITH_REPORT);
    EXPECT_EQ(report_lines(wxStrErrList), 860);
    EXPECT_EQ(presenter.reports, 1);
    // The report has to begin with this line, not merely contain it.
    EXPECT_EQ(wxStrErrList.rfind(L"    parameter: \"mic_label\" preset: #0 -missing- new value: \"Station_ID\"\n", 0),
              0u);
    // The 42 from before the load is not kept: a missing value gets its default.
    EXPECT_EQ(value(rec_mic_level, 4), "25");
}

TEST_F(settings_file_test, rejected_lines_still_count_in_the_checksum)
{
    const std::string long_value(61, 'v');
    // The first six entries supply nothing: preset 10, a four-digit preset, no colon, a
    // 61-character value, an unknown name and the _INVALID_UNSET_ text. The rest fill five places,
    // as the two lines for preset 3 share one, and the 75 is read but then repaired.
    const std::string body =
        "10:rec_mic_level=5\n"
        "0001:rec_mic_level=5\n"
        "rec_mic_level=5\n"
        "0:rec_meta_cc=" +
        long_value +
        "\n"
        "0:no_such_setting=1\n"
        "1:rec_mic_level=_INVALID_UNSET_\n"
        "2:rec_meta_cc=\n"
        "3:rec_mic_level=30\n"
        "3:rec_mic_level=31\n"
        "4:rec_mic_level=75\n"
        "4:rtc_autosync=0\n"
        "9:rtc_autosync=1\n";
    write_all(path, token_for(body) + body);
    ASSERT_EQ(load_settings_file(path), SETTINGS_FILE_LOADED_WITH_REPORT);
    EXPECT_EQ(value(rec_mic_level, 0), "25");
    EXPECT_EQ(value(rec_meta_cc, 0), "CC");
    EXPECT_EQ(value(rec_meta_cc, 2), "") << "an empty value is a value";
    EXPECT_EQ(value(rec_mic_level, 3), "31") << "a later line wins";
    EXPECT_EQ(value(rec_mic_level, 4), "25");
    EXPECT_EQ(value(rtc_autosync, 0), "1") << "preset 9's all-presets value remains";
    // _INVALID_UNSET_ is reported as missing, not as an invalid value.
    EXPECT_NE(wxStrErrList.find(L"\"rec_mic_level\" preset: #1 -missing- new value: \"25\"\n"), std::wstring::npos);
    EXPECT_EQ(wxStrErrList.find(L"\"rec_meta_cc\" preset: #2 -missing-"), std::wstring::npos);
    EXPECT_NE(wxStrErrList.find(L"\"rec_mic_level\" preset: #4 invalid_value: \"75\" new value: \"25\"\n"),
              std::wstring::npos);
    // 860 values minus the five that the body supplies are missing, plus one repair.
    EXPECT_EQ(report_lines(wxStrErrList), 860 - 5 + 1);

    // The same body under the checksum of only the accepted lines is corrupted.
    const std::string accepted =
        "2:rec_meta_cc=\n3:rec_mic_level=31\n4:rec_mic_level=75\n4:rtc_autosync=0\n9:rtc_autosync=1\n";
    write_all(path, token_for(accepted) + body);
    EXPECT_EQ(load_settings_file(path), SETTINGS_FILE_CORRUPTED);
}

TEST_F(settings_file_test, size_bound_of_the_checksum_input)
{
    ASSERT_EQ(save_settings_file(path), SETTINGS_FILE_SAVED);
    const std::string good = read_all(path);
    const std::string body = good.substr(good.find('\n') + 1);
    // Also keeps the subtraction below from wrapping round, as both sizes are unsigned.
    ASSERT_LT(body.size(), static_cast<size_t>(SETTINGS_FILE_MAX_CONTENT));
    // Blank lines keep the checksum: fill up to the bound exactly, then one byte more.
    const std::string at_bound = body + std::string(SETTINGS_FILE_MAX_CONTENT - body.size(), '\n');
    write_all(path, token_for(at_bound) + at_bound);
    EXPECT_EQ(load_settings_file(path), SETTINGS_FILE_LOADED);
    // The token still matches, since a line feed adds nothing to the sum, so only the size can
    // cause this refusal. The bound applies to the body without the token line.
    write_all(path, token_for(at_bound) + at_bound + "\n");
    EXPECT_EQ(load_settings_file(path), SETTINGS_FILE_INVALID_FORMAT);
}

TEST_F(settings_file_test, failed_saves_leave_the_old_file)
{
    const std::string old_content = "security_token=0\nold\n";

    // A folder the saving user may not write to.
    write_all(path, old_content);
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            chmod(dir.c_str(), 0555);
            // Permission bits do not stop root, so the child gives up root after changing the
            // folder's mode. The group has to go first, because setgid is no longer allowed once
            // the user has changed. Exit status 3 tells a failed switch from a wrong save result.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
            // _exit ends the child without running the exit handlers or flushing the buffers it
            // inherited from the test program.
            _exit(save_settings_file(path) == SETTINGS_FILE_COULD_NOT_SAVE ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Gives the parent back its write access, which the rest of the test and the clean-up
        // need.
        chmod(dir.c_str(), 0700);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(read_all(path), old_content);
    }

    // A save that fails part way: the file system takes only 4 KiB of it.
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Ignoring the signal makes a write beyond the limit fail with an error instead of
            // killing the child, so the save gets to handle it.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = {4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            _exit(save_settings_file(path) == SETTINGS_FILE_COULD_NOT_SAVE ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(read_all(path), old_content);
        // The old file is the only entry, so the partly written temporary file did not stay
        // behind.
        EXPECT_EQ(folder_entries(dir), std::vector<std::string>{"set.oVq"}) << "the temporary file is removed";
    }

    EXPECT_EQ(save_settings_file(dir + "/no/such/folder/x"), SETTINGS_FILE_COULD_NOT_SAVE);

    // A successful save replaces it and keeps its permissions.
    chmod(path.c_str(), 0640);
    ASSERT_EQ(save_settings_file(path), SETTINGS_FILE_SAVED);
    EXPECT_NE(read_all(path), old_content);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(settings_file_test, leftover_names)
{
    // A leftover is a dot, a target name ending in .oVq, another dot and exactly six letters or
    // digits. The refused names each break one part: five or seven characters, no leading dot,
    // .ovq in lower case, nothing before .oVq, a dash for the dot, a dash among the six, or
    // another extension.
    struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {".set.oVq.Ab12Cd", true},    {".a.oVq.000000", true},    {".set.oVq.Ab12C", false},
        {".set.oVq.Ab12Cde", false},  {"set.oVq.Ab12Cd", false},  {".set.ovq.Ab12Cd", false},
        {".oVq.Ab12Cd", false},       {".set.oVq-Ab12Cd", false}, {".set.oVq.Ab-2Cd", false},
        {".notes.txt.Ab12Cd", false}, {".set.oVq", false},        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_save_leftover_name(c.name), c.leftover) << c.name;
}

// A save killed part-way leaves its temporary file; a later save into the
// folder removes it once it is old enough not to be another save's.
TEST_F(settings_file_test, saves_clear_the_leftovers_of_killed_saves)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file system takes 4 KiB; going beyond kills the process (SIGXFSZ).
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        save_settings_file(path);
        // Reached only if the save survived, and then the WIFSIGNALED check fails.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was killed part-way";
    std::vector<std::string> left = folder_entries(dir);
    // Just the temporary file: the target name does not exist until a save is complete.
    ASSERT_EQ(left.size(), 1u);
    const std::string leftover = left[0];
    ASSERT_TRUE(is_save_leftover_name(leftover)) << leftover;

    // Look-alikes that are not a save's own, and an old one that is.
    const time_t now = time(nullptr);
    // Twice the minimum age, well past the limit. The two entries are the access and the
    // modification time.
    const timespec old_times[2] = {{now - 2 * SAVE_LEFTOVER_MIN_AGE_SECONDS, 0},
                                   {now - 2 * SAVE_LEFTOVER_MIN_AGE_SECONDS, 0}};
    auto age = [&](const std::string& name) {
        // Without AT_SYMLINK_NOFOLLOW the link below would be followed to set.oVq, which does not
        // exist yet, and the call would fail.
        ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/" + name).c_str(), old_times, AT_SYMLINK_NOFOLLOW), 0) << name;
    };
    for (const char* other : {".notes.txt.Ab12Cd", ".set.oVq.Ab12C", "set.oVq.Ab12Cd"}) {
        write_all(dir + "/" + other, "x");
        age(other);
    }
    write_all(dir + "/.other.oVq.Zz9Yy8", "an old one of another target");
    age(".other.oVq.Zz9Yy8");
    // This folder and the symbolic link below carry names that match the pattern and are old
    // enough, but they are not regular files and must stay.
    ASSERT_EQ(mkdir((dir + "/.dir.oVq.Ab12Cd").c_str(), 0700), 0);
    age(".dir.oVq.Ab12Cd");
    ASSERT_EQ(symlink("set.oVq", (dir + "/.link.oVq.Ab12Cd").c_str()), 0);
    age(".link.oVq.Ab12Cd");

    // Young: it might be a save still under way.
    ASSERT_EQ(save_settings_file(path), SETTINGS_FILE_SAVED);
    left = folder_entries(dir);
    EXPECT_NE(std::find(left.begin(), left.end(), leftover), left.end()) << "a young one stays";
    // It belonged to another target, so clearing covers the whole folder and not only leftovers of
    // the file being saved.
    EXPECT_EQ(std::find(left.begin(), left.end(), ".other.oVq.Zz9Yy8"), left.end()) << "an old one goes";

    // The same leftover, now old, goes with a save to a different name. Seven entries stay: the
    // folder, the link, the three look-alikes and the two saved files.
    age(leftover);
    ASSERT_EQ(save_settings_file(dir + "/another.oVq"), SETTINGS_FILE_SAVED);
    left = folder_entries(dir);
    EXPECT_EQ(left, (std::vector<std::string>{".dir.oVq.Ab12Cd", ".link.oVq.Ab12Cd", ".notes.txt.Ab12Cd",
                                              ".set.oVq.Ab12C", "another.oVq", "set.oVq", "set.oVq.Ab12Cd"}));
}

// The simulator's command lines (code 17), parsed against a scratch device
// (scratch_tree.h). A line that is accepted must be, word for word, the
// device's own commands and nothing else: each parsed command written out
// again gives the words of its part of the line, no word but the
// redirection carries a byte a shell would act on, outputs are plain files
// in /tmp, listed paths stay in their tree (by the walk of scratch_tree.h),
// removed accounts are ordinary ones, dates exist, and an installation
// stands alone. A line that is refused says why.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "scratch_tree.h"
#include "serial-link/device_paths.h"
#include "settings/dorvax_settings.h"
#include "shell_line.h"

namespace {

// Longer inputs are cut to this length rather than skipped, so their first 2048 bytes are still
// tested.
const size_t kMaxLine = 2048;
// The ";" is absent because parts_of has already split the line at it, and line feeds are absent
// because check refuses control characters before it looks at words.
const char kShellBytes[] = "|&<>$`\\\"'*?[]{}()~!#=";
const char* const kPlainScripts[] = {DEVICE_SCRIPT_SYNC_WITH_RTC,  DEVICE_SCRIPT_BUFFER_ON,
                                     DEVICE_SCRIPT_BUFFER_OFF,     DEVICE_SCRIPT_MONITORING_ON,
                                     DEVICE_SCRIPT_MONITORING_OFF, DEVICE_SCRIPT_SET_MEM_INFO};
const char* const kInstallScripts[] = {DEVICE_SCRIPT_UPDATE_FIRMWARE, DEVICE_SCRIPT_RUN_UPGRADE};
const char* const kKeptAccounts[] = {"service", "distributor", "controller", "superadmin"};

// Splits at white space as a shell does with unquoted text, so runs of blanks and blanks at either
// end yield no empty words.
std::vector<std::string> words_of(const std::string& part)
{
    std::istringstream in(part);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// The parts between ";" (a ";" at the very end closes the last command).
std::vector<std::string> parts_of(const std::string& line)
{
    std::vector<std::string> parts;
    size_t at = 0;
    // "a;b;" gives "a" and "b", because after the last ";" the position equals the size. "a;;b"
    // gives three parts, the middle one empty, and so needs three parsed commands to pass the
    // count in check.
    while (at < line.size()) {
        size_t end = line.find(';', at);
        if (end == std::string::npos) end = line.size();
        parts.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// The caller passes the length of the list, so the number at each call must grow with its array.
bool one_of(const std::string& word, const char* const* list, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (word == list[i]) return true;
    return false;
}

// Refuses an empty name and one that starts with a dot, which rules out "." and ".." as well. As
// "/" is not among the allowed characters, the file cannot lie in a subfolder.
bool plain_tmp_file(const std::string& path)
{
    const std::string tmp = DEVICE_TMP;
    if (path.compare(0, tmp.size(), tmp) != 0 || path.size() == tmp.size() || path[tmp.size()] == '.') return false;
    for (size_t i = tmp.size(); i < path.size(); ++i) {
        const char c = path[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    }
    return true;
}

// Letters with the device's umlauts, digits and "_": 1 to 64 of them.
bool ordinary_account(const std::string& path)
{
    const std::string users = DORVAX_USERS;
    if (path.compare(0, users.size(), users) != 0) return false;
    const std::string name = path.substr(users.size());
    if (name.empty() || name.size() > 64) return false;
    // The byte must be unsigned here: the umlauts are single bytes above 0x7F, and isalnum is
    // undefined for negative values other than EOF.
    for (unsigned char c : name) {
        const bool ok = std::isalnum(c) || c == '_' || std::strchr("\xE4\xF6\xFC\xC4\xD6\xDC", c);
        if (!ok) return false;
    }
    for (const char* kept : kKeptAccounts)
        if (name == kept) return false;
    return true;
}

// Checks the shape first and the calendar second. "2024.02.29-23:59:59" passes, while
// "2023.02.29-23:59:59" has the right shape but fails on the day.
bool date_exists(const std::string& text)
{
    const char pattern[] = "dddd.dd.dd-dd:dd:dd";
    if (text.size() != 19) return false;
    // A "d" in the pattern stands for one digit and everything else for itself. Once this loop has
    // passed, stoi below sees digits only and cannot throw.
    for (size_t i = 0; i < 19; ++i) {
        if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i])
            return false;
    }
    auto number = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || month < 1 || month > 12 || day < 1) return false;
    // 2000 is a leap year through the 400 rule, 2100 is not. The result counts as 0 or 1 in the
    // next line, so February allows 28 + 1 days.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > days[month - 1] + (month == 2 && leap)) return false;
    return number(11, 2) <= 23 && number(14, 2) <= 59 && number(17, 2) <= 59;
}

bool setting_named(const std::string& name)
{
    for (int s = 0; s < NUM_SETTINGS; ++s)
        if (name == setting_name(s)) return true;
    return false;
}

// The command written out again as the words it was parsed from, after
// checking what it names.
std::vector<std::string> written_out(const scratch_device& device, const shell_command& c,
                                     const std::vector<std::string>& given)
{
    // Each case checks what the command names and returns the full word list. The words come from
    // the parsed fields and not from the line, so anything the parser dropped, added or altered
    // shows up when check compares the two lists.
    const std::string scripts = DORVAX_SCRIPTS;
    switch (c.op) {
    case shell_op::print_date:
        FUZZ_CHECK(plain_tmp_file(c.output), "date prints into a plain file in /tmp");
        // The plus sign and the format are joined into one literal and count as a single word, as
        // they do in the line.
        return {"date", "+" DEVICE_TIME_FORMAT, ">", c.output};
    case shell_op::set_date:
        FUZZ_CHECK(date_exists(c.argument), "date -s takes a date that exists");
        return {"date", "-s", c.argument};
    case shell_op::list: {
        FUZZ_CHECK(plain_tmp_file(c.output), "ls prints into a plain file in /tmp");
        // The model's own walk judges the path, independently of the tree the parser was given. A
        // verdict of either passes too, since the rules may accept such a path.
        const verdict where = confinement_verdict(walk_device_path(device, c.argument));
        FUZZ_CHECK(where != verdict::refuse, "ls lists inside its tree only");
        // The option is looked up in the given words, so both forms of the command can match: five
        // words with "-1", four without.
        if (given.size() > 1 && given[1] == "-1") return {"ls", "-1", c.argument, ">", c.output};
        return {"ls", c.argument, ">", c.output};
    }
    case shell_op::remove_account:
        FUZZ_CHECK(ordinary_account(c.argument), "rm removes an ordinary account only");
        return {"rm", c.argument};
    case shell_op::set_preset:
        FUZZ_CHECK(c.number >= 0 && c.number < NUM_PRESETS, "set_preset takes a preset");
        // The number is printed in its plain decimal form, so a spelling such as "01" in the line
        // would not match "1".
        return {scripts + DEVICE_SCRIPT_SET_PRESET, std::to_string(c.number)};
    case shell_op::script:
        FUZZ_CHECK(one_of(c.argument, kPlainScripts, 6), "a script is one of the device's");
        return {scripts + c.argument};
    case shell_op::install:
        FUZZ_CHECK(one_of(c.argument, kInstallScripts, 2), "an installation is one of the device's");
        return {scripts + c.argument};
    case shell_op::dsp_set:
        FUZZ_CHECK(setting_named(c.argument), "dsp_set takes a setting");
        return {DORVAX_DSP_SET, c.argument};
    }
    // Reached only when op holds none of the values above, since every case returns.
    FUZZ_CHECK(false, "every command has a known kind");
    return {};
}

// Called once per confinement with the same line. The two may decide differently on a path, so
// each answer is judged by itself and they are not compared with each other.
void check(const scratch_device& device, const device_tree& tree, const std::string& line)
{
    std::vector<shell_command> commands;
    std::string reason;
    if (!parse_shell_line(line, tree, &commands, &reason)) {
        FUZZ_CHECK(!reason.empty(), "a refused line says why");
        return;
    }
    // Needed before the split into words: tabs and line feeds would vanish there as white space,
    // though a shell ends a command at a line feed. Bytes from 0x80 up pass, because account names
    // may hold umlauts.
    for (unsigned char c : line) FUZZ_CHECK(c >= 0x20 && c != 0x7F, "an accepted line holds no control character");
    const std::vector<std::string> parts = parts_of(line);
    FUZZ_CHECK(!commands.empty() && commands.size() <= 4, "a line holds one to four commands");
    // The loop below indexes commands by the number of the part, so the counts must agree first.
    FUZZ_CHECK(commands.size() == parts.size(), "every part of the line is one command");
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::vector<std::string> words = words_of(parts[i]);
        for (const std::string& word : words) {
            // Only a ">" standing alone is exempt; ">>" or ">file" is one word containing the byte
            // and fails.
            if (word != ">")
                FUZZ_CHECK(word.find_first_of(kShellBytes) == std::string::npos, "no word carries shell syntax");
        }
        FUZZ_CHECK(written_out(device, commands[i], words) == words, "the command is the words of its part");
        if (commands[i].op == shell_op::install) FUZZ_CHECK(commands.size() == 1, "an installation runs alone");
    }
}

}   // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Runs once before the first input, so that the setting names are in place when setting_named
    // goes through them.
    init_settings_mapping();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The device is shared by all inputs of the process; the lines are only parsed, never run, so
    // no input changes it for the next.
    scratch_device& device = the_scratch_device();
    const std::string line(reinterpret_cast<const char*>(data), std::min(size, kMaxLine));
    check(device, device.kernel_checked, line);
    check(device, device.path_checked, line);
    return 0;
}

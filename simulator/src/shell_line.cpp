/*
 * Turns one command line into a list of shell_command values, or refuses it with a reason; nothing
 * is executed here. parse_shell_line splits the line at ";" and then at blanks, and hands each
 * list of words to parse_command, which compares it with the fixed forms by word count and exact
 * words. The device tree is asked only whether a path to be listed stays inside the device. After
 * a refusal the output list may still hold the commands parsed before the bad one, so it counts
 * only together with a true return.
 */
#include "shell_line.h"

#include <cstring>
#include <sstream>

#include "accounts.h"
#include "device_clock.h"
#include "device_tree.h"
#include "serial-link/device_paths.h"
#include "serial-link/whole_number.h"
#include "settings/dorvax_settings.h"

namespace {

// The "+" belongs to the word: the format is compared as a whole, so no other date format passes.
const char kDateFormat[] = "+" DEVICE_TIME_FORMAT;
// Most commands one line may hold; a fifth makes the whole line fail.
const size_t kMaxCommands = 4;

const char* const kPlainScripts[] = {DEVICE_SCRIPT_SYNC_WITH_RTC,  DEVICE_SCRIPT_BUFFER_ON,
                                     DEVICE_SCRIPT_BUFFER_OFF,     DEVICE_SCRIPT_MONITORING_ON,
                                     DEVICE_SCRIPT_MONITORING_OFF, DEVICE_SCRIPT_SET_MEM_INFO};
// Kept apart from the plain scripts because parse_shell_line lets these run only as the sole
// command of a line.
const char* const kInstallScripts[] = {DEVICE_SCRIPT_UPDATE_FIRMWARE, DEVICE_SCRIPT_RUN_UPGRADE};

// Bytes that would mean something to a shell (quoting, expansion, pipes,
// redirection glued to a word, background jobs, globbing) are never accepted.
bool has_shell_syntax(const std::string& word)
{
    // The word is read as unsigned bytes, so those from 0x80 up are not taken for control
    // characters and pass. ";" is missing from the set because the line has already been split
    // there.
    for (unsigned char c : word) {
        if (c < 0x20 || c == 0x7F || strchr("|&<>$`\\\"'*?[]{}()~!#=\n", c)) return true;
    }
    return false;
}

// "/tmp/NAME" with a plain name: where a command may write its output.
bool valid_output(const std::string& path)
{
    const size_t tmp = strlen(DEVICE_TMP);
    // The second test refuses the bare folder, and thereby makes sure that name[0] below exists.
    if (path.compare(0, tmp, DEVICE_TMP) != 0 || path.size() == tmp) return false;
    std::string name = path.substr(tmp);
    // A leading dot rules out "." and "..". Since "/" is not among the characters allowed below,
    // the output stays directly in the temporary folder.
    if (name[0] == '.') return false;
    for (unsigned char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return true;
}

bool is_setting_name(const std::string& name)
{
    for (int s = 0; s < NUM_SETTINGS; ++s) {
        if (name == setting_name(s)) return true;
    }
    return false;
}

// Matches one command. The words must not be empty, since w[0] is read unasked; parse_shell_line
// sees to that. A form that fits but has a forbidden argument returns its own reason, while a
// wrong word count or an unknown word falls through to the general refusal at the end.
bool parse_command(const std::vector<std::string>& w, const device_tree& tree, shell_command* out, std::string* reason)
{
    const size_t n = w.size();
    // Checks the tail of a command and stores its output path. The word count is tested first,
    // which keeps both index accesses in range: in "date FORMAT > /tmp/t" there are 4 words, at is
    // 2, and 2 + 2 fits.
    auto redirect = [&](size_t at) {
        // w[at] == ">" and w[at + 1] is the output, the last word.
        if (n != at + 2 || w[at] != ">" || !valid_output(w[at + 1])) return false;
        out->output = w[at + 1];
        return true;
    };
    for (size_t i = 0; i < n; ++i) {
        // A ">" standing alone is left for redirect() to judge; one glued to other text is refused
        // as shell syntax.
        if (w[i] == ">") continue;
        if (has_shell_syntax(w[i])) {
            *reason = "shell syntax in \"" + w[i] + "\"";
            return false;
        }
    }
    if (w[0] == "date") {
        if (n == 4 && w[1] == kDateFormat && redirect(2)) {
            out->op = shell_op::print_date;
            return true;
        }
        // Only proves that the text is a date. The command carries the text itself, not this
        // value.
        time_t when;
        if (n == 3 && w[1] == "-s") {
            if (!parse_device_date(w[2], &when)) {
                *reason = "not a date: " + w[2];
                return false;
            }
            out->op = shell_op::set_date;
            out->argument = w[2];
            return true;
        }
    } else if (w[0] == "ls") {
        // Index of the path: "ls -1 PATH > /tmp/t" has 5 words and the path at 2, without "-1"
        // there are 4 words and it is at 1. Either way the count is at + 3.
        size_t at = (n > 1 && w[1] == "-1") ? 2 : 1;
        if (n == at + 3 && redirect(at + 1)) {
            if (!tree.stays_inside(w[at])) {
                *reason = "path outside the device: " + w[at];
                return false;
            }
            out->op = shell_op::list;
            out->argument = w[at];
            return true;
        }
    } else if (w[0] == "rm") {
        std::string name;
        // The name serves only for the check on protected accounts; the command keeps the full
        // path.
        if (n == 2 && account_from_path(w[1], &name)) {
            if (is_reserved_account(name) || is_superadmin_account(name)) {
                *reason = "account " + name + " cannot be removed";
                return false;
            }
            out->op = shell_op::remove_account;
            out->argument = w[1];
            return true;
        }
    } else if (w[0] == DORVAX_DSP_SET) {
        if (n == 2 && is_setting_name(w[1])) {
            out->op = shell_op::dsp_set;
            out->argument = w[1];
            return true;
        }
    } else if (w[0].compare(0, strlen(DORVAX_SCRIPTS), DORVAX_SCRIPTS) == 0) {
        std::string script = w[0].substr(strlen(DORVAX_SCRIPTS));
        long long preset = 0;
        // The length test admits a single digit only, so "03" is refused even though its value
        // might be in range.
        if (script == DEVICE_SCRIPT_SET_PRESET && n == 2 && w[1].size() == 1 &&
            parse_whole_number(w[1].c_str(), WHOLE_NUMBER_EXACT, 0, NUM_PRESETS - 1, &preset)) {
            out->op = shell_op::set_preset;
            out->number = static_cast<int>(preset);
            return true;
        }
        // A known script followed by extra words matches nothing here and ends in the general
        // refusal.
        for (const char* s : kPlainScripts) {
            if (script == s && n == 1) {
                out->op = shell_op::script;
                out->argument = script;
                return true;
            }
        }
        for (const char* s : kInstallScripts) {
            if (script == s && n == 1) {
                out->op = shell_op::install;
                out->argument = script;
                return true;
            }
        }
    }
    // Joined with single blanks, so the reason may show other spacing than the line had.
    std::string command;
    for (const std::string& word : w) command += (command.empty() ? "" : " ") + word;
    *reason = "not a device command: " + command;
    return false;
}

}   // namespace

bool parse_shell_line(const std::string& line, const device_tree& tree, std::vector<shell_command>* commands,
                      std::string* reason)
{
    commands->clear();
    // Has to come before the splitting: ">>" takes tabs and line ends for white space and would
    // swallow them unnoticed.
    for (unsigned char c : line) {
        if (c < 0x20 || c == 0x7F) {
            *reason = "control character in the line";
            return false;
        }
    }
    std::stringstream parts(line);
    std::string part;
    // getline yields no part after a final ";", so "a;" is one command, while "a;;b" has an empty
    // part in the middle and is refused.
    while (std::getline(parts, part, ';')) {
        std::istringstream words_in(part);
        std::vector<std::string> words;
        std::string word;
        while (words_in >> word) words.push_back(word);
        if (words.empty()) {
            *reason = "empty command";
            return false;
        }
        if (commands->size() == kMaxCommands) {
            *reason = "too many commands";
            return false;
        }
        shell_command command;
        if (!parse_command(words, tree, &command, reason)) return false;
        commands->push_back(command);
    }
    // Reached only for a line of length zero. A line of blanks has one part without words and was
    // refused above.
    if (commands->empty()) {
        *reason = "empty line";
        return false;
    }
    // An installation replaces the device's software: it is the whole line.
    for (const shell_command& c : *commands) {
        if (c.op == shell_op::install && commands->size() != 1) {
            *reason = "an installation runs alone";
            return false;
        }
    }
    return true;
}

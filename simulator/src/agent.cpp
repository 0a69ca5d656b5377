/*
 * Answers the requests that arrive over the link. handle picks a method by the request's code, and
 * that method checks the rights, works on the file tree, accounts, clock or signals, and adds its
 * records to the reply. The level of the last successful login is the session: login sets it, a
 * failed login or end_session clears it, and the checks for writes, accounts and installations
 * read it. A command line is parsed and checked as a whole before its first command runs. An
 * installation is only noted there; the caller must carry it out afterwards with run_installation.
 */
#include "agent.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "accounts.h"
#include "append_rules.h"
#include "device_clock.h"
#include "device_tree.h"
#include "factory.h"
#include "serial-link/device_paths.h"
#include "serial-link/whole_number.h"
#include "status_signals.h"
#include "trace.h"

namespace {

const size_t kMaxText = RECORD_PAYLOAD_SIZE - 1;   // 179 bytes of text in one record
const size_t kMaxLinesFile = 1 << 20;
const size_t kMaxMessages = 64 * 1024;
// The device's own files, which the programs do not name.
const char kMessages[] = DEVICE_TMP "messages";   // refused writes and other notices
const char kBufferState[] = DEVICE_TMP "buffer_state";
const char kMonitoringState[] = DEVICE_TMP "monitoring_state";
// Account management (creating accounts, setting passwords and levels,
// removing accounts) is for Superadministrators and the device's reserved
// accounts, the levels up to this one.
const int kHighestAccountManager = AUTH_LEVEL_SUPERADMINISTRATOR;

// strnlen stops at the end of the field, so a name that fills it without a terminating zero is
// still read correctly.
std::string name_of(const T_COMMAND& r)
{
    return std::string(r.name, strnlen(r.name, RECORD_NAME_SIZE));
}

std::string text_of(const T_COMMAND& r)
{
    return std::string(r.payload, strnlen(r.payload, RECORD_PAYLOAD_SIZE));
}

// A reply carries the request's name (which arrives zero-terminated) and a
// text cut to one record, or an integer value.
void add_text(agent_reply* reply, int code, const T_COMMAND& request, const std::string& text)
{
    reply->records.emplace_back();
    make_text_record(&reply->records.back(), code, request.name, text.c_str());
}

void add_value(agent_reply* reply, int code, const T_COMMAND& request, int value)
{
    reply->records.emplace_back();
    make_value_record(&reply->records.back(), code, request.name, value);
}

void add_result(agent_reply* reply, const T_COMMAND& request, bool ok)
{
    add_text(reply, ok ? static_cast<int>(CMD_ACK) : static_cast<int>(CMD_FAILED), request, "");
}

// strchr also finds the terminating zero of its own list, so zero bytes at the end are removed
// along with blanks and line ends.
std::string trimmed(std::string text)
{
    while (!text.empty() && strchr(" \t\r\n", text.back())) text.pop_back();
    return text;
}

// The first line of a package names what it installs (printable, at most 59 characters).
std::string package_title(const std::string& content)
{
    // Without a line end, find gives npos and the whole content is the line. An empty result makes
    // run_installation use a fallback.
    std::string line = trimmed(content.substr(0, content.find('\n')));
    std::string out;
    for (unsigned char c : line) {
        if (c >= 0x20 && c < 0x7F && out.size() < 59) out += static_cast<char>(c);
    }
    return out;
}

// "build 1187" -> "build 1188": the last number in a text, one higher.
std::string next_version(const std::string& text)
{
    // Looks for the last digit, then walks back to the start of its group, and keeps what stands
    // around it: "v7b" becomes "v8b". A text without digits gets " 1" added, so an empty one
    // becomes " 1".
    std::string t = trimmed(text);
    size_t end = t.find_last_of("0123456789");
    if (end == std::string::npos) return t + " 1";
    size_t start = end;
    while (start > 0 && t[start - 1] >= '0' && t[start - 1] <= '9') --start;
    // A number too large to count on is treated like none.
    long long number = 0;
    // The largest value is excluded because adding one to it would overflow, which is undefined
    // for a signed number.
    if (!parse_whole_number(t.substr(start, end - start + 1).c_str(), WHOLE_NUMBER_EXACT, &number) ||
        number == std::numeric_limits<long long>::max())
        return t + " 1";
    return t.substr(0, start) + std::to_string(number + 1) + t.substr(end + 1);
}

}   // namespace

device_agent::device_agent(const device_tree& tree, account_store& accounts, device_clock& clock,
                           status_signals& signals, link_trace& trace)
    : tree_(tree), accounts_(accounts), clock_(clock), signals_(signals), trace_(trace)
{
    // The rules must have learned the tree before the first client_write asks them for a verdict.
    rules_.learn(tree_);
}

// The caller may use one reply again and again, so it is emptied first. After that only login sets
// delay_ms and only an installation sets install. An unknown code is answered with a failure
// instead of silence.
void device_agent::handle(const T_COMMAND& request, agent_reply* reply)
{
    reply->records.clear();
    reply->install = false;
    reply->delay_ms = 0;
    switch (request.code) {
    case CMD_READ_FILE: read_file(request, reply); break;
    case CMD_WRITE_FILE: write_file(request, reply); break;
    case CMD_APPEND_LINE: append_line(request, reply); break;
    case CMD_READ_LINES: read_lines(request, reply); break;
    case CMD_MESSAGE: message(request, reply); break;
    case CMD_CREATE_ACCOUNT: create_account(request, reply); break;
    case CMD_LOGIN: login(request, reply); break;
    case CMD_SET_LEVEL: set_level(request, reply); break;
    case CMD_RUN_COMMAND: shell(request, reply); break;
    case CMD_LOOPBACK: reply->records.push_back(request); break;   // the echo
    default:
        trace_.event("unknown code " + std::to_string(request.code));
        add_result(reply, request, false);
        break;
    }
}

void device_agent::read_file(const T_COMMAND& request, agent_reply* reply)
{
    std::string path = name_of(request);
    // The level file is brought up to date just before it is read, so that the reply holds the
    // present level.
    if (path == DEVICE_DSP_LEVEL_FILE) signals_.refresh_level();
    std::string content;
    if (!tree_.read_file(path, &content, kMaxText)) {
        add_result(reply, request, false);
        return;
    }
    add_text(reply, CMD_ACK, request, content);
}

// The rules are applied inside tree_.write_file, which hands the target to check; an empty refusal
// lets the write go on. The right comes first, then whether a new file may be made, then the
// client's limits. A smaller level has more rights: with highest_level 3 a session of level 3
// passes and one of level 4 is refused. A false result without a traced refusal means that the
// write itself failed.
bool device_agent::client_write(const std::string& path, const std::string& content, const std::string& what)
{
    std::string refusal;
    write_target written{};
    auto check = [&](const write_target& target) {
        const write_verdict verdict = rules_.verdict_for(target);
        if (verdict.right == write_right::never) {
            refusal = verdict.reason;
        } else if (verdict.right == write_right::logged_in &&
                   !(session_level_ && *session_level_ <= verdict.highest_level)) {
            refusal = std::string(verdict.reason) + "; " +
                      (session_level_ ? "the account logged in has level " + std::to_string(*session_level_)
                                      : std::string("nobody is logged in"));
        } else if (!target.exists && !rules_.may_create(target)) {
            refusal = "the device makes no new file there";
        } else if (!client_files_.fits(target, content.size())) {
            refusal = "the client's files would pass " + std::to_string(client_files::kMaxFiles) + " files or " +
                      std::to_string(client_files::kMaxBytes) + " bytes";
        }
        written = target;
        return refusal.empty();
    };
    const bool ok = tree_.write_file(path, content, check);
    // Counted only after a successful write, so a refused or failed one uses up none of the
    // client's limits.
    if (ok) client_files_.wrote(written, content.size());
    if (!refusal.empty()) trace_.event(what + " refused: " + refusal);
    return ok;
}

// is_text is tested first because the payload is read as text; a record with an integer value is
// answered with a failure.
void device_agent::write_file(const T_COMMAND& request, agent_reply* reply)
{
    add_result(reply, request,
               request.is_text != 0 && client_write(name_of(request), text_of(request),
                                                    "write to " + quote_bytes(request.name, RECORD_NAME_SIZE)));
}

void device_agent::append_line(const T_COMMAND& request, agent_reply* reply)
{
    const std::string path = name_of(request);
    const std::string what = "append to " + quote_bytes(request.name, RECORD_NAME_SIZE);
    // Appending has its own list of files, each with a level and a size limit, and does not go
    // through client_write.
    const append_rule* rule = append_rule_for(path);
    if (!rule) {
        trace_.event(what + " refused: the file takes no appended lines");
        add_result(reply, request, false);
        return;
    }
    if (request.is_text == 0 || !session_allows(rule->highest_level, what)) {
        add_result(reply, request, false);
        return;
    }
    std::string line = text_of(request);
    if (line.empty() || line.back() != '\n') line += '\n';   // what is appended stays a line
    bool ok = tree_.append_within(path, line, rule->max_bytes);
    off_t size = 0;
    // append_within says only whether it worked, so the size is compared again to trace the cause.
    // With a limit of 1000 and a file of 990 bytes, a line of 10 still fits and one of 11 is
    // traced as too long.
    if (!ok && tree_.file_size(path, &size) && size + static_cast<off_t>(line.size()) > rule->max_bytes)
        trace_.event(what + " refused: the file would pass " + std::to_string(rule->max_bytes) + " bytes");
    add_result(reply, request, ok);
}

// Each line keeps its line end, so the receiver can join the pieces of a long one. A line of 400
// bytes travels as records of 179, 179 and 42. An empty file gives only the closing record.
void device_agent::read_lines(const T_COMMAND& request, agent_reply* reply)
{
    std::string content;
    if (!tree_.read_file(name_of(request), &content, kMaxLinesFile)) {
        add_result(reply, request, false);
        return;
    }
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        end = end == std::string::npos ? content.size() : end + 1;
        // A line longer than one record travels in several.
        for (size_t piece = pos; piece < end; piece += kMaxText) {
            add_text(reply, CMD_READ_LINES, request, content.substr(piece, std::min(kMaxText, end - piece)));
        }
        pos = end;
    }
    add_result(reply, request, true);   // the record that ends the listing
}

// The message that ends a loopback test is acknowledged but not logged; for the rest, too, the
// reply does not depend on whether the log could be written.
void device_agent::message(const T_COMMAND& request, agent_reply* reply)
{
    std::string name = name_of(request);
    std::string text = text_of(request);
    if (name != LOOPBACK_FINISHED_NAME) {
        // The device keeps refused writes and other notices; the log starts
        // again when it has grown large.
        off_t size = 0;
        // The size is tested before the new line is added, so the log can pass the limit by the
        // last line written.
        if (tree_.file_size(kMessages, &size) && size > static_cast<off_t>(kMaxMessages))
            tree_.write_file(kMessages, "");
        // One line per message whatever it holds: a line end or another
        // control byte in it is written as an escape.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        tree_.append_file(kMessages, quote_bytes(name.c_str(), name.size()) + ": " +
                                         quote_bytes(text.c_str(), text.size()) + "\n");
    }
    add_result(reply, request, true);
}

bool device_agent::may_manage_accounts(const std::string& what) const
{
    return session_allows(kHighestAccountManager, what);
}

// Without a session everything is refused. The test for one comes first, as an empty
// session_level_ must not be dereferenced.
bool device_agent::session_allows(int highest_level, const std::string& what) const
{
    if (session_level_ && *session_level_ <= highest_level) return true;
    trace_.event(what + " refused: " +
                 (session_level_ ? "the account logged in has level " + std::to_string(*session_level_)
                                 : std::string("nobody is logged in")));
    return false;
}

// Removes the files the client wrote as well as the level; a failed login clears only the level.
void device_agent::end_session()
{
    session_level_.reset();
    client_files_.remove_all(tree_);
}

// Compares the two levels and nothing else: a session of level 3 may change accounts of level 3 or
// higher numbers, but not one of level 2. It is true without a session and for an account that
// does not exist yet, so callers must ask may_manage_accounts first.
bool device_agent::may_change_account(const std::string& name, const std::string& what) const
{
    int level = 0;
    if (!session_level_ || !accounts_.level_of(name, &level) || level >= *session_level_) return true;
    trace_.event(what + " refused: the account has more rights (level " + std::to_string(level) +
                 ") than the one logged in (level " + std::to_string(*session_level_) + ")");
    return false;
}

// One request both creates an account and changes a password; a new name passes may_change_account
// because it has no level yet.
void device_agent::create_account(const T_COMMAND& request, agent_reply* reply)
{
    const std::string what = "password of " + quote_bytes(request.name, RECORD_NAME_SIZE);
    if (!may_manage_accounts(what)) {
        add_result(reply, request, false);
        return;
    }
    std::string name;
    bool ok = false;
    if (request.is_text != 0 && account_from_path(name_of(request), &name)) {
        if (!may_change_account(name, what)) {
            add_result(reply, request, false);
            return;
        }
        std::string password = text_of(request);
        ok = accounts_.set_password(name, password);
        sodium_memzero(&password[0], password.size());
    }
    if (!ok) trace_.event("account not stored: " + quote_bytes(request.name, RECORD_NAME_SIZE));
    add_result(reply, request, ok);
}

// The delay is read before this attempt is counted, so a failure lengthens the wait of the next
// login and not its own. A path that names no account leaves the name empty and still goes through
// check. On success the reply carries the level as its value.
void device_agent::login(const T_COMMAND& request, agent_reply* reply)
{
    // Held back alike whatever the outcome, by the failures before this one.
    reply->delay_ms = backoff_.delay_ms();
    if (reply->delay_ms > 0)
        trace_.event("login answered after " + std::to_string(reply->delay_ms) + " ms: " +
                     std::to_string(backoff_.failures_in_a_row()) + " failed logins in a row");
    std::string name;
    if (!account_from_path(name_of(request), &name)) name.clear();
    // Every login costs one password check, for a name with no account too.
    std::string password = request.is_text != 0 ? text_of(request) : std::string();
    int level = 0;
    // check stands before the test of is_text so that its work is done for a request without text
    // too; the other way round && would skip it.
    bool ok = accounts_.check(name, password, &level) && request.is_text != 0;
    sodium_memzero(&password[0], password.size());
    if (ok) {
        backoff_.succeeded();
        session_level_ = level;
        add_value(reply, CMD_ACK, request, level);
    } else {
        backoff_.failed();
        session_level_.reset();   // a failed login ends the session that was there
        add_result(reply, request, false);
    }
}

// may_manage_accounts comes first, which also guarantees that session_level_ holds a value where
// it is dereferenced below. A session of level 3 can grant 3 or 4, one of level 1 can grant 1 to
// 4. A request with text skips the range test and fails further down.
void device_agent::set_level(const T_COMMAND& request, agent_reply* reply)
{
    const std::string what = "level of " + quote_bytes(request.name, RECORD_NAME_SIZE);
    if (!may_manage_accounts(what)) {
        add_result(reply, request, false);
        return;
    }
    // A session grants the levels of accounts from its own level to an
    // Administrator's, never more rights than it has.
    if (request.is_text == 0 && (request.value < *session_level_ || request.value > AUTH_LEVEL_ADMINISTRATOR)) {
        trace_.event(what + " refused: level " + std::to_string(request.value) + " is not one from " +
                     std::to_string(*session_level_) + " to " + std::to_string(AUTH_LEVEL_ADMINISTRATOR));
        add_result(reply, request, false);
        return;
    }
    std::string name;
    bool ok = request.is_text == 0 && account_from_path(name_of(request), &name) && may_change_account(name, what) &&
              accounts_.set_level(name, request.value);
    if (!ok) trace_.event("level not stored: " + quote_bytes(request.name, RECORD_NAME_SIZE));
    add_result(reply, request, ok);
}

// Goes through the commands twice, first for the rights and then to run them. A check moved into
// run would come too late, as earlier commands of the line would have taken effect already. reason
// stays empty when the request holds no text.
void device_agent::shell(const T_COMMAND& request, agent_reply* reply)
{
    std::vector<shell_command> commands;
    std::string reason;
    if (request.is_text == 0 || !parse_shell_line(text_of(request), tree_, &commands, &reason)) {
        trace_.event("refused command line (" + (reason.empty() ? std::string("no text") : reason) + ")");
        add_result(reply, request, false);
        return;
    }
    // A line that removes an account runs only for an account manager, an
    // installation only for a Superadministrator or a more privileged
    // login, and then as a whole: nothing of a refused line runs.
    for (const shell_command& command : commands) {
        // The installations run for the login the firmware window needs.
        if (command.op == shell_op::install && !session_allows(AUTH_LEVEL_SUPERADMINISTRATOR, command.argument)) {
            add_result(reply, request, false);
            return;
        }
        if (command.op != shell_op::remove_account) continue;
        const std::string what = "rm " + quote_bytes(command.argument.c_str(), command.argument.size());
        std::string name;
        account_from_path(command.argument, &name);
        if (!may_manage_accounts(what) || !may_change_account(name, what)) {
            add_result(reply, request, false);
            return;
        }
    }
    bool ok = true;
    for (const shell_command& command : commands) {
        // Like a shell running "a; b": each command runs, the last failure counts.
        if (!run(command, reply)) ok = false;
    }
    // An accepted installation gets no result record here; reply->install tells the caller that it
    // is still to be run.
    if (!reply->install) add_result(reply, request, ok);
}

// Falls back to preset 1 when the file cannot be read or holds anything but one digit. The line
// end that set_preset writes is trimmed first, so "3\n" gives 3.
int device_agent::active_preset() const
{
    std::string text;
    if (!tree_.read_file(DORVAX_CURRENT_PRESET, &text, 16)) return 1;
    text = trimmed(text);
    if (text.size() != 1 || text[0] < '0' || text[0] > '9') return 1;
    return text[0] - '0';
}

// *value holds the preset's text even when nothing had to be written, which dsp_set uses for its
// trace.
bool device_agent::copy_setting_to_current(int preset, const std::string& name, std::string* value)
{
    std::string from = DORVAX_SETTINGS + std::to_string(preset) + "/" + name;
    if (!tree_.read_file(from, value, kMaxText)) return false;
    // A value the running configuration holds already is not written again:
    // choosing a preset rewrites only what differs, so that the reply does
    // not wait for a rewrite of every file of the preset.
    const std::string to = DORVAX_CURRENT_SETTINGS + name;
    std::string running;
    if (tree_.read_file(to, &running, kMaxText) && running == *value) return true;
    return tree_.write_file(to, *value);
}

bool device_agent::run(const shell_command& command, agent_reply* reply)
{
    switch (command.op) {
    // The output file is named by the client, so it goes through client_write and meets the same
    // limits as a direct write.
    case shell_op::print_date: return client_write(command.output, clock_.format_now() + "\n", "date output");
    case shell_op::set_date: {
        bool ok = clock_.set_from_text(command.argument);
        trace_.event("clock set to " + clock_.format_now());
        return ok;
    }
    case shell_op::list: {
        std::string out;
        bool ok = true;
        std::vector<std::string> names;
        if (tree_.is_folder(command.argument) && tree_.list_folder(command.argument, &names)) {
            for (const std::string& n : names) out += n + "\n";
        } else if (tree_.exists(command.argument)) {
            out = command.argument + "\n";
        } else {
            ok = false;   // ls complains on its error output; the redirected file stays empty
        }
        // client_write stands first so that the output file is written even when the listed path
        // does not exist; the command still counts as failed.
        return client_write(command.output, out, "ls output") && ok;
    }
    case shell_op::remove_account: {
        bool ok = tree_.remove_file(command.argument);
        if (ok) trace_.event("removed " + command.argument);
        return ok;
    }
    // The number is stored before the values are copied, and dsp_set later reads it through
    // active_preset to find the preset to copy from.
    case shell_op::set_preset: {
        if (!tree_.write_file(DORVAX_CURRENT_PRESET, std::to_string(command.number) + "\n")) return false;
        std::vector<std::string> names;
        if (!tree_.list_folder(DORVAX_SETTINGS + std::to_string(command.number), &names)) return false;
        std::string value;
        for (const std::string& n : names) copy_setting_to_current(command.number, n, &value);
        trace_.event(DEVICE_SCRIPT_SET_PRESET " " + std::to_string(command.number));
        return true;
    }
    case shell_op::dsp_set: {
        std::string value;
        bool ok = copy_setting_to_current(active_preset(), command.argument, &value);
        trace_.event("dsp_set " + command.argument + " = " +
                     (ok ? quote_bytes(value.c_str(), value.size()) : std::string("(not readable)")));
        return ok;
    }
    case shell_op::script: {
        const std::string& s = command.argument;
        trace_.event("script " + s);
        if (s == DEVICE_SCRIPT_SYNC_WITH_RTC) return clock_.sync_to_rtc();
        if (s == DEVICE_SCRIPT_SET_MEM_INFO) {
            signals_.refresh_memory();
            return true;
        }
        // Four scripts are reduced to two flags. Monitoring on, for example, gives on = true and
        // buffer = false. Any other name would count as monitoring off, so a new script needs its
        // own branch above this line.
        bool on = s == DEVICE_SCRIPT_BUFFER_ON || s == DEVICE_SCRIPT_MONITORING_ON;
        bool buffer = s == DEVICE_SCRIPT_BUFFER_ON || s == DEVICE_SCRIPT_BUFFER_OFF;
        if (buffer) {
            signals_.set_buffer(on);
        } else {
            signals_.set_monitoring(on);
        }
        return tree_.write_file(buffer ? kBufferState : kMonitoringState, on ? "on\n" : "off\n");
    }
    // Only makes sure that the package can be read and notes the script's name; the tree stays
    // unchanged until run_installation.
    case shell_op::install: {
        const char* package =
            command.argument == DEVICE_SCRIPT_UPDATE_FIRMWARE ? DEVICE_FIRMWARE_PACKAGE : DEVICE_UPGRADE_PACKAGE;
        std::string content;
        if (!tree_.read_file(package, &content, 4096)) {
            trace_.event(command.argument + ": no package " + package);
            return false;
        }
        trace_.event(command.argument + ": installing " + package);
        pending_install_ = command.argument;
        reply->install = true;
        return true;
    }
    }
    return false;
}

// The noted name is taken and cleared at once, so a second call, or one without an accepted
// installation, does nothing.
void device_agent::run_installation()
{
    std::string what = pending_install_;
    pending_install_.clear();
    if (what.empty()) return;
    bool firmware = what == DEVICE_SCRIPT_UPDATE_FIRMWARE;
    const char* package = firmware ? DEVICE_FIRMWARE_PACKAGE : DEVICE_UPGRADE_PACKAGE;
    std::string content, old;
    tree_.read_file(package, &content, 4096);
    std::string title = package_title(content);
    if (firmware) {
        // New software: versions change, every setting is back to its default.
        tree_.read_file(DORVAX_FIRMWARE_VERSION, &old, kMaxText);
        // A title in the package becomes the version as it stands; without one the old version is
        // counted up.
        tree_.write_file(DORVAX_FIRMWARE_VERSION, (title.empty() ? next_version(old) : title) + "\n");
        tree_.read_file(DORVAX_FW_VERSION, &old, kMaxText);
        // This version takes no title and is counted up at each firmware installation, from "12"
        // to "13" for example.
        tree_.write_file(DORVAX_FW_VERSION, next_version(old) + "\n");
        reset_settings_to_factory(tree_.root());
    } else {
        if (!tree_.append_within(DORVAX_FEATURES, (title.empty() ? std::string("feature") : title) + "\n", kFeaturesMaxBytes))
            trace_.event(std::string("features not recorded: ") + DORVAX_FEATURES + " is full");
    }
    tree_.remove_file(package);   // a package is installed once
    trace_.event(what + " done");
}

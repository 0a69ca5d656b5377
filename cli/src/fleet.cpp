/*
 * Carries out one subcommand on several ports by running the tool once for each and joining the
 * results. The ports are first resolved to names and paths, then a command line is built for each,
 * and run_fleet starts them all and collects what they say. Devices, argument lists and collected
 * results belong together by index, so the lists given to run_fleet must have the same length and
 * order. The events change the results through a callback in the calling thread, so no lock is
 * needed. Apart from progress and failed starts, nothing is printed until the last run has ended.
 */
#include "fleet.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "exit_codes.h"
#include "fleet_runs.h"
#include "messages.h"
#include "serial-link/utils.h"

const char FLEET_MEMBER_OPTION[] = "--fleet-member";

namespace {

// The control character in front keeps an ordinary message from passing for progress. The escape
// ends at 1e because "p" is not a hexadecimal digit.
const char PROGRESS_MARK[] = "\x1eprogress ";

// What is known of one run. partial_err holds the start of a line whose end has not come yet.
struct member {
    bool running = false;
    std::string out_text, err_text, partial_err;
    std::string progress;   // the last progress it told
    // Starts as refused, so a run whose end is never reported counts as failed.
    int code = EXIT_REFUSED;
};

// Takes the progress lines out of what a member said on standard error.
void take_progress(member* m, const char* data, size_t size)
{
    // Pieces arrive cut at any byte, so a mark or a line may be spread over two of them. Only
    // complete lines are judged, and the rest waits for the next piece.
    m->partial_err.append(data, size);
    size_t end;
    while ((end = m->partial_err.find('\n')) != std::string::npos) {
        const std::string line = m->partial_err.substr(0, end + 1);
        m->partial_err.erase(0, end + 1);
        // The progress text is kept without the mark and the newline, and a later one replaces it.
        // Other lines keep their newline and are printed after the runs.
        if (line.compare(0, std::strlen(PROGRESS_MARK), PROGRESS_MARK) == 0)
            m->progress = line.substr(std::strlen(PROGRESS_MARK), line.size() - std::strlen(PROGRESS_MARK) - 1);
        else
            m->err_text += line;
    }
}

// One line per device, rewritten in place (the cursor goes back up over them).
void draw_progress(const std::vector<fleet_device>& devices, const std::vector<member>& members, bool redraw)
{
    // Moves the cursor up by one line per device. The first drawing must not do this, as no lines
    // of its own stand above it yet.
    if (redraw) std::fprintf(stderr, "\033[%zuA", devices.size());
    for (size_t i = 0; i < devices.size(); ++i) {
        const member& m = members[i];
        const std::string state = m.running ? m.progress : (m.code == EXIT_REFUSED ? "failed" : "done");
        // The old line is erased first, or the tail of a longer text would remain behind a shorter
        // one.
        std::fprintf(stderr, "\r\033[Kovqctl: %s: %s\n", devices[i].name.c_str(), state.c_str());
    }
    std::fflush(stderr);
}

// Every line of text opened by "NAME: " (results) or, for messages,
// "ovqctl: NAME: " in place of the run's own "ovqctl: ".
void print_prefixed(FILE* stream, const std::string& name, const std::string& text, bool messages)
{
    const std::string tool = "ovqctl: ";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a newline ends at the last character, and one is added after
        // printing. For "a\nbc" the second round starts at 2, takes end as 3, prints "bc" and adds
        // the newline.
        if (end == std::string::npos) end = text.size() - 1;
        std::string line = text.substr(at, end + 1 - at);
        // With the name COM2, "ovqctl: no answer" becomes "ovqctl: COM2: no answer", so the tool's
        // name is not printed twice.
        if (messages && line.compare(0, tool.size(), tool) == 0) line.erase(0, tool.size());
        std::fprintf(stream, "%s%s: %s", messages ? tool.c_str() : "", name.c_str(), line.c_str());
        if (text[end] != '\n') std::fputc('\n', stream);
        at = end + 1;
    }
}

}   // namespace

// *out is cleared first and is complete only after true: a label that is not found ends the search
// with the earlier devices still in it.
bool fleet_devices(bool all, const std::vector<std::string>& ports, std::vector<fleet_device>* out)
{
    out->clear();
    const int count = get_num_ports();
    if (all) {
        for (int i = 0; i < count; ++i) out->push_back({port_label(i), bsdDevicePaths[i]});
        if (out->empty()) print_error("no device found");
        return !out->empty();
    }
    for (const std::string& port : ports) {
        if (!is_port_label(port)) {
            // Anything that is not a label is passed on as a path without looking it up among the
            // ports.
            out->push_back({port, port});
            continue;
        }
        int slot = 0;
        while (slot < count && port_label(slot) != port) ++slot;
        // No port matched, which is also the case when there are none; count tells which of the
        // two to print.
        if (slot == count) {
            print_refusal(port, count > 0 ? "no such port" : "no device found");
            return false;
        }
        out->push_back({port, bsdDevicePaths[slot]});
    }
    return true;
}

std::vector<std::string> fleet_member_args(const std::vector<std::string>& args, const std::string& subcommand,
                                           const std::string& path, const std::vector<std::string>& extra)
{
    std::vector<std::string> result;
    bool placed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // In this form the value is the next argument, so it is skipped too.
        if (args[i] == "--port" || args[i] == "--password-file") {
            ++i;
            continue;
        }
        // 7 and 16 are the lengths of the two prefixes compared. Here the value is part of the
        // same argument, so nothing more is skipped.
        if (args[i].compare(0, 7, "--port=") == 0 || args[i].compare(0, 16, "--password-file=") == 0 ||
            args[i] == "--all")
            continue;
        result.push_back(args[i]);
        // Only the first match counts, so a later argument that happens to equal the subcommand is
        // copied as it is. For path P, "backup --all x" becomes "backup --port P --fleet-member",
        // then extra, then "x".
        if (!placed && args[i] == subcommand) {
            placed = true;
            result.push_back("--port");
            result.push_back(path);
            result.push_back(FLEET_MEMBER_OPTION);
            result.insert(result.end(), extra.begin(), extra.end());
        }
    }
    return result;
}

int run_fleet(const std::vector<fleet_device>& devices, const std::vector<std::vector<std::string>>& member_args,
              const std::string& input)
{
    // Sized once and not resized later, so the references taken in the callback stay valid.
    std::vector<member> members(devices.size());
    for (member& m : members) {
        m.progress = "starting";
        m.running = true;
    }
    const bool terminal = !output.quiet && ::isatty(STDERR_FILENO);
    if (terminal) draw_progress(devices, members, false);
    run_fleet_processes(member_args, input, [&](const fleet_event& event) {
        member& m = members[event.run];
        switch (event.kind) {
        // Results do not show in the progress lines, so this case returns without redrawing them.
        case fleet_event::OUTPUT: m.out_text += event.data; return;
        case fleet_event::ERROR_OUTPUT: take_progress(&m, event.data.data(), event.data.size()); break;
        case fleet_event::ENDED:
            m.code = event.exit_status;
            m.running = false;
            // A last message without a newline is still waiting in partial_err and would be lost
            // without this. The end of a run is reported after all its output.
            m.err_text += m.partial_err;
            break;
        case fleet_event::NOT_STARTED:
            print_refusal(devices[event.run].name, "could not start: " + event.data);
            m.code = EXIT_REFUSED;
            m.running = false;
            break;
        }
        if (terminal) draw_progress(devices, members, true);
    });

    // Two devices that gave the same serial number saved one file: only one
    // of the backups is there, and neither run may count as done.
    for (size_t i = 0; i < members.size(); ++i)
        for (size_t j = i + 1; j < members.size(); ++j) {
            const std::string& a = members[i].out_text;
            // The whole output must be equal, path included; two different "saved" lines are no
            // clash.
            if (a.compare(0, 6, "saved ") != 0 || a != members[j].out_text) continue;
            for (member* m : {&members[i], &members[j]}) {
                // Cuts off "saved " (6 characters) and the closing newline: "saved /b/1.cfg\n" has
                // 15 characters, and the 8 from position 6 are the path.
                m->err_text += "another device has the same serial number: " + a.substr(6, a.size() - 7) +
                               " holds the backup of one of them\n";
                m->code = EXIT_REFUSED;
            }
        }

    // The exit codes rise with severity, so the largest is the worst: runs that ended with 0, 1
    // and 0 give 1.
    int worst = EXIT_CLEAN;
    for (size_t i = 0; i < devices.size(); ++i) {
        const member& m = members[i];
        print_prefixed(stdout, devices[i].name, m.out_text, false);
        // Standard output is buffered. Without the flush, a device's messages could come out ahead
        // of its results when both streams go to the same place.
        std::fflush(stdout);
        print_prefixed(stderr, devices[i].name, m.err_text, true);
        worst = std::max(worst, m.code);
    }
    // A loop of its own, so that the result lines stand together after all the output.
    for (size_t i = 0; i < devices.size(); ++i) {
        const int code = members[i].code;
        print_refusal(devices[i].name + " (" + devices[i].path + ")",
                      code == EXIT_CLEAN      ? "done"
                      : code == EXIT_REPORTED ? "done, with report lines (exit status 1)"
                                              : "failed (exit status " + std::to_string(code) + ")");
    }
    return worst;
}

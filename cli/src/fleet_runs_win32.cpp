// The runs of a fleet on Windows: this program's own executable started with
// CreateProcessW, its standard output and error read through pipes, one
// reading thread per pipe handing the pieces to the calling thread.
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "exit_codes.h"
#include "fleet_runs.h"
#include "serial-link/win32_text.h"

namespace {

// One argument as CommandLineToArgvW reads it back.
std::wstring quoted(const std::wstring& arg)
{
    // An empty argument needs the quotes, or it would vanish from the command line. Backslashes
    // alone need none: C:\x stays as it is.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only in front of a quote, so they are held back until the next
        // character is known. One before a quote becomes three: the first two read back as one,
        // and the third makes the quote literal.
        if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
        else out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::string reason_of(DWORD code)
{
    return "error " + std::to_string(code);
}

// What the reading threads found, for the calling thread.
struct event_queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<fleet_event> events;
    // Called by all the reading threads. One thread takes events out, so waking one is enough.
    void push(fleet_event event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(std::move(event));
        changed.notify_one();
    }
};

// open_pipes counts the pipes that have not ended. The readers must be joined before this is
// destroyed, since destroying a joinable thread ends the program.
struct run_state {
    HANDLE process = nullptr;
    int open_pipes = 0;
    std::thread readers[2];
};

// Takes over the pipe's handle and closes it. The closing event is pushed last, so it follows
// every piece of the same pipe.
void read_pipe(HANDLE pipe, size_t run, fleet_event::kind_type kind, event_queue* queue)
{
    char buffer[8192];
    DWORD got = 0;
    // ReadFile fails once the last write end is closed and the pipe is empty, which is the normal
    // way out of the loop.
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        fleet_event event;
        event.run = run;
        event.kind = kind;
        event.data.assign(buffer, got);
        queue->push(std::move(event));
    }
    CloseHandle(pipe);
    fleet_event closed;   // a piece of nothing: the pipe ended
    closed.run = run;
    closed.kind = kind;
    // -1 marks the event for the calling thread's loop, which does not pass it to on_event.
    closed.exit_status = -1;
    queue->push(std::move(closed));
}

}   // namespace

void run_fleet_processes(const std::vector<std::vector<std::string>>& args, const std::string& input,
                         const std::function<void(const fleet_event&)>& on_event)
{
    wchar_t self[MAX_PATH];
    const DWORD self_length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    event_queue queue;
    std::vector<run_state> runs(args.size());
    size_t running = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE out_read, out_write, err_read, err_write, in_read = nullptr, in_write = nullptr;
        // A length of MAX_PATH means that the path was cut off, so the program could not be
        // started by it.
        bool ok = self_length > 0 && self_length < MAX_PATH;
        ok = ok && CreatePipe(&out_read, &out_write, &inherit, 0);
        ok = ok && CreatePipe(&err_read, &err_write, &inherit, 0);
        // Made even for empty input: its write end is then closed unwritten and the run reads an
        // end at once. The size asks for room for the whole input.
        ok = ok && CreatePipe(&in_read, &in_write, &inherit, static_cast<DWORD>(input.size() + 1));
        if (!ok) {
            fleet_event event;
            event.run = i;
            event.kind = fleet_event::NOT_STARTED;
            event.data = reason_of(GetLastError());
            on_event(event);
            continue;
        }
        // Both ends of each pipe were made inheritable; the parent's ends must not be. A run
        // holding the write end of its own standard input would never see that input end.
        SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
        std::wstring command = quoted(self);
        for (const std::string& a : args[i]) command += L" " + quoted(utf8_to_wide(a));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in_read;
        startup.hStdOutput = out_write;
        startup.hStdError = err_write;
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into the command line, so it gets the string's own buffer.
        // Handles must be inherited for the three standard streams to reach the run.
        const bool started = CreateProcessW(self, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                            &process) != 0;
        // Taken at once, as the closing calls below may change it.
        const DWORD start_error = GetLastError();
        // The pipes end only when no write end is open, so the parent's copies go now. This must
        // also come before the next start, because that run would inherit them too.
        CloseHandle(out_write);
        CloseHandle(err_write);
        CloseHandle(in_read);
        // A password line fits the pipe's buffer: written at once, then closed.
        DWORD written = 0;
        if (started && !input.empty()) WriteFile(in_write, input.data(), static_cast<DWORD>(input.size()), &written,
                                                 nullptr);
        CloseHandle(in_write);
        if (!started) {
            CloseHandle(out_read);
            CloseHandle(err_read);
            fleet_event event;
            event.run = i;
            event.kind = fleet_event::NOT_STARTED;
            event.data = reason_of(start_error);
            on_event(event);
            continue;
        }
        CloseHandle(process.hThread);
        runs[i].process = process.hProcess;
        runs[i].open_pipes = 2;
        // The threads keep a pointer to queue, which outlives them because they are joined before
        // this function returns.
        runs[i].readers[0] = std::thread(read_pipe, out_read, i, fleet_event::OUTPUT, &queue);
        runs[i].readers[1] = std::thread(read_pipe, err_read, i, fleet_event::ERROR_OUTPUT, &queue);
        ++running;
    }
    while (running > 0) {
        fleet_event event;
        {
            std::unique_lock<std::mutex> lock(queue.mutex);
            // The condition is tested before waiting, so events pushed earlier are not missed and
            // a false wake-up does no harm.
            queue.changed.wait(lock, [&] { return !queue.events.empty(); });
            event = std::move(queue.events.front());
            queue.events.pop_front();
        }
        if (event.exit_status != -1) {
            // Called with the queue unlocked, so the readers can go on pushing while the event is
            // handled.
            on_event(event);
            continue;
        }
        run_state& run = runs[event.run];
        // Two closing events come per run: the first brings the count from 2 to 1 and the loop
        // goes on, the second brings it to 0 and the run is finished off.
        if (--run.open_pipes > 0) continue;
        // The pipes can end a little before the process does, and until it has ended there is no
        // final exit code to read.
        WaitForSingleObject(run.process, INFINITE);
        DWORD code = EXIT_REFUSED;
        if (!GetExitCodeProcess(run.process, &code)) code = EXIT_REFUSED;
        CloseHandle(run.process);
        // Both readers have already pushed their last event, so this does not wait long.
        for (std::thread& reader : run.readers) reader.join();
        fleet_event ended;
        ended.run = event.run;
        ended.kind = fleet_event::ENDED;
        ended.exit_status = static_cast<int>(code);
        on_event(ended);
        --running;
    }
}

#include "../web_browser.h"

#include <wx/utils.h>
#include <wx/msw/wrapwin.h>

#include <shlwapi.h>

#include <initializer_list>
#include <string>

namespace {

// The command Windows runs to open `kind` ("http": the default browser;
// ".htm": web pages), with its environment variables expanded; empty when
// there is none.
std::wstring open_command_of(const wchar_t* kind)
{
    wchar_t command[4096];
    DWORD size = sizeof command / sizeof command[0];
    if (AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND, kind, L"open", command, &size) != S_OK) return {};
    wchar_t expanded[4096];
    const DWORD length = ExpandEnvironmentStringsW(command, expanded, sizeof expanded / sizeof expanded[0]);
    if (length == 0 || length > sizeof expanded / sizeof expanded[0]) return {};
    return expanded;
}

// The command with the address in place of its "%1" (or "%L"), or after it
// when it names no place for one.
std::wstring with_address(std::wstring command, const std::wstring& address)
{
    bool placed = false;
    for (const wchar_t* mark : {L"%1", L"%L", L"%l"}) {
        for (size_t at = command.find(mark); at != std::wstring::npos; at = command.find(mark, at + address.size())) {
            command.replace(at, 2, address);
            placed = true;
        }
    }
    if (!placed) command += L" \"" + address + L"\"";
    return command;
}

bool run_command(std::wstring command)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}   // namespace

// The shell opens a file: URL as the file it names and drops its "#section"
// (or finds no file of that name), so the address goes to the browser's own
// command instead. Only an address without a section is left to the shell.
bool open_url_in_browser(const wxString& url)
{
    if (url.Find(wxT('#')) != wxNOT_FOUND) {
        for (const wchar_t* kind : {L"http", L".htm"}) {
            const std::wstring command = open_command_of(kind);
            if (!command.empty() && run_command(with_address(command, url.ToStdWstring()))) return true;
        }
    }
    return wxLaunchDefaultBrowser(url);
}

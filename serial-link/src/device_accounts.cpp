// User names, account paths and the login exchange.
#include "serial-link/device_accounts.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "serial-link/device_paths.h"
#include "serial-link/file_exchange.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/system_shims.h"
#include "serial-link/transactions.h"

// Checks user names and passwords against the host character table, builds account paths and runs
// the login exchange. account_login validates the name, converts name and password to device
// strings, then repeats the request while replies are lost but the link still answers. The
// caller's password is emptied on each path out of it, and the device copy is wiped once the
// attempts end.
const wchar_t SUPERADMIN_USER_NAME[] = L"superadmin";

namespace {

const wchar_t* const RESERVED_USER_NAMES[] = {L"service", L"distributor", L"controller"};

bool trailing_white(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

}   // namespace

bool is_user_name_char(wchar_t c)
{
    // Names may use the first NUM_STRICT_CHARS entries of the table, while passwords draw on the
    // first NUM_VALID_CHARS of the same table.
    for (int i = 0; i < NUM_STRICT_CHARS; ++i)
        if (HOST_valid_chars[i] == c) return true;
    return false;
}

bool is_valid_user_name(const std::wstring& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), is_user_name_char);
}

std::wstring clean_user_name(const std::wstring& typed)
{
    // Trailing blanks and line ends go before clean_host_string runs. Input of blanks alone is
    // already empty by then, and is_valid_user_name rejects an empty name.
    std::wstring name = typed;
    while (!name.empty() && trailing_white(name.back())) name.pop_back();
    clean_host_string(name, true);
    return name;
}

bool is_password_char(wchar_t c)
{
    // A line end is refused even if the table lists it.
    if (c == L'\n') return false;
    for (int i = 0; i < NUM_VALID_CHARS; ++i)
        if (HOST_valid_chars[i] == c) return true;
    return false;
}

bool is_valid_password(const std::wstring& password)
{
    // all_of is true for an empty range, so an empty password passes, unlike an empty name.
    return std::all_of(password.begin(), password.end(), is_password_char);
}

bool is_reserved_user_name(const std::wstring& name)
{
    for (const wchar_t* reserved : RESERVED_USER_NAMES)
        if (name == reserved) return true;
    return false;
}

int account_level_to_store(const std::wstring& name, int chosen_level)
{
    return name == SUPERADMIN_USER_NAME ? static_cast<int>(AUTH_LEVEL_SUPERADMINISTRATOR) : chosen_level;
}

bool account_path(const char* device_name, char* out, size_t out_size)
{
    // snprintf returns the length it wanted to write, without the terminator: for a 64-byte
    // buffer, 63 fits and 64 counts as cut off.
    const int length = snprintf(out, out_size, "%s%s", DORVAX_USERS, device_name);
    return length >= 0 && static_cast<size_t>(length) < out_size;
}

void wipe_secret(std::wstring& text)
{
    std::fill(text.begin(), text.end(), L'\0');
    text.clear();
}

void wipe_secret(std::string& text)
{
    if (!text.empty()) wipe_memory(&text[0], text.size());
    text.clear();
}

// *level is written on LOGIN_OK alone, and level may be null.
login_result account_login(const std::wstring& name, std::wstring& password, int* level)
{
    char path[RECORD_NAME_SIZE];
    char device_name[RECORD_NAME_SIZE];
    if (!is_valid_user_name(name)) {
        wipe_secret(password);
        return LOGIN_INVALID_NAME;
    }
    convert_host_to_device_string(name, device_name, true, sizeof device_name);
    if (!account_path(device_name, path, sizeof path)) {
        wipe_secret(password);
        return LOGIN_INVALID_NAME;
    }

    char device_password[RECORD_PAYLOAD_SIZE];
    convert_host_to_device_string(password, device_password, true, sizeof device_password);
    wipe_secret(password);
    login_result result = LOGIN_NO_ANSWER;
    for (int attempt = 0; attempt < FILE_EXCHANGE_TRIES; ++attempt) {
        int answer = 0;
        bool answered = false;
        if (device_login(path, device_password, &answer, &answered)) {
            if (level) *level = answer;
            result = LOGIN_OK;
            break;
        }
        // A refusal is an answer, so it is final; asking again is for silence.
        if (answered) {
            result = LOGIN_REFUSED;
            break;
        }
        // A lost reply: asked again while the device answers the link check.
        if (!link_answers()) break;
        // Counted only when another attempt follows, so a lost reply on the last try adds nothing.
        if (attempt + 1 < FILE_EXCHANGE_TRIES) note_reply_asked_again();
    }
    wipe_memory(device_password, sizeof device_password);
    return result;
}

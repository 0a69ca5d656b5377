// Accounts held on the device: the user-name rule, the account path and the
// login exchange. The device checks passwords; the programs only hand them over.
#pragma once

#include <cstddef>
#include <string>

// The account that always has level 3 and cannot be deleted.
extern const wchar_t SUPERADMIN_USER_NAME[];   // "superadmin"

// A character of user names: a-z, A-Z, the umlauts ä ö ü Ä Ö Ü, 0-9 and "_"
// (the strict part of the device character set).
bool is_user_name_char(wchar_t c);
// A user name: at least one character, every one a user-name character.
// A name that breaks the rule is never sent to the device.
bool is_valid_user_name(const std::wstring& name);
// The name the account editor stores for a typed one: trailing white space
// (' ', '\t', '\r', '\n') removed, then every character that is not a
// user-name character replaced by "_". Empty when nothing else was typed.
std::wstring clean_user_name(const std::wstring& typed);
// A character a password may hold: one of the device character set (no line
// end). The device would store any other as "_", which is another password.
bool is_password_char(wchar_t c);
// Every character a password character.
bool is_valid_password(const std::wstring& password);
// "service", "distributor", "controller" (exact, case-sensitive): the
// device's reserved accounts, which the programs never list, create or change.
bool is_reserved_user_name(const std::wstring& name);
// The level an account is stored with: AUTH_LEVEL_SUPERADMINISTRATOR for
// "superadmin" whatever was chosen, else the chosen level.
int account_level_to_store(const std::wstring& name, int chosen_level);

// DORVAX_USERS followed by a name already in the device character set, into
// out (out_size bytes); false when it does not fit.
bool account_path(const char* device_name, char* out, size_t out_size);

enum login_result {
    LOGIN_OK,             // the device answered with the account's level
    LOGIN_INVALID_NAME,   // not a valid user name, or too long for a record: nothing was sent
    LOGIN_REFUSED,        // the device answered for the account, but not with a level
    LOGIN_NO_ANSWER,      // the device did not answer for the account (asked again as below)
};

// The login exchange (code 12) for a host-text name and password: both are
// converted to the device character set (unknown characters become "_"; the
// password is cut to 179 bytes), then device_login. A login whose reply did
// not come (no record for the account among the two awaited) is sent again
// as a file read is (file_exchange.h): after each unanswered one the link
// check runs, and while it passes the login is asked again, at most
// FILE_EXCHANGE_TRIES times in all; a refusal is never repeated. The login
// itself does not take COMPORT (the link check does) and does not change
// auth_level. On LOGIN_OK *level is the device's level,
// stored unchanged. Every copy of the password is wiped before returning,
// password itself included (overwritten, then emptied), whatever the result.
login_result account_login(const std::wstring& name, std::wstring& password, int* level);

// Overwrites a string that held a secret, then empties it.
void wipe_secret(std::wstring& text);
void wipe_secret(std::string& text);

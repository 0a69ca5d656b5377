/*
 * Keeps each account as a small text file with a level and an argon2id hash, read and written
 * through device_tree. Names come as device bytes, as UTF-8 or inside a path, and are checked
 * before they are used to reach a file. Every change ends in save, which writes level and hash
 * together, so a change of one has to load the other first. Provisioning from a file goes the same
 * way but parses all lines before it stores the first account. libsodium must be initialised
 * before a store is constructed, since the constructor already draws random bytes and hashes them.
 */
#include "accounts.h"

#include <sodium.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "device_tree.h"
#include "serial-link/device_accounts.h"
#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"
#include "serial-link/string_conversion.h"
#include "serial-link/whole_number.h"

namespace {

// Cost of the password hash (argon2id): about 10 ms here, so that logins and
// provisioning stay well inside the link's 0.2 s receive window, while every
// guess still costs real work. Verification reads the cost from the stored hash.
const unsigned long long kPasswordHashOps = 2;
const size_t kPasswordHashMemory = 8u << 20;

const int kLevelNew = AUTH_LEVEL_ADMINISTRATOR;   // a created account before its level is set
const int kLowestLevel = AUTH_LEVEL_RESERVED_0;
const int kHighestLevel = AUTH_LEVEL_NO_LINK;
const size_t kMaxNameLength = 64;

// An account name of device bytes as host text (the device's bytes are ISO 8859-1).
std::wstring as_host(const std::string& name)
{
    std::wstring host;
    for (unsigned char c : name) host += static_cast<wchar_t>(c);
    return host;
}

// libsodium picks a new salt at each call, so equal passwords give different hashes, and puts salt
// and cost into the text. On failure, such as too little memory, *out is left alone.
bool hash_password(const std::string& password, std::string* out)
{
    char hashed[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hashed, password.data(), password.size(), kPasswordHashOps, kPasswordHashMemory) != 0)
        return false;
    *out = hashed;
    return true;
}

}   // namespace

bool valid_account_name(const std::string& name)
{
    return name.size() <= kMaxNameLength && is_valid_user_name(as_host(name));
}

bool account_name_from_utf8(const std::string& utf8, std::string* device_name)
{
    // Every character must be one of the strict set: the cleaning changes
    // nothing (a character outside the device's set, or a byte that is not
    // UTF-8, would become "_").
    std::wstring host = utf8_to_host(utf8);
    if (!is_valid_user_name(host)) return false;
    char device[RECORD_NAME_SIZE];
    convert_host_to_device_string(host, device, true, static_cast<int>(sizeof device));
    // Each accepted character becomes one device byte, so a different length means that the name
    // did not fit the record's name field. Without this test a cut name could reach another
    // account.
    if (strlen(device) != host.size() || !valid_account_name(device)) return false;
    *device_name = device;
    return true;
}

bool is_reserved_account(const std::string& name)
{
    return is_reserved_user_name(as_host(name));
}

bool is_superadmin_account(const std::string& name)
{
    return as_host(name) == SUPERADMIN_USER_NAME;
}

// The rest after the folder must be a valid name as a whole. As "/" and "." are not in the name
// set, a path that leads to a subfolder or out of the folder is refused.
bool account_from_path(const std::string& device_path, std::string* name)
{
    size_t n = strlen(DORVAX_USERS);
    if (device_path.compare(0, n, DORVAX_USERS) != 0) return false;
    std::string rest = device_path.substr(n);
    if (!valid_account_name(rest)) return false;
    *name = rest;
    return true;
}

// The hash is made with the same cost as a real one, so that checking against it takes as long. If
// hashing fails it stays empty, and check skips the comparison.
account_store::account_store(const device_tree& tree) : tree_(tree)
{
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    if (!hash_password(std::string(reinterpret_cast<const char*>(random), sizeof random), &stand_in_hash_))
        stand_in_hash_.clear();
    sodium_memzero(random, sizeof random);
}

// Succeeds only with both a level and a hash; other lines are skipped and a repeated line replaces
// the earlier one. *level is written as soon as a level line is read, even if the hash is missing,
// and is untouched without one. set_password relies on that for its starting level.
bool account_store::load(const std::string& name, int* level, std::string* hash) const
{
    std::string content;
    if (!tree_.read_account_file(name, &content, 4096)) return false;
    std::istringstream lines(content);
    std::string line;
    bool have_level = false;
    hash->clear();
    while (std::getline(lines, line)) {
        if (line.compare(0, 6, "level ") == 0) {
            // Read as atoi reads it; a number beyond an int is no level.
            long long stored = 0;
            if (parse_whole_number(line.c_str() + 6, WHOLE_NUMBER_LEADING_OR_ZERO, INT_MIN, INT_MAX, &stored)) {
                *level = static_cast<int>(stored);
                have_level = true;
            }
        } else if (line.compare(0, 5, "hash ") == 0) {
            *hash = line.substr(5);
        }
    }
    return have_level && !hash->empty();
}

// load looks for exactly these two prefixes, "level " with 6 characters and "hash " with 5, so
// both must change together.
bool account_store::save(const std::string& name, int level, const std::string& hash) const
{
    return tree_.write_account_file(name, "level " + std::to_string(level) + "\nhash " + hash + "\n");
}

// level starts with the value for a new account and load overwrites it if there is one, which is
// why its result is not tested.
bool account_store::set_password(const std::string& name, const std::string& password)
{
    if (!valid_account_name(name) || is_reserved_account(name) || password.empty()) return false;
    int level = account_level_to_store(as_host(name), kLevelNew);
    std::string old_hash;
    load(name, &level, &old_hash);   // an existing account keeps its level
    std::string hash;
    return hash_password(password, &hash) && save(name, level, hash);
}

// Cannot create an account: without a stored hash load fails. The hash that was read is written
// back unchanged.
bool account_store::set_level(const std::string& name, int level)
{
    if (!valid_account_name(name) || is_reserved_account(name)) return false;
    if (level < kLowestLevel || level > kHighestLevel) return false;
    level = account_level_to_store(as_host(name), level);
    int old_level = 0;
    std::string hash;
    if (!load(name, &old_level, &hash)) return false;
    return save(name, level, hash);
}

// *level is written only when the password matches, so the caller's value survives a refusal.
bool account_store::check(const std::string& name, const std::string& password, int* level) const
{
    int stored_level = 0;
    std::string hash;
    if (!valid_account_name(name) || !load(name, &stored_level, &hash)) {
        if (!stand_in_hash_.empty()) {
            const int matched = crypto_pwhash_str_verify(stand_in_hash_.c_str(), password.data(), password.size());
            (void)matched;   // only its cost counts
        }
        return false;
    }
    if (crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0) return false;
    *level = stored_level;
    return true;
}

bool account_store::level_of(const std::string& name, int* level) const
{
    std::string hash;
    return valid_account_name(name) && load(name, level, &hash);
}

// Replaces level and password of an existing account without loading it, and unlike set_password
// does not turn reserved names away.
bool account_store::provision(const std::string& name, int level, const std::string& password)
{
    if (!valid_account_name(name) || password.empty() || level < kLowestLevel || level > kHighestLevel) return false;
    level = account_level_to_store(as_host(name), level);
    std::string hash;
    return hash_password(password, &hash) && save(name, level, hash);
}

bool provision_accounts_file(const std::string& path, account_store* store, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    struct entry {
        std::string name;        // in the device's character set
        std::string utf8_name;   // as the file spells it, for messages
        int level;
        std::string password;   // in the device's character set
    };
    // The whole file is checked before any account is stored.
    std::vector<entry> entries;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // The line "guest 4  two words" gives the name "guest", the level 4 and the password "two
        // words": spaces inside the password stay, those around it are dropped.
        std::istringstream fields(line.substr(start));
        std::string name, level_text;
        fields >> name >> level_text;
        std::string password;
        std::getline(fields, password);
        size_t p = password.find_first_not_of(" \t");
        password = p == std::string::npos ? std::string() : password.substr(p);
        long long level = 0;
        std::string device_name;
        bool ok = parse_whole_number(level_text.c_str(), WHOLE_NUMBER_FIELD, kLowestLevel, kHighestLevel, &level) &&
                  account_name_from_utf8(name, &device_name) && !password.empty();
        if (!ok) {
            *error = path + ":" + std::to_string(number) +
                     ": expected NAME LEVEL PASSWORD (name of letters, umlauts, digits and _, level 0 to 6)";
            return false;
        }
        char device_password[RECORD_PAYLOAD_SIZE];
        convert_host_to_device_string(utf8_to_host(password), device_password, true,
                                      static_cast<int>(sizeof device_password));
        entries.push_back(entry{device_name, name, static_cast<int>(level), device_password});
        sodium_memzero(device_password, sizeof device_password);
    }
    // Stops at the first account that cannot be stored; those before it remain stored.
    for (entry& e : entries) {
        if (!store->provision(e.name, e.level, e.password)) {
            *error = "cannot store the account " + e.utf8_name;
            return false;
        }
        sodium_memzero(&e.password[0], e.password.size());
    }
    return true;
}

// User accounts of the device: one file per account in /dorvax/users/,
// holding the level and a salted hash of the password, never the password.
#pragma once

#include <string>

class device_tree;

// Letters (with the device's six umlauts), digits and "_", 1 to 64 characters.
bool valid_account_name(const std::string& name);
// A name written in UTF-8 (a file of the computer) as the device's bytes;
// false when it is no valid account name, holds a character outside the
// device's name set or is not UTF-8.
bool account_name_from_utf8(const std::string& utf8, std::string* device_name);
// "service", "distributor", "controller": set up at the factory, never from the link.
bool is_reserved_account(const std::string& name);
// "superadmin": always level 3, never removed.
bool is_superadmin_account(const std::string& name);
// The account name of a path "/dorvax/users/NAME"; false for any other path.
bool account_from_path(const std::string& device_path, std::string* name);

class account_store {
public:
    explicit account_store(const device_tree& tree);

    // Creates the account or changes its password (a new account starts at
    // level 4, "superadmin" at 3).
    bool set_password(const std::string& name, const std::string& password);
    bool set_level(const std::string& name, int level);
    // True and the level when the account exists and the password matches.
    // An unknown or invalid name costs the same work as a wrong password
    // (a check against a hash of no account), so that the time of the
    // answer does not tell which accounts exist.
    bool check(const std::string& name, const std::string& password, int* level) const;
    // The stored level of an existing account.
    bool level_of(const std::string& name, int* level) const;

    // Factory provisioning, which may also set up the reserved accounts.
    bool provision(const std::string& name, int level, const std::string& password);

private:
    bool load(const std::string& name, int* level, std::string* hash) const;
    bool save(const std::string& name, int level, const std::string& hash) const;
    const device_tree& tree_;
    std::string stand_in_hash_;   // of a random password: what unknown names are checked against
};

// Reads "NAME LEVEL PASSWORD" lines (blank lines and # comments skipped; the
// password is the rest of the line). The file is UTF-8; name and password
// are stored in the device's character set.
bool provision_accounts_file(const std::string& path, account_store* store, std::string* error);

// The files a client has made in the device's temporary folder: bounded in
// number and in size, and removed when the client goes (each client starts
// with the folder as the device keeps it; the device empties it at every
// boot as well).
#pragma once

#include <cstddef>
#include <map>
#include <string>

class device_tree;
struct write_target;

class client_files {
public:
    static constexpr size_t kMaxFiles = 64;
    static constexpr size_t kMaxBytes = 64 * 1024;

    // Whether writing bytes to the target keeps the client within its
    // bounds (a file of the device's own counts for nothing).
    bool fits(const write_target& target, size_t bytes) const;
    // Notes a write that took place.
    void wrote(const write_target& target, size_t bytes);
    // Removes the client's files.
    void remove_all(const device_tree& tree);

private:
    std::map<std::string, size_t> sizes_;   // device path -> bytes
    size_t total_ = 0;
};

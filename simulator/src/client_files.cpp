/*
 * Keeps a ledger of the temporary-tree files a client created, by device path: fits checks a
 * planned write against it, wrote records the finished one, and remove_all deletes what it lists.
 */
#include "client_files.h"

#include "device_tree.h"

bool client_files::fits(const write_target& target, size_t bytes) const
{
    if (target.tree != device_tree::kTmpTree) return true;
    auto it = sizes_.find(target.device_path);
    // The old size comes off first: at 60000 bytes in total, rewriting a 10000-byte file with
    // 15000 gives 65000, which fits.
    if (it != sizes_.end()) return total_ - it->second + bytes <= kMaxBytes;
    if (target.exists) return true;
    // A new file is one the device can name again to remove it.
    if (target.device_path.find("/..") != std::string::npos) return false;
    return sizes_.size() < kMaxFiles && total_ + bytes <= kMaxBytes;
}

void client_files::wrote(const write_target& target, size_t bytes)
{
    if (target.tree != device_tree::kTmpTree) return;
    auto it = sizes_.find(target.device_path);
    if (it != sizes_.end()) {
        total_ = total_ - it->second + bytes;
        it->second = bytes;
    } else if (!target.exists) {
        sizes_[target.device_path] = bytes;
        total_ += bytes;
    }
}

void client_files::remove_all(const device_tree& tree)
{
    for (const auto& file : sizes_) tree.remove_file(file.first);
    sizes_.clear();
    total_ = 0;
}

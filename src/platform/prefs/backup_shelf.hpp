#pragma once
// Rolling backups of the saved game in one folder. A backup is made with SQLite's online backup
// API, which copies the live database (its WAL included) inside one read transaction, so the
// copy is a state the game really saved, never a half-written file. A copy is read back as the
// game reads its save before it is kept; one that does not read cleanly is deleted.

#include "platform/prefs/prefs.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace klipso {

struct Backup {
    std::filesystem::path file;
    std::string taken;            // local time it was taken, "2025-05-20 14:03:11"
    std::vector<PrefChange> rows; // every saved value, sorted by key
};

class BackupShelf {
public:
    static constexpr std::size_t kKept = 8;

    explicit BackupShelf(std::filesystem::path folder, std::size_t kept = kKept);

    // Copies the save in `save_file` into the folder and keeps the newest `kept` backups.
    // Nothing is taken (and `why_not` says so) for a save that holds nothing, one that equals
    // the newest backup, or a copy that does not read back cleanly. Throws StoreError when the
    // save cannot be read or the folder cannot be written.
    std::optional<std::filesystem::path> take(const std::filesystem::path& save_file,
                                              std::string* why_not = nullptr);
    // The backups that read cleanly, newest first.
    std::vector<Backup> list() const;
    // Every value of one backup, sorted by key; throws StoreError when it does not read cleanly.
    static std::vector<PrefChange> read(const std::filesystem::path& backup);

    const std::filesystem::path& folder() const { return folder_; }

    // Tests damage a copy here, between the copy and its check.
    std::function<void(const std::filesystem::path& copy)> after_copy;

private:
    std::vector<std::filesystem::path> files_newest_first() const;
    std::optional<std::vector<PrefChange>> newest_rows() const;
    std::filesystem::path new_name() const;
    void prune() const;

    std::filesystem::path folder_;
    std::size_t kept_;
};

} // namespace klipso

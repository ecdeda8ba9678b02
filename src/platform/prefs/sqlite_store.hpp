#pragma once
// The saved state on disk: one SQLite file in WAL mode, one row per key. A file that is not a
// valid store (truncated, garbage, wrong schema) is moved aside with a timestamp in its name and
// a fresh store starts; the damaged file is never overwritten.

#include "platform/prefs/prefs.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace klipso {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SqlitePrefsStore final : public PrefsStore {
public:
    // Opens or creates the store. When the file had to be moved aside, `recovery_note()` says so
    // in one line. Throws StoreError when even a fresh store cannot be made.
    explicit SqlitePrefsStore(std::filesystem::path file);
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    std::vector<PrefChange> load_all() override;
    void write(const std::vector<PrefChange>& changes) override;
    void delete_all() override;

    const std::string& recovery_note() const { return recovery_note_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void open_checked();
    void close();
    void exec(const char* sql);
    std::vector<PrefChange> read_rows();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::vector<PrefChange> loaded_;
    std::string recovery_note_;
};

// Moves `file` (and its -wal and -shm companions) aside as "<name>.damaged-<timestamp>" and
// returns the new path of the main file.
std::filesystem::path move_aside(const std::filesystem::path& file);

} // namespace klipso

#pragma once
// The saved state on disk: one SQLite file in WAL mode, one row per key, every commit synced.
//
// A file that is not a valid store (truncated, garbage, wrong schema) is moved aside with a
// timestamp in its name and a fresh store starts; the damaged file is never overwritten. Rows
// that cannot be read are dropped one by one: the rest of the save carries over. A failure of
// the disk or the system (full, read-only, no permission) is not damage: it throws StoreError
// and leaves every file as it was.

#include "platform/prefs/prefs.hpp"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/types.h>

struct sqlite3;
struct sqlite3_stmt;

namespace klipso {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SqlitePrefsStore final : public PrefsStore {
public:
    // Opens or creates the store. When the file had to be moved aside, or rows or a stray WAL
    // were left out, `recovery_note()` says so. Throws StoreError when the disk or the system
    // fails. `vfs` names an SQLite VFS other than the default (tests simulate power cuts).
    explicit SqlitePrefsStore(std::filesystem::path file, std::string vfs = {});
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    std::vector<PrefChange> load_all() override;
    void write(const std::vector<PrefChange>& changes) override;
    void delete_all() override;
    // In one transaction: a crash keeps either the old game or the new one.
    void replace_all(const std::vector<PrefChange>& rows) override;
    bool renew_if_gone(std::string& note) override;
    // A consistent one-file copy (what the WAL holds included), made by SQLite itself.
    std::filesystem::path keep_copy(std::string_view label) override;

    const std::string& recovery_note() const { return recovery_note_; }
    const std::filesystem::path& file() const { return file_; }

private:
    struct Dropped {
        std::string key;
        std::string reason;
    };
    void open_checked();
    void open_connection(int flags);
    void close();
    void exec(const char* sql);
    void prepare(const char* sql, sqlite3_stmt** statement);
    std::vector<PrefChange> read_rows(bool existed);
    void read_row(sqlite3_stmt* rows);
    void make_schema();
    void upsert(const PrefChange& change);
    void commit(const std::vector<PrefChange>& changes, bool clear_first);
    void set_aside_foreign_wal();
    std::filesystem::path replace_with_new_store(const std::string& why,
                                                 const std::vector<PrefChange>& rows);
    void start_over(const std::string& reason);
    void salvage();
    void remember_identity();
    void add_note(const std::string& sentence);

    std::filesystem::path file_;
    std::string vfs_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* stamp_ = nullptr;
    std::int32_t store_id_ = 0;
    std::vector<PrefChange> loaded_;
    std::vector<Dropped> dropped_;
    std::string recovery_note_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// Moves `file` (and its -wal and -shm companions) aside as "<name>.<tag>-<timestamp>" and
// returns the new path of the main file.
std::filesystem::path move_aside(const std::filesystem::path& file,
                                 const std::string& tag = "damaged");

} // namespace klipso

#include "platform/prefs/sqlite_store.hpp"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <fmt/format.h>

namespace klipso {
namespace fs = std::filesystem;

namespace {

struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr const char* kSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";

std::string timestamp() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

} // namespace

fs::path move_aside(const fs::path& file) {
    const std::string stamp = timestamp();
    fs::path target;
    for (int n = 0;; ++n) {
        target = file;
        target += ".damaged-" + stamp + (n ? fmt::format("-{}", n) : "");
        if (!fs::exists(target)) break;
    }
    fs::rename(file, target);
    for (const char* companion : {"-wal", "-shm"}) {
        fs::path from = file;
        from += companion;
        fs::path to = target;
        to += companion;
        std::error_code ignored;
        if (fs::exists(from)) fs::rename(from, to, ignored);
    }
    return target;
}

SqlitePrefsStore::SqlitePrefsStore(fs::path file) : file_(std::move(file)) {
    try {
        open_checked();
    } catch (const Damaged& e) {
        close();
        const fs::path kept = move_aside(file_);
        recovery_note_ = fmt::format(
            "The saved game in {} could not be read ({}); it was kept as {} and a new game starts.",
            file_.string(), e.what(), kept.filename().string());
        open_checked();
    }
}

SqlitePrefsStore::~SqlitePrefsStore() { close(); }

void SqlitePrefsStore::close() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqlitePrefsStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw StoreError(text);
    }
}

void SqlitePrefsStore::open_checked() {
    std::error_code ec;
    const bool existed = fs::exists(file_, ec);
    // An empty file is a save that lost its contents, not a new game.
    if (existed && fs::is_regular_file(file_, ec) && fs::file_size(file_, ec) == 0)
        throw Damaged("the file is empty");
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        close();
        throw StoreError(fmt::format("cannot open {}: {}", file_.string(), reason));
    }
    sqlite3_busy_timeout(db_, 2000);
    // Check before changing anything: a file we cannot trust is moved aside exactly as it was.
    try {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
            throw Damaged(sqlite3_errmsg(db_));
        const bool ok = sqlite3_step(check) == SQLITE_ROW &&
                        std::string_view(reinterpret_cast<const char*>(
                            sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
        if (!ok) throw Damaged("the file is damaged");
        loaded_ = read_rows();
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
    } catch (const StoreError& e) {
        if (!existed) throw StoreError(fmt::format("cannot create {}: {}", file_.string(), e.what()));
        throw Damaged(e.what());
    }
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?, ?, ?)",
                           -1, &upsert_, nullptr) != SQLITE_OK)
        throw StoreError(sqlite3_errmsg(db_));
}

std::vector<PrefChange> SqlitePrefsStore::read_rows() {
    // An empty file is a new store; otherwise it must hold exactly our table.
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type='table'", -1, &list,
                           nullptr) != SQLITE_OK)
        throw Damaged(sqlite3_errmsg(db_));
    while (sqlite3_step(list) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    if (tables.empty()) {
        exec(kSchema);
        return {};
    }
    if (tables != std::vector<std::string>{"prefs"}) throw Damaged("it holds other tables");

    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &rows, nullptr) !=
        SQLITE_OK) {
        std::string reason = sqlite3_errmsg(db_);
        throw Damaged(reason);
    }
    std::vector<PrefChange> out;
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const char* key_text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
        const int storage = sqlite3_column_type(rows, 2);
        const std::string t = type ? type : "";
        if (!key_text) {
            sqlite3_finalize(rows);
            throw Damaged("a key is missing");
        }
        const std::string key = key_text; // the row's memory goes with the statement
        if (t == "int" && storage == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(rows, 2);
            if (v < INT32_MIN || v > INT32_MAX) {
                sqlite3_finalize(rows);
                throw Damaged(fmt::format("\"{}\" is out of range", key));
            }
            out.push_back({key, PrefValue(static_cast<std::int32_t>(v))});
        } else if (t == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER ||
                                    storage == SQLITE_NULL)) {
            // SQLite keeps NaN as NULL; a saved NaN comes back as NaN.
            const double v = storage == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                    : sqlite3_column_double(rows, 2);
            out.push_back({key, PrefValue(static_cast<float>(v))});
        } else if (t == "string" && storage == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
            const int bytes = sqlite3_column_bytes(rows, 2);
            out.push_back({key, PrefValue(std::string(text, static_cast<std::size_t>(bytes)))});
        } else {
            sqlite3_finalize(rows);
            throw Damaged(fmt::format("\"{}\" has an unknown type", key));
        }
    }
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) throw Damaged(sqlite3_errmsg(db_));
    return out;
}

std::vector<PrefChange> SqlitePrefsStore::load_all() { return std::move(loaded_); }

void SqlitePrefsStore::write(const std::vector<PrefChange>& changes) {
    if (changes.empty()) return;
    try {
        exec("BEGIN IMMEDIATE");
        for (const auto& change : changes) {
            sqlite3_reset(upsert_);
            sqlite3_bind_text(upsert_, 1, change.key.data(), static_cast<int>(change.key.size()),
                              SQLITE_STATIC);
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::int32_t>) {
                        sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
                        sqlite3_bind_int(upsert_, 3, v);
                    } else if constexpr (std::is_same_v<T, float>) {
                        sqlite3_bind_text(upsert_, 2, "float", -1, SQLITE_STATIC);
                        sqlite3_bind_double(upsert_, 3, static_cast<double>(v));
                    } else {
                        sqlite3_bind_text(upsert_, 2, "string", -1, SQLITE_STATIC);
                        sqlite3_bind_text(upsert_, 3, v.data(), static_cast<int>(v.size()),
                                          SQLITE_STATIC);
                    }
                },
                change.value);
            if (sqlite3_step(upsert_) != SQLITE_DONE) throw StoreError(sqlite3_errmsg(db_));
        }
        sqlite3_reset(upsert_);
        exec("COMMIT");
    } catch (const StoreError& e) {
        sqlite3_reset(upsert_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw StoreError(fmt::format("cannot save to {}: {}", file_.string(), e.what()));
    }
}

void SqlitePrefsStore::delete_all() {
    try {
        exec("DELETE FROM prefs");
    } catch (const StoreError& e) {
        throw StoreError(fmt::format("cannot clear {}: {}", file_.string(), e.what()));
    }
}

} // namespace klipso

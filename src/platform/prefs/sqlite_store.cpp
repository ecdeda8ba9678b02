#include "platform/prefs/sqlite_store.hpp"

#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>

namespace klipso {
namespace fs = std::filesystem;

namespace {

// A file that fails its checks; everything else that goes wrong is a StoreError of the disk or
// the system, which must never cost the player a save.
struct Damaged : StoreError {
    using StoreError::StoreError;
};

constexpr const char* kSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";

// SQLite's answers that say nothing about the file itself: a full or read-only disk, missing
// permissions, no memory, another program holding a lock.
bool is_system_failure(int code) {
    switch (code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
    case SQLITE_NOLFS:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return true;
    default:
        return false;
    }
}

std::string describe(sqlite3* db, int code) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    const int os_error = db ? sqlite3_system_errno(db) : 0;
    if (is_system_failure(code) && os_error != 0)
        text += fmt::format(" ({})", std::strerror(os_error));
    return text;
}

[[noreturn]] void raise(sqlite3* db, int code) {
    if (is_system_failure(code)) throw StoreError(describe(db, code));
    throw Damaged(describe(db, code));
}

std::string timestamp() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

fs::path with_suffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

// "<file>.<tag>-<timestamp>", numbered when that name is taken.
fs::path free_name_beside(const fs::path& file, const std::string& tag) {
    const std::string stamp = timestamp();
    for (int n = 0;; ++n) {
        fs::path target =
            with_suffix(file, "." + tag + "-" + stamp + (n ? fmt::format("-{}", n) : ""));
        if (!fs::exists(target)) return target;
    }
}

struct Header {
    std::uintmax_t size = 0;
    bool sqlite = false;
    std::int32_t store_id = 0;
};

// The first 100 bytes of an SQLite file are its header; the store's identity is the header's
// user version (big-endian at offset 60).
Header read_header(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw StoreError(fmt::format("cannot read {}: {}", file.string(), std::strerror(errno)));
    unsigned char bytes[100] = {};
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    Header h;
    h.size = static_cast<std::uintmax_t>(in.gcount());
    h.sqlite = h.size == sizeof bytes && std::memcmp(bytes, "SQLite format 3", 16) == 0;
    const std::uint32_t id = (std::uint32_t{bytes[60]} << 24) | (std::uint32_t{bytes[61]} << 16) |
                             (std::uint32_t{bytes[62]} << 8) | std::uint32_t{bytes[63]};
    h.store_id = static_cast<std::int32_t>(id);
    return h;
}

void check_header(const fs::path& file) {
    const Header h = read_header(file);
    if (h.size == 0) throw Damaged("the file is empty");
    if (!h.sqlite) throw Damaged("it is not a saved game");
}

std::int32_t new_store_id() {
    std::int32_t id = 0;
    while (id == 0)
        sqlite3_randomness(sizeof id, &id);
    return id;
}

struct Companions {
    bool main = false, wal = false, shm = false;
};

Companions companions_of(const fs::path& file) {
    std::error_code ec;
    return {fs::exists(file, ec), fs::exists(with_suffix(file, "-wal"), ec),
            fs::exists(with_suffix(file, "-shm"), ec)};
}

// After a failed open, removes what the attempt itself created, so the folder is as it was.
void remove_new_files(const fs::path& file, Companions before) {
    std::error_code ec;
    if (!before.main) fs::remove(file, ec);
    if (!before.wal) fs::remove(with_suffix(file, "-wal"), ec);
    if (!before.shm) fs::remove(with_suffix(file, "-shm"), ec);
}

// Undoes move_aside: the new game could not even be started, so the old file goes back.
void put_back(const fs::path& file, const fs::path& kept) {
    std::error_code ec;
    for (const char* companion : {"", "-wal", "-shm"}) {
        fs::remove(with_suffix(file, companion), ec);
        if (fs::exists(with_suffix(kept, companion), ec))
            fs::rename(with_suffix(kept, companion), with_suffix(file, companion), ec);
    }
}

std::string listed(const std::vector<std::string>& items, std::size_t shown) {
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < shown; ++i)
        out += (i ? ", " : "") + items[i];
    if (items.size() > shown) out += fmt::format(" and {} more", items.size() - shown);
    return out;
}

} // namespace

fs::path move_aside(const fs::path& file, const std::string& tag) {
    const fs::path target = free_name_beside(file, tag);
    fs::rename(file, target);
    for (const char* companion : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(with_suffix(file, companion)))
            fs::rename(with_suffix(file, companion), with_suffix(target, companion), ignored);
    }
    return target;
}

SqlitePrefsStore::SqlitePrefsStore(fs::path file, std::string vfs)
    : file_(std::move(file)), vfs_(std::move(vfs)) {
    const Companions before = companions_of(file_);
    try {
        set_aside_foreign_wal();
        open_checked();
    } catch (const Damaged& e) {
        close();
        start_over(e.what());
    } catch (const StoreError& e) {
        close();
        remove_new_files(file_, before);
        throw StoreError(fmt::format("cannot open the saved game {}: {}; no file was changed",
                                     file_.string(), e.what()));
    }
    if (!dropped_.empty()) salvage();
    remember_identity();
}

SqlitePrefsStore::~SqlitePrefsStore() {
    close();
}

void SqlitePrefsStore::close() {
    if (upsert_) sqlite3_finalize(upsert_);
    if (stamp_) sqlite3_finalize(stamp_);
    upsert_ = stamp_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqlitePrefsStore::add_note(const std::string& sentence) {
    if (!recovery_note_.empty()) recovery_note_ += ' ';
    recovery_note_ += sentence;
}

void SqlitePrefsStore::exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) raise(db_, rc);
}

void SqlitePrefsStore::prepare(const char* sql, sqlite3_stmt** statement) {
    const int rc = sqlite3_prepare_v2(db_, sql, -1, statement, nullptr);
    if (rc != SQLITE_OK) raise(db_, rc);
}

void SqlitePrefsStore::open_connection(int flags) {
    const int rc =
        sqlite3_open_v2(file_.c_str(), &db_, flags, vfs_.empty() ? nullptr : vfs_.c_str());
    if (rc != SQLITE_OK) {
        std::string reason = describe(db_, rc);
        close();
        throw StoreError(reason);
    }
    sqlite3_busy_timeout(db_, 2000);
}

namespace {
// The single value of a one-row statement such as "PRAGMA user_version".
template <class Read>
auto query_one(sqlite3* db, const char* sql, Read read) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) raise(db, rc);
    rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
        sqlite3_finalize(s);
        raise(db, rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
    }
    auto value = read(s);
    sqlite3_finalize(s);
    return value;
}

std::int32_t user_version(sqlite3* db) {
    return query_one(db, "PRAGMA user_version",
                     [](sqlite3_stmt* s) { return sqlite3_column_int(s, 0); });
}

std::string text_of(sqlite3* db, const char* sql) {
    return query_one(db, sql, [](sqlite3_stmt* s) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        return std::string(text ? text : "");
    });
}
} // namespace

// A WAL left by a crash is applied when the store opens. One that another store wrote would
// graft that store's pages onto ours, so it is set aside unread. Every commit stamps the store's
// identity into page 1, so any WAL of ours carries it.
void SqlitePrefsStore::set_aside_foreign_wal() {
    const fs::path wal = with_suffix(file_, "-wal");
    std::error_code ec;
    if (!fs::exists(file_, ec) || !fs::exists(wal, ec) || fs::file_size(wal, ec) == 0 || ec) return;
    const Header main = read_header(file_);
    if (!main.sqlite || main.store_id == 0) return; // an old save: nothing to compare with
    std::int32_t with_wal = 0;
    open_connection(SQLITE_OPEN_READONLY);
    try {
        with_wal = user_version(db_);
    } catch (const Damaged&) {
        close();
        return; // the checks that follow decide what is damaged
    }
    close();
    if (with_wal == main.store_id) return;
    const fs::path kept = free_name_beside(wal, "foreign");
    fs::rename(wal, kept, ec);
    if (ec) throw StoreError(fmt::format("cannot set {} aside: {}", wal.string(), ec.message()));
    fs::remove(with_suffix(file_, "-shm"), ec);
    add_note(
        fmt::format("The unsaved changes in {} belong to another saved game; they were kept as {} "
                    "and not applied.",
                    wal.string(), kept.filename().string()));
}

void SqlitePrefsStore::open_checked() {
    std::error_code ec;
    const bool existed = fs::exists(file_, ec);
    if (existed) check_header(file_);
    open_connection(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (sqlite3_db_readonly(db_, "main") == 1)
        throw StoreError("the file or its folder cannot be written (read-only)");
    // Every commit reaches the disk before the game goes on: a power cut loses at most the time
    // since the last save, as a killed process does.
    exec("PRAGMA synchronous=FULL");
    // Check before changing anything: a file we cannot trust is moved aside exactly as it was.
    if (text_of(db_, "PRAGMA quick_check") != "ok") throw Damaged("the file is damaged");
    loaded_ = read_rows(existed);
    if (!dropped_.empty()) return; // salvaged into a new store: this file stays as it is
    if (text_of(db_, "PRAGMA journal_mode=WAL") != "wal")
        throw StoreError("the store cannot keep a write-ahead log here");
    store_id_ = user_version(db_);
    if (store_id_ == 0) { // a save from before stores had an identity
        store_id_ = new_store_id();
        exec(fmt::format("BEGIN IMMEDIATE; PRAGMA user_version={}; COMMIT", store_id_).c_str());
    }
    prepare("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?, ?, ?)", &upsert_);
    prepare(fmt::format("PRAGMA user_version={}", store_id_).c_str(), &stamp_);
}

void SqlitePrefsStore::make_schema() {
    store_id_ = new_store_id();
    exec(fmt::format("BEGIN IMMEDIATE; {}; PRAGMA user_version={}; COMMIT", kSchema, store_id_)
             .c_str());
}

std::vector<PrefChange> SqlitePrefsStore::read_rows(bool existed) {
    // A new file becomes a new store; one that was there must hold exactly our table (the table
    // is made in the same commit that first writes the file, so a file without it is not ours).
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    prepare("SELECT name FROM sqlite_master WHERE type='table'", &list);
    int rc;
    while ((rc = sqlite3_step(list)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
        tables.emplace_back(name ? name : "");
    }
    sqlite3_finalize(list);
    if (rc != SQLITE_DONE) raise(db_, rc);
    if (tables.empty()) {
        if (existed) throw Damaged("it holds no saved game");
        make_schema();
        return {};
    }
    if (tables != std::vector<std::string>{"prefs"}) throw Damaged("it holds other tables");

    sqlite3_stmt* rows = nullptr;
    prepare("SELECT key, type, value FROM prefs", &rows);
    loaded_.clear();
    dropped_.clear();
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW)
        read_row(rows);
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) raise(db_, rc);
    return std::move(loaded_);
}

// Keeps one row in `loaded_`, or names it in `dropped_` when its value does not fit its type.
void SqlitePrefsStore::read_row(sqlite3_stmt* rows) {
    const auto* key_text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    const auto* type_text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
    const std::string key = key_text ? key_text : "";
    const std::string type = type_text ? type_text : "";
    const int storage = sqlite3_column_type(rows, 2);
    const char* fault = nullptr;
    if (type == "int") {
        const sqlite3_int64 v = sqlite3_column_int64(rows, 2);
        if (storage != SQLITE_INTEGER)
            fault = "not a whole number";
        else if (v < INT32_MIN || v > INT32_MAX)
            fault = "too large for a 32-bit whole number";
        else
            loaded_.push_back({key, PrefValue(static_cast<std::int32_t>(v))});
    } else if (type == "float") {
        // SQLite keeps NaN as NULL; a saved NaN comes back as NaN.
        const double v = storage == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                : sqlite3_column_double(rows, 2);
        if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER && storage != SQLITE_NULL)
            fault = "not a number";
        else if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX))
            fault = "too large for a single-precision number";
        else
            loaded_.push_back({key, PrefValue(static_cast<float>(v))});
    } else if (type == "string") {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
        const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(rows, 2));
        if (storage != SQLITE_TEXT)
            fault = "not a text";
        else
            loaded_.push_back({key, PrefValue(std::string(text ? text : "", bytes))});
    } else {
        fault = "of an unknown type";
    }
    if (fault) dropped_.push_back({key, fault});
}

// Sets the file aside exactly as it is and opens a new store in its place holding `rows`. When
// even that fails, the file goes back: a failing disk must not cost the save.
fs::path SqlitePrefsStore::replace_with_new_store(const std::string& why,
                                                  const std::vector<PrefChange>& rows) {
    fs::path kept;
    try {
        kept = move_aside(file_);
    } catch (const fs::filesystem_error& e) {
        throw StoreError(fmt::format("the saved game {} {}, and it cannot be set aside: {}",
                                     file_.string(), why, e.code().message()));
    }
    try {
        open_checked();
        write(rows);
    } catch (const StoreError& e) {
        close();
        put_back(file_, kept);
        throw StoreError(fmt::format("the saved game {} {}, and a new one cannot be made: {}; no "
                                     "file was changed",
                                     file_.string(), why, e.what()));
    }
    return kept;
}

void SqlitePrefsStore::start_over(const std::string& reason) {
    const fs::path kept = replace_with_new_store(fmt::format("could not be read ({})", reason), {});
    add_note(fmt::format("The saved game in {} could not be read ({}); it was kept as {} and a new "
                         "game starts.",
                         file_.string(), reason, kept.filename().string()));
}

// One bad row must not cost the rest: the file is kept whole and every readable row carries on.
void SqlitePrefsStore::salvage() {
    std::vector<PrefChange> rows = std::move(loaded_);
    std::vector<std::string> names;
    for (const auto& d : dropped_)
        names.push_back(fmt::format("\"{}\" ({})", d.key, d.reason));
    dropped_.clear();
    close();
    const fs::path kept = replace_with_new_store("holds values that cannot be read", rows);
    loaded_ = std::move(rows);
    add_note(
        fmt::format("Some values in the saved game {} could not be read and were left out: {}. "
                    "The whole file was kept as {}; everything else carries on.",
                    file_.string(), listed(names, 12), kept.filename().string()));
}

std::vector<PrefChange> SqlitePrefsStore::load_all() {
    return std::move(loaded_);
}

void SqlitePrefsStore::upsert(const PrefChange& change) {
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
    if (const int rc = sqlite3_step(upsert_); rc != SQLITE_DONE) raise(db_, rc);
}

void SqlitePrefsStore::write(const std::vector<PrefChange>& changes) {
    if (!changes.empty()) commit(changes, false);
}

void SqlitePrefsStore::replace_all(const std::vector<PrefChange>& rows) {
    commit(rows, true);
}

void SqlitePrefsStore::commit(const std::vector<PrefChange>& changes, bool clear_first) {
    if (!db_) throw StoreError(fmt::format("cannot save to {}: it is not open", file_.string()));
    try {
        exec("BEGIN IMMEDIATE");
        if (clear_first) exec("DELETE FROM prefs");
        for (const auto& change : changes)
            upsert(change);
        sqlite3_reset(upsert_);
        sqlite3_reset(stamp_);
        if (const int rc = sqlite3_step(stamp_); rc != SQLITE_DONE) raise(db_, rc);
        sqlite3_reset(stamp_);
        exec("COMMIT");
    } catch (const StoreError& e) {
        sqlite3_reset(upsert_);
        sqlite3_reset(stamp_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw StoreError(fmt::format("cannot save to {}: {}", file_.string(), e.what()));
    }
}

void SqlitePrefsStore::delete_all() {
    if (!db_) throw StoreError(fmt::format("cannot clear {}: it is not open", file_.string()));
    try {
        exec("BEGIN IMMEDIATE");
        exec("DELETE FROM prefs");
        sqlite3_reset(stamp_);
        if (const int rc = sqlite3_step(stamp_); rc != SQLITE_DONE) raise(db_, rc);
        sqlite3_reset(stamp_);
        exec("COMMIT");
    } catch (const StoreError& e) {
        sqlite3_reset(stamp_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw StoreError(fmt::format("cannot clear {}: {}", file_.string(), e.what()));
    }
}

fs::path SqlitePrefsStore::keep_copy(std::string_view label) {
    if (!db_) throw StoreError(fmt::format("cannot copy {}: it is not open", file_.string()));
    const fs::path target = free_name_beside(file_, std::string(label));
    sqlite3_stmt* copy = nullptr;
    // VACUUM INTO refuses a file that exists, so even a name taken since cannot be overwritten.
    try {
        prepare("VACUUM INTO ?", &copy);
        sqlite3_bind_text(copy, 1, target.c_str(), -1, SQLITE_TRANSIENT);
        if (const int rc = sqlite3_step(copy); rc != SQLITE_DONE) raise(db_, rc);
        sqlite3_finalize(copy);
    } catch (const StoreError& e) {
        sqlite3_finalize(copy);
        throw StoreError(
            fmt::format("cannot copy {} to {}: {}", file_.string(), target.string(), e.what()));
    }
    return target;
}

void SqlitePrefsStore::remember_identity() {
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) return;
    device_ = st.st_dev;
    inode_ = st.st_ino;
}

bool SqlitePrefsStore::renew_if_gone(std::string& note) {
    struct stat st {};
    const bool there = ::stat(file_.c_str(), &st) == 0;
    if (db_ && there && st.st_dev == device_ && st.st_ino == inode_) return false;
    close();
    std::string replaced;
    std::error_code ec;
    if (there) {
        try {
            const fs::path kept = move_aside(file_, "replaced");
            replaced = fmt::format(" The file found in its place was kept as {}.",
                                   kept.filename().string());
        } catch (const fs::filesystem_error& e) {
            throw StoreError(
                fmt::format("cannot save to {}: another file is in its place and cannot "
                            "be set aside ({})",
                            file_.string(), e.code().message()));
        }
    }
    fs::create_directories(file_.parent_path(), ec);
    loaded_.clear();
    dropped_.clear();
    try {
        open_checked();
    } catch (const StoreError& e) {
        close();
        remove_new_files(file_, {});
        throw StoreError(fmt::format("cannot save to {} anew: {}", file_.string(), e.what()));
    }
    remember_identity();
    note =
        fmt::format("The saved game {} was deleted or moved while the game ran; the whole game was "
                    "saved there anew.{}",
                    file_.string(), replaced);
    return true;
}

} // namespace klipso

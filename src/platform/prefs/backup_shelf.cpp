/*
 * Keeps dated copies of an SQLite save in one folder. take reads the save's rows, declines when
 * there is nothing new, copies the database under a temporary name, reads the copy back, and only
 * then renames it into place and prunes the folder. read is the one test of a usable backup: list,
 * newest_rows, take and prune all rely on it throwing StoreError. File names carry the time and a
 * sequence number, so the order, the displayed time and the next free name come from the name and
 * not from file dates.
 */
#include "platform/prefs/backup_shelf.hpp"

#include "platform/prefs/sqlite_store.hpp"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fmt/format.h>
#include <limits>
#include <memory>
#include <sqlite3.h>

namespace klipso {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "prefs-";
constexpr std::string_view kSuffix = ".sqlite3";

// sqlite3_close refuses to close while a statement is still open. The statements here are locals
// of read_rows, so they are finalized before the caller's Db goes.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

Db open_db(const fs::path& file, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    // Owned before the result is checked, because SQLite usually hands back a handle even when
    // opening fails, and that handle must be closed too. It is null when there was no memory for
    // one, and then the message comes from the code alone.
    Db db(raw);
    if (rc != SQLITE_OK)
        throw StoreError(fmt::format("cannot open {}: {}", file.string(),
                                     raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    sqlite3_busy_timeout(db.get(), 2000);
    return db;
}

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        throw StoreError(sqlite3_errmsg(db));
    return Statement(raw);
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw StoreError(sqlite3_errmsg(db));
}

// One row as the game's own store reads it: a value that does not fit its type is damage.
PrefChange decode_row(sqlite3_stmt* row) {
    const auto* key_text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    const auto* type_text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    const std::string key = key_text ? key_text : "";
    const std::string type = type_text ? type_text : "";
    // Asked before the value is read, since SQLite leaves the reported type undefined once a read
    // has converted the value.
    const int storage = sqlite3_column_type(row, 2);
    auto fault = [&](const char* what) {
        return StoreError(fmt::format("the value of \"{}\" is {}", key, what));
    };
    if (type == "int") {
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        // Both the storage and the range must fit: the text '5' fails, and so does 3000000000,
        // which is above 2147483647.
        if (storage != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX)
            throw fault("not a 32-bit whole number");
        return {key, PrefValue(static_cast<std::int32_t>(v))};
    }
    if (type == "float") {
        // The store keeps a saved NaN as NULL.
        if (storage == SQLITE_NULL)
            return {key, PrefValue(std::numeric_limits<float>::quiet_NaN())};
        const double v = sqlite3_column_double(row, 2);
        // Whole numbers are accepted, so a stored 2 reads as 2.0. A finite value beyond the float
        // range, such as 1e39, is refused, while an infinity passes because a float can hold it.
        if ((storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) ||
            (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)))
            throw fault("not a single-precision number");
        return {key, PrefValue(static_cast<float>(v))};
    }
    if (type == "string") {
        if (storage != SQLITE_TEXT) throw fault("not a text");
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        // The length is taken from SQLite and not from a terminator, so a text with a zero byte
        // inside keeps its full length.
        const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(row, 2));
        return {key, PrefValue(std::string(text ? text : "", bytes))};
    }
    throw fault("of an unknown type");
}

// Every row of an open save, sorted by key; throws StoreError on anything that is not clean.
std::vector<PrefChange> read_rows(sqlite3* db) {
    Statement check = prepare(db, "PRAGMA integrity_check");
    if (sqlite3_step(check.get()) != SQLITE_ROW)
        throw StoreError(fmt::format("it cannot be checked ({})", sqlite3_errmsg(db)));
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (!verdict || std::string_view(verdict) != "ok")
        throw StoreError(fmt::format("it is damaged ({})", verdict ? verdict : "no answer"));
    check.reset();

    Statement tables = prepare(db, "SELECT name FROM sqlite_master WHERE type='table'");
    std::vector<std::string> names;
    while (sqlite3_step(tables.get()) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0));
        names.emplace_back(name ? name : "");
    }
    // The list must be exactly one table named prefs: a file with no table fails, and so does one
    // with an extra table.
    if (names != std::vector<std::string>{"prefs"}) throw StoreError("it holds no saved game");
    tables.reset();

    // The fixed order lets same_rows compare two saves position by position.
    Statement rows = prepare(db, "SELECT key, type, value FROM prefs ORDER BY key");
    std::vector<PrefChange> out;
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW)
        out.push_back(decode_row(rows.get()));
    // The loop also ends on an error, such as a lock or a bad page, and the rows read so far would
    // otherwise pass for the whole save.
    if (rc != SQLITE_DONE)
        throw StoreError(fmt::format("it cannot be read ({})", sqlite3_errmsg(db)));
    return out;
}

// Floats by their bits, so that a NaN equals the same NaN and 0 differs from -0.
bool same_rows(const std::vector<PrefChange>& a, const std::vector<PrefChange>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        // The types must match before the values are compared: an int 1 is not a float 1, and
        // std::get below would throw on another type.
        if (x.key != y.key || x.value.index() != y.value.index()) return false;
        if (const auto* fx = std::get_if<float>(&x.value)) {
            const float fy = std::get<float>(y.value);
            return std::memcmp(fx, &fy, sizeof fy) == 0;
        }
        return x.value == y.value;
    });
}

// Takes SQLite's rollback journal along with the file, because a leftover journal could be rolled
// back into a new database of the same name. Errors are ignored, as either file may well not
// exist.
void remove_with_journal(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
    fs::path journal = file;
    journal += "-journal";
    fs::remove(journal, ignored);
}

bool is_backup_name(const std::string& name) {
    // Strictly longer than the 6 and 8 characters of prefix and suffix, so "prefs-.sqlite3" is
    // refused and at least one character stands between them.
    return name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
           name.ends_with(kSuffix);
}

// "prefs-20250520-140311-01.sqlite3" was taken at "2025-05-20 14:03:11".
std::string taken_from_name(const std::string& name) {
    const std::string s = name.substr(kPrefix.size(), 15);
    // The stamp is 8 digits, a dash and 6 digits. A shorter rest, as in "prefs-x.sqlite3", holds
    // no time, and the whole name is shown instead.
    if (s.size() < 15) return name;
    return fmt::format("{}-{}-{} {}:{}:{}", s.substr(0, 4), s.substr(4, 2), s.substr(6, 2),
                       s.substr(9, 2), s.substr(11, 2), s.substr(13, 2));
}

} // namespace

BackupShelf::BackupShelf(fs::path folder, std::size_t kept)
    : folder_(std::move(folder)), kept_(kept) {}

std::vector<PrefChange> BackupShelf::read(const fs::path& backup) {
    try {
        Db db = open_db(backup, SQLITE_OPEN_READONLY);
        return read_rows(db.get());
    } catch (const StoreError& e) {
        throw StoreError(fmt::format("the backup {} does not read cleanly: {}",
                                     backup.filename().string(), e.what()));
    }
}

std::vector<fs::path> BackupShelf::files_newest_first() const {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened, for instance before the first backup, gives an empty list
    // and no exception.
    for (const auto& entry : fs::directory_iterator(folder_, ec))
        if (entry.is_regular_file(ec) && is_backup_name(entry.path().filename().string()))
            files.push_back(entry.path());
    // The names hold the time to the second and a sequence number, so they sort by age.
    std::sort(files.begin(), files.end(), std::greater<>());
    return files;
}

std::vector<Backup> BackupShelf::list() const {
    std::vector<Backup> out;
    for (const auto& file : files_newest_first()) {
        try {
            out.push_back({file, taken_from_name(file.filename().string()), read(file)});
        } catch (const StoreError&) {
            // Left out: a backup the game could not restore is no backup.
        }
    }
    return out;
}

// Only the newest is compared: reading the whole shelf would double a backup's time.
std::optional<std::vector<PrefChange>> BackupShelf::newest_rows() const {
    for (const auto& file : files_newest_first()) {
        try {
            return read(file);
        } catch (const StoreError&) {
        }
    }
    return std::nullopt;
}

fs::path BackupShelf::new_name() const {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    // Past the highest number of this second, so that the names keep their order after a prune.
    const std::string same_second = fmt::format("{}{}-", kPrefix, stamp);
    int last = 0;
    for (const auto& file : files_newest_first()) {
        const std::string name = file.filename().string();
        // atoi stops at the dot of the suffix, so "prefs-20250520-140311-02.sqlite3" yields 2 and
        // the next name gets 03, even if 01 has been pruned.
        if (name.starts_with(same_second))
            last = std::max(last, std::atoi(name.c_str() + same_second.size()));
    }
    return folder_ / fmt::format("{}{:02}{}", same_second, last + 1, kSuffix);
}

// Returns nothing, with the reason in why_not when that is given, if no backup is needed or the
// copy fails its check. An unreadable save or a failure to write throws StoreError instead.
std::optional<fs::path> BackupShelf::take(const fs::path& save_file, std::string* why_not) {
    auto decline = [why_not](std::string reason) -> std::optional<fs::path> {
        if (why_not) *why_not = std::move(reason);
        return std::nullopt;
    };
    if (!fs::exists(save_file)) return decline("there is no saved game yet");
    // Read-write without creating: a read-only connection cannot open a WAL save whose
    // shared-memory file is not there yet. Nothing is written through it.
    Db source = open_db(save_file, SQLITE_OPEN_READWRITE);
    // Throws when the save is damaged, before the folder is touched, so a bad save cannot push out
    // older backups.
    const std::vector<PrefChange> rows = read_rows(source.get());
    if (rows.empty()) return decline("the saved game holds nothing yet");
    if (const auto newest = newest_rows(); newest && same_rows(*newest, rows))
        return decline("the saved game has not changed since the newest backup");

    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec)
        throw StoreError(
            fmt::format("cannot make the backup folder {}: {}", folder_.string(), ec.message()));
    const fs::path target = new_name();
    // The leading dot and the ".new" ending keep an unfinished copy out of files_newest_first, and
    // being in the same folder lets the later rename work without copying.
    const fs::path copy = folder_ / ("." + target.filename().string() + ".new");
    remove_with_journal(copy);
    try {
        Db dest = open_db(copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3_backup* backup = sqlite3_backup_init(dest.get(), "main", source.get(), "main");
        if (!backup) throw StoreError(sqlite3_errmsg(dest.get()));
        const int step = sqlite3_backup_step(backup, -1);
        // Finished before either result is looked at, so that the backup object is released on
        // failure too. The step of -1 asks for all pages in one call.
        const int finish = sqlite3_backup_finish(backup);
        if (step != SQLITE_DONE || finish != SQLITE_OK)
            throw StoreError(sqlite3_errmsg(dest.get()));
        // The copy of a WAL save is marked WAL too; a backup is one file that stays as it is.
        exec(dest.get(), "PRAGMA journal_mode=DELETE");
    } catch (const StoreError& e) {
        remove_with_journal(copy);
        throw StoreError(fmt::format("cannot back up {} into {}: {}", save_file.string(),
                                     folder_.string(), e.what()));
    }
    source.reset();
    // Runs before the copy is read back, so whatever it does to the file is covered by the
    // comparison with rows.
    if (after_copy) after_copy(copy);
    try {
        if (!same_rows(read(copy), rows)) throw StoreError("the copy differs from the save");
    } catch (const StoreError& e) {
        remove_with_journal(copy);
        return decline(
            fmt::format("the copy did not read back cleanly and was not kept ({})", e.what()));
    }
    fs::rename(copy, target, ec);
    if (ec) {
        remove_with_journal(copy);
        throw StoreError(
            fmt::format("cannot keep the backup {}: {}", target.string(), ec.message()));
    }
    // The new backup already has its final name here, so it counts as one of the kept_.
    prune();
    return target;
}

// Keeps the newest `kept_` backups that read cleanly; older ones and damaged ones go.
void BackupShelf::prune() const {
    std::size_t good = 0;
    for (const auto& file : files_newest_first()) {
        bool keep = false;
        // With kept_ 2 and, from the newest, good, damaged, good, good, the first and third stay
        // and the other two are removed. Once enough are found, older files are removed without
        // being read.
        if (good < kept_) {
            try {
                read(file);
                keep = true;
                ++good;
            } catch (const StoreError&) {
            }
        }
        if (!keep) remove_with_journal(file);
    }
}

} // namespace klipso

/*
 * Keeps posted scores as rows of one SQLite table and works out a board's best and latest scores
 * by query when they are asked for. The constructor opens the file or throws, so the other methods
 * can count on `db_`; a file that exists but cannot be used is moved aside and a fresh one made.
 * Inserts and queries run at once in the calling thread, while `done` answers go through the
 * main-thread queue.
 */
#include "backends/local/local_game_services.hpp"

#include "platform/prefs/sqlite_store.hpp"
#include "platform/services/main_queue.hpp"

#include <sqlite3.h>

#include <fmt/format.h>

namespace klipso {

namespace {
// Run at every open, hence IF NOT EXISTS. SQLite fills in `id` and `posted_at`, so an insert gives
// just board and score; the index lets one board's MAX(score) be found without reading the whole
// table.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY, board TEXT NOT NULL, "
    "score INTEGER NOT NULL, posted_at TEXT NOT NULL DEFAULT (datetime('now', 'localtime')));"
    "CREATE INDEX IF NOT EXISTS scores_by_board ON scores (board, score)";

bool try_open(const std::filesystem::path& file, sqlite3** db) {
    if (sqlite3_open_v2(file.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return false;
    // SQLite can accept a file at open and find that it is no database when a statement first
    // reads it, so these statements are part of the test. The SELECT catches a `scores` table with
    // other columns, which CREATE TABLE IF NOT EXISTS lets pass.
    return sqlite3_exec(*db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(*db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(*db, "SELECT board, score, posted_at FROM scores LIMIT 1", nullptr,
                        nullptr, nullptr) == SQLITE_OK;
}
} // namespace

LocalGameServices::LocalGameServices(std::filesystem::path file, MainThreadQueue& queue,
                                     LocalBoardsSettings settings)
    : file_(std::move(file)), queue_(queue), settings_(std::move(settings)) {
    open();
}

LocalGameServices::~LocalGameServices() {
    if (db_) sqlite3_close(db_);
}

void LocalGameServices::open() {
    if (try_open(file_, &db_)) return;
    // The message belongs to the connection, so it is copied before the close.
    const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    if (!std::filesystem::exists(file_))
        throw StoreError(fmt::format("cannot create {}: {}", file_.string(), reason));
    const auto kept = move_aside(file_);
    recovery_note_ = fmt::format("The local leaderboards in {} could not be read ({}); they were "
                                 "kept as {} and new boards start.",
                                 file_.string(), reason, kept.filename().string());
    if (!try_open(file_, &db_))
        throw StoreError(fmt::format("cannot create {}: {}", file_.string(), sqlite3_errmsg(db_)));
}

void LocalGameServices::authenticate(Done done) {
    queue_.post([done = std::move(done)] { done(true); });
}

void LocalGameServices::report_score(std::int64_t score, std::string_view board, Done done) {
    sqlite3_stmt* insert = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "INSERT INTO scores (board, score) VALUES (?, ?)", -1,
                                 &insert, nullptr) == SQLITE_OK;
    if (ok) {
        // SQLITE_STATIC makes no copy, which holds because the step is done before this call
        // returns; the length is passed since a string_view need not end in a null.
        sqlite3_bind_text(insert, 1, board.data(), static_cast<int>(board.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 2, score);
        ok = sqlite3_step(insert) == SQLITE_DONE;
    }
    sqlite3_finalize(insert);
    queue_.post([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

BoardSummary LocalGameServices::summary(const std::string& id, const std::string& title,
                                        std::size_t recent) const {
    BoardSummary s;
    s.id = id;
    s.title = title;
    sqlite3_stmt* best = nullptr;
    // MAX over no rows still gives one row, holding NULL. The type test tells an empty board from
    // one whose best is 0: a single score of 0 gives `best` 0 with `has_best` true.
    sqlite3_prepare_v2(db_, "SELECT MAX(score) FROM scores WHERE board = ?", -1, &best, nullptr);
    sqlite3_bind_text(best, 1, id.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(best) == SQLITE_ROW && sqlite3_column_type(best, 0) != SQLITE_NULL) {
        s.best = sqlite3_column_int64(best, 0);
        s.has_best = true;
    }
    sqlite3_finalize(best);
    sqlite3_stmt* rows = nullptr;
    // New rows get higher ids, so this is newest first. A `recent` of 0 gives an empty history and
    // leaves the best score as it is.
    sqlite3_prepare_v2(db_,
                       "SELECT score, posted_at FROM scores WHERE board = ? ORDER BY id DESC LIMIT ?",
                       -1, &rows, nullptr);
    sqlite3_bind_text(rows, 1, id.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(rows, 2, static_cast<sqlite3_int64>(recent));
    while (sqlite3_step(rows) == SQLITE_ROW)
        s.recent.push_back({sqlite3_column_int64(rows, 0),
                            reinterpret_cast<const char*>(sqlite3_column_text(rows, 1))});
    sqlite3_finalize(rows);
    return s;
}

std::vector<BoardSummary> LocalGameServices::summaries(std::size_t recent) const {
    std::vector<BoardSummary> out;
    for (const auto& [id, title] : settings_.boards) out.push_back(summary(id, title, recent));
    return out;
}

void LocalGameServices::show_all_leaderboards() {
    if (viewer_) viewer_->show_boards(summaries());
}

void LocalGameServices::show_leaderboard(std::string_view board) {
    if (!viewer_) return;
    for (const auto& [id, title] : settings_.boards)
        if (id == board) return viewer_->show_boards({summary(id, title, 10)});
    // A board missing from the settings is still shown, with its identifier as title.
    viewer_->show_boards({summary(std::string(board), std::string(board), 10)});
}

} // namespace klipso

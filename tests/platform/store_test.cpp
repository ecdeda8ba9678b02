// The saved state's file under faults: a full or read-only disk at start, rows that cannot be
// read, a WAL left by a crash (ours or another store's), and the file deleted while playing.

#include "platform/prefs/prefs.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/services/log.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace klipso {
namespace {
namespace fs = std::filesystem;
using test::TempDir;
using Values = std::vector<std::pair<std::string, PrefValue>>;

// Puts the save file through faults and checks what the player would have left. The helpers write
// and read saves through SqlitePrefsStore and Prefs as the game does, while raw file copies and
// direct SQLite calls produce states that the store would not write itself. Tests that limit the
// process or drop its rights open the store in a child and judge it by exit code. Most checks then
// compare file bytes, loaded values and the recovery note.
std::string read_bytes(const fs::path& file) {
    // A file that cannot be opened reads as empty here, without an error.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file of a folder with its bytes: "nothing changed" means this is equal before and after.
std::map<std::string, std::string> folder_contents(const fs::path& dir) {
    // The map sorts by name, so comparing two snapshots does not depend on the order in which the
    // folder is listed. Subfolders are not entered.
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(dir))
        out[entry.path().filename().string()] = read_bytes(entry.path());
    return out;
}

void save(const fs::path& file, const Values& values) {
    // The store is declared before the Prefs attached to it, so it outlives them. On return it is
    // closed, which leaves a cleanly closed save.
    SqlitePrefsStore store(file);
    Prefs p;
    p.attach(store);
    for (const auto& [key, value] : values)
        std::visit(
            [&, k = key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The type held picks the setter, and whatever is neither an int32 nor a float
                // goes to set_string. A new kind of PrefValue would need its own branch.
                if constexpr (std::is_same_v<T, std::int32_t>)
                    p.set_int(k, v);
                else if constexpr (std::is_same_v<T, float>)
                    p.set_float(k, v);
                else
                    p.set_string(k, v);
            },
            value);
    p.flush();
}

Values load(const fs::path& file, std::string* note = nullptr) {
    // Opening is not a passive read: it may apply a WAL or set a damaged file aside, so a test
    // that compares raw bytes must take them before calling load.
    SqlitePrefsStore store(file);
    if (note) *note = store.recovery_note();
    Prefs p;
    p.attach(store);
    return p.sorted();
}

// Listed in key order, as sorted() returns them; values compared with the result of load have to
// be written in that order.
const Values kGame = {{"gold", PrefValue(1234.5f)},
                      {"jezyk", PrefValue(1)},
                      {"lvl", PrefValue(12)},
                      {"pseudonim", PrefValue(std::string("Ala"))}};

// Copies the store's files as they are on disk right now: what a crash would leave.
void copy_as_crash_left_it(const fs::path& from, const fs::path& to) {
    // Must run while the store is still open, since SQLite normally folds the WAL into the
    // database and removes it when the last connection closes. The -shm file is left out because
    // SQLite rebuilds it from the WAL.
    for (const char* companion : {"", "-wal"})
        fs::copy_file(from.string() + companion, to.string() + companion,
                      fs::copy_options::overwrite_existing);
}

// Runs `body` in a child process (for limits that must not touch the test runner) and returns
// its exit status.
int in_child(const std::function<int()>& body) {
    // Limits and user changes made in the child end with it. The child leaves by _exit, so it
    // never returns into the test runner or runs its exit handlers.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int rc = 3;
        try {
            rc = body();
        } catch (...) {
            rc = 4;
        }
        ::_exit(rc);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal gives 100 plus the signal number, for example 111 for signal 11,
    // which cannot be mistaken for the small codes returned by the bodies.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// 0 opened, 1 StoreError (the game stops with its message), 2 anything else.
int open_store(const fs::path& file) {
    try {
        SqlitePrefsStore store(file);
        return 0;
    } catch (const StoreError&) {
        return 1;
    } catch (...) {
        return 2;
    }
}

TEST(StoreFaults, AFullDiskAtStartStopsTheGameAndChangesNoFile) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file, const fs::path& dir)> prepare;
    };
    const Case cases[] = {
        {"a save closed cleanly", [](const fs::path& file, const fs::path&) { save(file, kGame); }},
        {"a save with a WAL left by a crash",
         [](const fs::path& file, const fs::path& dir) {
             // The live store sits in a folder of its own, so closing it when this function ends
             // cannot tidy up the copy. At the time of the copy, level 12 is in the database and
             // 13 in the WAL.
             TempDir elsewhere;
             const fs::path live = elsewhere.path() / "prefs.sqlite3";
             save(live, kGame);
             SqlitePrefsStore store(live);
             Prefs p;
             p.attach(store);
             p.set_int("lvl", 13);
             p.flush();
             copy_as_crash_left_it(live, file);
             (void)dir;
         }},
        {"no save yet", [](const fs::path&, const fs::path&) {}},
    };
    // A file-size limit is a full disk that needs no privileges: every write past it fails.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{4096}, rlim_t{20000}}) {
        for (const auto& c : cases) {
            TempDir dir;
            const fs::path file = dir.path() / "prefs.sqlite3";
            c.prepare(file, dir.path());
            const auto before = folder_contents(dir.path());
            const std::string what = std::string(c.what) + ", limit " + std::to_string(limit);
            const int rc = in_child([&] {
                // By default this signal kills a process that writes past its limit. Ignored, the
                // write fails with an error instead, which is what the store has to handle.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit r{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &r);
                return open_store(file);
            });
            // Either outcome is allowed, as a larger limit may leave enough room to open. Only a
            // refusal must leave the folder byte for byte as it was; a successful open may create
            // or change files.
            ASSERT_TRUE(rc == 0 || rc == 1) << what << ": exit " << rc;
            if (rc == 1) {
                EXPECT_EQ(folder_contents(dir.path()), before) << what;
            }
            // A failed write says nothing about the save itself, so it must not be set aside as
            // damaged.
            for (const auto& [name, bytes] : folder_contents(dir.path()))
                EXPECT_EQ(name.find("damaged"), std::string::npos) << what << ": " << name;
            if (!before.empty()) {
                std::string note;
                const Values after = load(file, &note);
                EXPECT_TRUE(note.empty()) << what << ": " << note;
                // The count fits both prepared saves, because the crashed one changes lvl and adds
                // no key.
                EXPECT_EQ(after.size(), kGame.size()) << what;
            }
        }
    }
}

TEST(StoreFaults, AReadOnlySaveOrFolderStopsTheGameAndChangesNoFile) {
    struct Case {
        const char* what;
        fs::perms file;
        fs::perms folder;
    };
    // A folder needs execute permission to reach the files in it. Without write permission SQLite
    // cannot create its -wal and -shm files there, even if the database itself is writable.
    const fs::perms r = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms x = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const Case cases[] = {
        {"a read-only file in a read-only folder", r, r | x},
        {"a writable file in a read-only folder", fs::perms::all, r | x},
        {"a read-only file in a writable folder", r, fs::perms::all},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The child may run as another user, who must be able to pass through the outer folder to
        // reach data; otherwise the open would fail for the wrong reason.
        fs::permissions(dir.path(), fs::perms::owner_all | x);
        const fs::path folder = dir.path() / "data";
        fs::create_directory(folder);
        const fs::path file = folder / "prefs.sqlite3";
        save(file, kGame);
        fs::permissions(file, c.file);
        fs::permissions(folder, c.folder);
        const auto before = folder_contents(folder);
        // The group is dropped before the user, since after setuid the process no longer has the
        // right to change its group. Exit code 5 means that dropping failed, which the check for 1
        // below reports.
        const int rc = in_child([&] {
            // Root's writes ignore permissions; the player's do not.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 5;
            return open_store(file);
        });
        EXPECT_EQ(rc, 1) << c.what;
        // The folder gets its rights back first, and the file before the load, because the store
        // refuses a save it cannot write. Cleaning up the temporary folder needs them too.
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(folder_contents(folder), before) << c.what;
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(load(file).size(), kGame.size()) << c.what;
    }
}

void make_table_with(const fs::path& file, const std::string& bad_row) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The value column has no declared type, so SQLite keeps each value as given: '7' stays text
    // and is not turned into a number. The bad row's key must differ from the three good ones, or
    // the primary key rejects the insert.
    const std::string sql =
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT "
        "ROWID; INSERT INTO prefs VALUES ('exp', 'float', 3.5), ('jezyk', 'int', 1), ('yttytul', "
        "'string', 'Film'); INSERT INTO prefs VALUES " +
        bad_row;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << bad_row;
    sqlite3_close(db);
}

TEST(StoreFaults, ARowThatCannotBeReadIsLeftOutAndTheRestCarriesOn) {
    const char* bad_rows[] = {
        "('lvl', 'int', '7')",         // a whole number stored as text
        "('gold', 'float', x'00ff')",  // a blob
        "('lvl', 'int', NULL)",        // nothing at all
        "('lvl', 'int', 2147483648)",  // 2^31
        "('lvl', 'int', -2147483649)", // below -2^31
        "('gold', 'float', 1e300)",    // beyond single precision
        "('pseudonim', 'string', 5)",  // a number where a text belongs
        "('gold', 'colour', 'red')",   // a type the game never writes
    };
    const Values good = {{"exp", PrefValue(3.5f)},
                         {"jezyk", PrefValue(1)},
                         {"yttytul", PrefValue(std::string("Film"))}};
    for (const char* bad : bad_rows) {
        TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        make_table_with(file, bad);
        // Taken before the first load, which replaces the file with its salvage, so that the copy
        // set aside can be compared with it.
        const std::string original = read_bytes(file);
        std::string note;
        EXPECT_EQ(load(file, &note), good) << bad;
        // Cuts the key out of the row's text: in ('lvl', 'int', NULL) the key starts at index 2
        // and the next quote is at 5, so 5 - 2 = 3 characters give lvl.
        const std::string key = std::string(bad).substr(2, std::string(bad).find('\'', 2) - 2);
        EXPECT_NE(note.find("\"" + key + "\""), std::string::npos) << bad << ": " << note;
        int kept = 0;
        for (const auto& [name, bytes] : folder_contents(dir.path()))
            if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                ++kept;
                EXPECT_TRUE(bytes == original) << bad << ": the kept file changed";
                EXPECT_NE(note.find(name), std::string::npos) << note;
            }
        EXPECT_EQ(kept, 1) << bad;
        // The first load must have written the good rows back as a new save; a second one finds
        // them without the bad row.
        EXPECT_EQ(load(file), good) << bad << ": the salvage itself was saved";
    }
}

TEST(StoreFaults, AWalLeftByACrashIsAppliedOnlyToTheStoreThatWroteIt) {
    TempDir dir;
    const fs::path ours = dir.path() / "ours.sqlite3";
    const fs::path theirs = dir.path() / "theirs.sqlite3";
    const fs::path crashed = dir.path() / "crashed.sqlite3";
    save(ours, {{"lvl", PrefValue(7)}});
    save(theirs, {{"lvl", PrefValue(90)}, {"gold", PrefValue(5.0f)}});
    for (const fs::path* file : {&ours, &theirs}) {
        SqlitePrefsStore store(*file);
        Prefs p;
        p.attach(store);
        // Leaves 8 in our WAL and 91 in theirs, while the database files still hold 7 and 90. The
        // three numbers 7, 8 and 91 tell below which WAL was applied, if any.
        p.set_int("lvl", p.get_int("lvl") + 1);
        p.flush();
        copy_as_crash_left_it(*file, file->string() + ".crash");
    }
    // Our own crash: the changes since the last checkpoint come back.
    copy_as_crash_left_it(ours.string() + ".crash", crashed);
    std::string note;
    EXPECT_EQ(load(crashed, &note), (Values{{"lvl", PrefValue(8)}}));
    EXPECT_TRUE(note.empty()) << note;

    // Another store's WAL beside our file: kept aside as it is, never applied.
    copy_as_crash_left_it(ours.string() + ".crash", crashed);
    // An index left from the earlier load would describe a different WAL from the one put here
    // next.
    fs::remove(crashed.string() + "-shm");
    fs::copy_file(theirs.string() + ".crash-wal", crashed.string() + "-wal",
                  fs::copy_options::overwrite_existing);
    const std::string foreign = read_bytes(crashed.string() + "-wal");
    // The result is 7, neither our lost 8 nor their 91. SQLite checks a WAL's frames against that
    // WAL's own header, not against the database beside it, so the store has to tell a foreign one
    // itself.
    EXPECT_EQ(load(crashed, &note), (Values{{"lvl", PrefValue(7)}}));
    EXPECT_NE(note.find("belong to another saved game"), std::string::npos) << note;
    int kept = 0;
    for (const auto& [name, bytes] : folder_contents(dir.path()))
        if (name.starts_with("crashed.sqlite3-wal.foreign-")) {
            ++kept;
            EXPECT_TRUE(bytes == foreign);
        }
    EXPECT_EQ(kept, 1);
}

TEST(StoreFaults, ASaveDeletedOrMovedWhilePlayingIsWrittenAnewWhole) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> remove;
        // False leaves nothing to write at the second flush, which must still notice that the file
        // is gone.
        bool change_after = true;
    };
    const Case cases[] = {
        {"the file deleted", [](const fs::path& f) { fs::remove(f / "prefs.sqlite3"); }},
        {"the file deleted, nothing changed since",
         [](const fs::path& f) { fs::remove(f / "prefs.sqlite3"); }, false},
        {"the folder deleted", [](const fs::path& f) { fs::remove_all(f); }},
        {"the folder moved", [](const fs::path& f) { fs::rename(f, f.string() + "-moved"); }},
        {"another file put in its place",
         [](const fs::path& f) {
             // The temporary stream closes at the end of this statement, so the bytes are written
             // before the rename puts the file in the save's place.
             std::ofstream(f / "other", std::ios::binary) << "a file of the player's";
             fs::rename(f / "other", f / "prefs.sqlite3");
         }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path folder = dir.path() / "data";
        fs::create_directory(folder);
        const fs::path file = folder / "prefs.sqlite3";
        // Declared outside the block so that it outlives the store and the Prefs that write to it.
        Log log;
        {
            SqlitePrefsStore store(file);
            Prefs p;
            p.attach(store, &log);
            p.set_float("gold", 10.0f);
            p.set_string("pseudonim", "Ala");
            p.flush();
            // The store still has the file open here. On POSIX systems writes to a deleted or
            // moved file go on succeeding, so no error reveals the loss.
            c.remove(folder);
            if (c.change_after) p.set_float("gold", 11.0f);
            p.flush();
        }
        // Both keys are expected although at most gold changed after the removal: the new file
        // gets all values, not just the changed ones.
        const Values expected = {{"gold", PrefValue(c.change_after ? 11.0f : 10.0f)},
                                 {"pseudonim", PrefValue(std::string("Ala"))}};
        std::string note;
        EXPECT_EQ(load(file, &note), expected) << c.what;
        EXPECT_TRUE(note.empty()) << c.what << ": " << note;
        // Asserted, not just expected, because the next line indexes the first entry. One loss
        // gives exactly one log line.
        ASSERT_EQ(log.recent().size(), 1u) << c.what;
        EXPECT_NE(log.recent()[0].text.find("saved there anew"), std::string::npos) << c.what;
    }
}

TEST(StoreFaults, ASaveDeletedWhileIdleIsNoticedAtTheNextDueFlush) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    SqlitePrefsStore store(file);
    Prefs p;
    p.attach(store);
    p.set_int("lvl", 4);
    p.flush();
    fs::remove(file);
    // Time is passed in, so the test covers a second and a half without sleeping. Nothing has
    // changed since the flush, so only the check for the file itself can bring it back.
    const auto start = Prefs::Clock::now();
    p.flush_if_due(start + std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(file)) << "checked at most once a second";
    p.flush_if_due(start + std::chrono::milliseconds(1500));
    EXPECT_TRUE(fs::exists(file));
}

} // namespace
} // namespace klipso

// The saved state: reads and writes in memory, write-behind to SQLite, and damaged files.

#include "platform/prefs/prefs.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "support/test_game.hpp"

#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace klipso {
namespace {
namespace fs = std::filesystem;
using test::TempDir;

// Counts what reaches the store, to tell a memory write from a disk write.
class CountingStore final : public PrefsStore {
public:
    // Nothing is saved here, so whatever reaches write() comes from the test's own calls.
    std::vector<PrefChange> load_all() override { return {}; }
    void write(const std::vector<PrefChange>& changes) override {
        ++writes;
        last = changes;
    }
    void delete_all() override { ++deletes; }
    int writes = 0;
    int deletes = 0;
    std::vector<PrefChange> last;
};

TEST(Prefs, AbsentKeysAndKeysOfAnotherTypeReadAsTheDefault) {
    Prefs p;
    EXPECT_EQ(p.get_int("lvl", 1), 1);
    EXPECT_EQ(p.get_float("gold"), 0.0f);
    EXPECT_EQ(p.get_string("pseudonim", "x"), "x");
    // A key holds one value together with its type. The float is not converted for get_int, which
    // answers with its default as if the key were absent.
    p.set_float("lvl", 5.0f);
    EXPECT_EQ(p.get_int("lvl", 1), 1);
    EXPECT_EQ(p.get_float("lvl", 0), 5.0f);
    p.set_int("lvl", 3); // a later write of another type replaces the value
    EXPECT_EQ(p.get_int("lvl", 1), 3);
    EXPECT_EQ(p.get_float("lvl", -1), -1.0f);
    EXPECT_TRUE(p.has("lvl"));
    EXPECT_FALSE(p.has("Lvl")); // keys are case-sensitive
}

// Keys read again and again are found again without a search: what they find must always be
// the key asked for, also when another key's characters come to lie where a read key's lay, and
// after the whole state was removed or replaced.
TEST(Prefs, AKeyReadAgainFindsItsOwnValueWhateverLiesWhereItsCharactersLay) {
    Prefs p;
    p.set_int("postac1", 1);
    p.set_int("postac2", 2);
    char key[] = "postac1";
    // The view points into the array, so changing key[6], the digit, changes the key it spells
    // while its address and length stay the same. A lookup that remembered only those two would
    // return the wrong value.
    const std::string_view at(key);
    EXPECT_EQ(p.get_int(at), 1);
    EXPECT_EQ(p.get_int(at), 1);
    key[6] = '2'; // another key in the same characters
    EXPECT_EQ(p.get_int(at), 2);
    key[6] = '3'; // and one that is absent
    EXPECT_EQ(p.get_int(at, -1), -1);
    p.set_int(at, 3); // written through the same characters
    EXPECT_EQ(p.get_int("postac3"), 3);
    EXPECT_EQ(p.get_int(at), 3);
    const std::string_view gold = "gold";
    // Read while absent first, so that an absence remembered from this read would show once the
    // key is set.
    EXPECT_EQ(p.get_float(gold, -1.0f), -1.0f);
    p.set_float(std::string("gold"), 5.0f); // a key read as absent comes, under other characters
    EXPECT_EQ(p.get_float(gold, -1.0f), 5.0f);
    key[6] = '1';
    p.set_int(at, 10);
    EXPECT_EQ(p.get_int("postac1"), 10);
    const std::string_view level = "lvl";
    p.set_int(level, 4);
    EXPECT_EQ(p.get_int(level), 4);
    p.delete_all();
    EXPECT_EQ(p.get_int(level, 1), 1) << "a removed key was still found";
    EXPECT_EQ(p.get_int(at, -1), -1);
    p.replace_all({{"lvl", PrefValue(std::int32_t{7})}});
    EXPECT_EQ(p.get_int(level, 1), 7);
    // The view spells "postac1" again, a key the new state does not hold.
    EXPECT_EQ(p.get_int(at, -1), -1);
}

TEST(Prefs, WritesReachTheStoreOnlyWhenFlushedAndOnlyIfChanged) {
    CountingStore store;
    Prefs p;
    p.attach(store);
    // The test hands flush_if_due() its times instead of sleeping: 10 ms after this start is too
    // early for a flush, 1500 ms is past the second.
    const auto start = Prefs::Clock::now();
    p.set_float("gold", 1.0f);
    p.set_float("gold", 2.0f);
    p.set_int("lvl", 1);
    EXPECT_EQ(store.writes, 0);
    p.flush_if_due(start + std::chrono::milliseconds(10));
    EXPECT_EQ(store.writes, 0) << "a flush comes at most once a second";
    p.flush_if_due(start + std::chrono::milliseconds(1500));
    ASSERT_EQ(store.writes, 1);
    // The two writes of gold make one change, since only its last value matters; with lvl that is
    // two.
    EXPECT_EQ(store.last.size(), 2u) << "both keys in one batch";
    p.set_float("gold", 2.0f); // the same value again: nothing to write
    // flush() does not wait for the second to pass, so the unchanged count shows that there was
    // nothing to write, not that it was too early.
    p.flush();
    EXPECT_EQ(store.writes, 1);
    p.delete_all();
    EXPECT_EQ(store.deletes, 1);
    EXPECT_FALSE(p.has_unsaved_changes());
}

// What readers that keep what they read rely on: every change of the saved state is counted,
// and writing what a key holds already is none.
TEST(Prefs, EveryChangeOfTheSavedStateIsCountedAndTheSameValueAgainIsNone) {
    CountingStore store;
    Prefs p;
    // The steps run in this order on one Prefs, and each builds on the state the earlier ones
    // left: "the same value" counts as none only because the step before it set lvl to 1. Minus
    // zero has to count although it compares equal to zero, so a plain == on floats is not enough
    // to find a change.
    const struct {
        const char* change;
        std::function<void(Prefs&)> apply;
        bool counts;
    } steps[] = {
        {"attached to a store", [&store](Prefs& q) { q.attach(store); }, true},
        {"a new key", [](Prefs& q) { q.set_int("lvl", 1); }, true},
        {"the same value", [](Prefs& q) { q.set_int("lvl", 1); }, false},
        {"another value", [](Prefs& q) { q.set_int("lvl", 2); }, true},
        {"another type", [](Prefs& q) { q.set_float("lvl", 2.0f); }, true},
        {"zero", [](Prefs& q) { q.set_float("gold", 0.0f); }, true},
        {"minus zero over zero", [](Prefs& q) { q.set_float("gold", -0.0f); }, true},
        {"a string", [](Prefs& q) { q.set_string("name", "a"); }, true},
        {"the same string", [](Prefs& q) { q.set_string("name", "a"); }, false},
        {"read only", [](Prefs& q) { (void)q.get_int("lvl"), (void)q.get_string("none"); }, false},
        {"flushed", [](Prefs& q) { q.flush(); }, false},
        {"all replaced",
         [](Prefs& q) {
             q.replace_all({{"lvl", PrefValue(3)}});
         },
         true},
        {"all removed", [](Prefs& q) { q.delete_all(); }, true},
    };
    for (const auto& step : steps) {
        const std::uint64_t before = p.changes();
        step.apply(p);
        // Asks only whether the count grew, not by how much, so a step may raise it by more than
        // one.
        EXPECT_EQ(p.changes() > before, step.counts) << step.change;
    }
}

TEST(SqliteStore, KeepsEveryTypeAcrossRunsExactly) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    // One third has no exact binary or short decimal form, so it comes back equal only if the
    // store rounds nothing.
    const float third = 1.0f / 3.0f;
    {
        // The first store is closed at the end of this block, so what the second one returns has
        // to come from the file.
        SqlitePrefsStore store(file);
        Prefs p;
        p.attach(store);
        // INT32_MIN, spelled as a sum because 2147483648 does not fit an int before the minus is
        // applied.
        p.set_int("lvl", -2147483647 - 1);
        p.set_float("gold", third);
        p.set_float("huge", std::numeric_limits<float>::infinity());
        p.set_float("nan", std::numeric_limits<float>::quiet_NaN());
        p.set_string("pseudonim", "Zażółć 🔥 gęślą");
        p.set_string("empty", "");
        p.flush();
    }
    SqlitePrefsStore store(file);
    EXPECT_TRUE(store.recovery_note().empty());
    Prefs p;
    p.attach(store);
    EXPECT_EQ(p.get_int("lvl"), -2147483647 - 1);
    EXPECT_EQ(p.get_float("gold"), third);
    EXPECT_TRUE(std::isinf(p.get_float("huge")));
    // NaN is not equal even to itself, so EXPECT_EQ would fail here on a correct value.
    EXPECT_TRUE(std::isnan(p.get_float("nan")));
    EXPECT_EQ(p.get_string("pseudonim"), "Zażółć 🔥 gęślą");
    // has() tells a stored empty string from an absent key, which reading it with an empty default
    // would not.
    EXPECT_TRUE(p.has("empty"));
}

TEST(SqliteStore, DeleteAllIsCommittedAtOnce) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    SqlitePrefsStore store(file);
    Prefs p;
    p.attach(store);
    p.set_int("lvl", 9);
    // Puts the row into the database first; otherwise the reader would find it empty even if
    // delete_all() did nothing there.
    p.flush();
    p.delete_all();
    SqlitePrefsStore reader(file); // a second connection sees the committed state
    EXPECT_TRUE(reader.load_all().empty());
}

TEST(SqliteStore, AKeptCopyHoldsEverythingTheGameHeldAndNeverReplacesAnother) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    SqlitePrefsStore store(file);
    Prefs p;
    p.attach(store);
    p.set_float("gold", 1234.5f);
    p.flush();
    p.set_int("lvl", 7); // not flushed yet: the copy must hold it all the same
    p.set_string("pseudonim", "Kanał");
    const fs::path first = p.keep_copy("before-reset");
    const fs::path second = p.keep_copy("before-reset");
    EXPECT_NE(first, second) << "a second copy in the same second takes a name of its own";
    for (const fs::path& copy : {first, second}) {
        EXPECT_EQ(copy.parent_path(), dir.path());
        EXPECT_TRUE(copy.filename().string().starts_with("prefs.sqlite3.before-reset-"));
        Prefs kept;
        SqlitePrefsStore reader(copy);
        kept.attach(reader);
        EXPECT_EQ(kept.get_float("gold"), 1234.5f);
        EXPECT_EQ(kept.get_int("lvl"), 7);
        EXPECT_EQ(kept.get_string("pseudonim"), "Kanał");
    }
    p.delete_all();
    // The three rows are gold, lvl and pseudonim; the copy is opened again only after the wipe.
    SqlitePrefsStore again(first);
    EXPECT_EQ(again.load_all().size(), 3u) << "wiping the save leaves its copy alone";
}

void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A sound SQLite database that lacks the prefs table, so the trouble lies in the schema and not in
// the bytes.
void make_store_with_other_schema(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE settings (name TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The row satisfies the table's own constraints, so SQLite accepts it; what the store has to
// refuse is the type name 'colour'.
void make_store_with_bad_type(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) "
                 "WITHOUT ROWID; INSERT INTO prefs VALUES ('gold', 'colour', 'red')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void make_truncated_store(const fs::path& file) {
    {
        SqlitePrefsStore store(file);
        Prefs p;
        p.attach(store);
        // The values alone come to 200,000 bytes, so the table spans many pages, and the first
        // third of the file keeps SQLite's header but lacks pages the rest refers to.
        for (int i = 0; i < 2000; ++i)
            p.set_string("key" + std::to_string(i), std::string(100, 'x'));
        p.flush();
    }
    // A WAL left beside the file could supply the pages that are cut off below, so the main file
    // has to stand alone.
    fs::remove(fs::path(file.string() + "-wal"));
    fs::remove(fs::path(file.string() + "-shm"));
    const std::string whole = read_bytes(file);
    write_bytes(file, whole.substr(0, whole.size() / 3));
}

TEST(SqliteStore, ADamagedFileIsMovedAsideNeverOverwritten) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"garbage", [](const fs::path& f) { write_bytes(f, "this is not a saved game at all\n"); }},
        {"another schema", make_store_with_other_schema},
        {"an unknown type", make_store_with_bad_type},
        {"truncated", make_truncated_store},
        {"empty", [](const fs::path& f) { write_bytes(f, ""); }},
        {"one byte", [](const fs::path& f) { write_bytes(f, "x"); }},
        {"a header and nothing else",
         [](const fs::path& f) {
             // The length 16 is given because the text contains a zero byte, at which a plain C
             // string would end. With the 84 zeros it makes 100 bytes, the size of the SQLite
             // header.
             write_bytes(f, std::string("SQLite format 3\0", 16) + std::string(84, '\0'));
         }},
        {"a store without our table",
         [](const fs::path& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             // Creating and dropping a table makes SQLite write a real database file, which
             // sqlite3_open alone does not do.
             sqlite3_exec(db, "CREATE TABLE t (x); DROP TABLE t", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        c.damage(file);
        // Taken before the store opens the file, to compare with what is moved aside.
        const std::string damaged = read_bytes(file);
        SqlitePrefsStore store(file);
        EXPECT_FALSE(store.recovery_note().empty()) << c.what;
        EXPECT_TRUE(store.load_all().empty()) << c.what;
        int kept = 0;
        // The moved file may have its -wal and -shm beside it; these are passed over, so `kept`
        // counts main files only and has to end at exactly one.
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                ++kept;
                // Compared inside EXPECT_TRUE, so a failure does not print two whole binary files.
                EXPECT_TRUE(read_bytes(entry.path()) == damaged)
                    << c.what << ": the kept file changed";
                EXPECT_NE(store.recovery_note().find(name), std::string::npos) << c.what;
            }
        }
        EXPECT_EQ(kept, 1) << c.what;
    }
}

TEST(SqliteStore, AFolderThatCannotBeWrittenIsAnErrorNotAFreshGame) {
    TempDir dir;
    const fs::path sub = dir.path() / "locked";
    fs::create_directory(sub);
    // Without the write right the folder can be listed and entered, but no file can be created in
    // it.
    fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(sub.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running as root: permissions do not bind";
    // A folder that refuses writing says nothing about the save, so it has to throw and not end in
    // a recovery note with an empty state.
    EXPECT_THROW(SqlitePrefsStore(sub / "prefs.sqlite3"), StoreError);
    fs::permissions(sub, fs::perms::owner_all);
}

TEST(GameStart, ADamagedSaveIsReportedAndANewGameStarts) {
    TempDir dir;
    // The file does not begin with SQLite's header text, so no part of it reads as a database.
    write_bytes(dir.path() / "prefs.sqlite3", std::string(4096, '\x7f'));
    test::TestGame play(dir.path(), {});
    ASSERT_EQ(play.game().notices().size(), 1u);
    EXPECT_NE(play.game().notices()[0].find("could not be read"), std::string::npos);
    EXPECT_EQ(play.prefs().get_int("lvl", 1), 1);
}

} // namespace
} // namespace klipso

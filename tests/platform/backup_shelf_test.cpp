// Rolling backups: a consistent copy of a live save, read back before it is kept, the newest
// eight, and a damaged copy never kept.

#include "platform/prefs/backup_shelf.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "support/test_game.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace klipso {
namespace {

namespace fs = std::filesystem;

// Each test plays a state into a save that stays open, asks the shelf to copy it, and then checks
// the copy through list(), read() and the files in the folder. LiveSave ties these together:
// play() flushes a gold value that marks the state, and float_of() finds that mark again in the
// rows of a backup. Its members depend on their order, as the store and shelf are built from dir
// and are destroyed before it. The last test leaves the shelf out and replaces the contents of a
// save through Prefs alone.
struct LiveSave {
    test::TempDir dir;
    fs::path file = dir.path() / "prefs.sqlite3";
    SqlitePrefsStore store{file};
    Prefs prefs;
    BackupShelf shelf{dir.path() / "backups", 3};
    LiveSave() { prefs.attach(store); }
    // The flush matters because take() is given only the path of the save, so it cannot see values
    // still held in prefs.
    void play(float gold) {
        prefs.set_float("gold", gold);
        prefs.set_int("lvl", static_cast<std::int32_t>(gold));
        prefs.flush();
    }
};

// Gives text so that a missing key reads as "absent" in a failed check. Expected values go through
// the same std::to_string, so 42.0f is compared as "42.000000". The value must hold a float, or
// std::get throws.
std::string float_of(const std::vector<PrefChange>& rows, const std::string& key) {
    for (const auto& r : rows)
        if (r.key == key) return std::to_string(std::get<float>(r.value));
    return "absent";
}

TEST(BackupShelf, CopiesTheLiveSaveWithItsUncheckpointedChangesAndReadsItBack) {
    LiveSave s;
    s.play(42.0f);
    // The change sits in the WAL of the open store; a file copy of prefs.sqlite3 would miss it.
    ASSERT_TRUE(fs::exists(s.file.string() + "-wal"));
    const auto taken = s.shelf.take(s.file);
    ASSERT_TRUE(taken);
    EXPECT_EQ(float_of(BackupShelf::read(*taken), "gold"), std::to_string(42.0f));
    // One plain file: no journal or WAL left beside it.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(s.shelf.folder())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);
    const auto shelf = s.shelf.list();
    ASSERT_EQ(shelf.size(), 1u);
    EXPECT_EQ(shelf[0].file, *taken);
    // The literal only lends its length, 19 characters, since the time itself depends on the
    // clock.
    EXPECT_EQ(shelf[0].taken.size(), std::string("2025-05-20 14:03:11").size());
}

TEST(BackupShelf, TakesNothingForAnEmptySaveOrOneThatHasNotChanged) {
    LiveSave s;
    std::string why;
    // The store is open but nothing has been played yet, so there are no rows to keep.
    EXPECT_FALSE(s.shelf.take(s.file, &why));
    EXPECT_NE(why.find("nothing"), std::string::npos) << why;
    s.play(1.0f);
    ASSERT_TRUE(s.shelf.take(s.file));
    EXPECT_FALSE(s.shelf.take(s.file, &why));
    EXPECT_NE(why.find("not changed"), std::string::npos) << why;
    // A fresh shelf has no earlier backup to compare with, so the refusal comes from the missing
    // source.
    EXPECT_FALSE(BackupShelf(s.dir.path() / "other").take(s.dir.path() / "missing.sqlite3", &why));
}

TEST(BackupShelf, KeepsTheNewestNewestFirst) {
    LiveSave s; // keeps 3
    for (int i = 1; i <= 5; ++i) {
        // Each round needs a new value, because an unchanged save is refused. With a limit of 3,
        // states 1 and 2 go and the list holds 5, 4, 3.
        s.play(static_cast<float>(i));
        ASSERT_TRUE(s.shelf.take(s.file));
    }
    const auto shelf = s.shelf.list();
    ASSERT_EQ(shelf.size(), 3u);
    EXPECT_EQ(float_of(shelf[0].rows, "gold"), std::to_string(5.0f));
    EXPECT_EQ(float_of(shelf[2].rows, "gold"), std::to_string(3.0f));
}

TEST(BackupShelf, ACopyThatDoesNotReadBackCleanlyIsNeverKept) {
    struct Damage {
        const char* name;
        void (*apply)(const fs::path&);
    };
    const Damage damages[] = {
        {"cut short", [](const fs::path& f) { fs::resize_file(f, 100); }},
        {"overwritten page",
         [](const fs::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // Writes 200 bytes from offset 4104, so the database header at the start of the file
             // stays whole and the damage has to be found further in.
             io.seekp(4096 + 8);
             const std::string junk(200, '\x5a');
             io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
        {"not a database", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "hello"; }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        LiveSave s;
        s.play(7.0f);
        ASSERT_TRUE(s.shelf.take(s.file));
        s.play(8.0f);
        // Set only after the first take, so the backup of 7 is sound and just the copy of 8 is
        // damaged.
        s.shelf.after_copy = damage.apply;
        std::string why;
        EXPECT_FALSE(s.shelf.take(s.file, &why));
        EXPECT_NE(why.find("not kept"), std::string::npos) << why;
        const auto shelf = s.shelf.list();
        ASSERT_EQ(shelf.size(), 1u);
        EXPECT_EQ(float_of(shelf[0].rows, "gold"), std::to_string(7.0f));
        // The folder is counted as well, because list() leaves out damaged backups and would not
        // show one left behind.
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(s.shelf.folder())) {
            (void)entry;
            ++files;
        }
        EXPECT_EQ(files, 1u) << "the damaged copy stayed on disk";
    }
}

TEST(BackupShelf, ABackupDamagedLaterIsNotListedAndGoesAtTheNextPrune) {
    LiveSave s;
    s.play(1.0f);
    const auto first = s.shelf.take(s.file);
    s.play(2.0f);
    const auto second = s.shelf.take(s.file);
    ASSERT_TRUE(first && second);
    fs::resize_file(*second, 512);
    EXPECT_THROW(BackupShelf::read(*second), StoreError);
    const auto shelf = s.shelf.list();
    ASSERT_EQ(shelf.size(), 1u);
    EXPECT_EQ(shelf[0].file, *first);
    s.play(3.0f);
    // Three backups fit the limit of 3, so the second goes for its damage and not for its age.
    ASSERT_TRUE(s.shelf.take(s.file));
    EXPECT_FALSE(fs::exists(*second));
}

TEST(Prefs, ReplaceAllSwapsTheWholeSaveInOneCommit) {
    test::TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    {
        SqlitePrefsStore store(file);
        Prefs prefs;
        prefs.attach(store);
        prefs.set_float("gold", 5.0f);
        prefs.set_string("pseudonim", "old");
        prefs.flush();
        // No flush follows: the call itself must write the rows. The key pseudonim is not among
        // them, so it has to disappear, while gold changes and lvl is new.
        prefs.replace_all({{"gold", PrefValue(9.0f)}, {"lvl", PrefValue(std::int32_t{3})}});
        EXPECT_FALSE(prefs.has("pseudonim"));
        EXPECT_FALSE(prefs.has_unsaved_changes());
    }
    // The first store closed with its block, so these values come from the disk.
    SqlitePrefsStore again(file);
    Prefs prefs;
    prefs.attach(again);
    EXPECT_EQ(prefs.size(), 2u);
    EXPECT_EQ(prefs.get_float("gold"), 9.0f);
    EXPECT_EQ(prefs.get_int("lvl"), 3);
}

} // namespace
} // namespace klipso

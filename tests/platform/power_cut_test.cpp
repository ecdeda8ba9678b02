// Power cuts at random moments while the game saves: after each one the save opens, passes
// SQLite's integrity check and holds, whole, a state no older than the last completed save.

#include "platform/power_cut_vfs.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

#include <random>
#include <sqlite3.h>

namespace klipso {
namespace {
namespace fs = std::filesystem;

// A save of a few pages, every key written in every round, so a round that is half on the disk
// shows as keys that disagree.
constexpr int kFloatKeys = 200;

void write_round(Prefs& p, int round) {
    p.set_int("round", round);
    for (int i = 0; i < kFloatKeys; ++i)
        p.set_float("key" + std::to_string(i), static_cast<float>(round));
    p.set_string("pseudonim", "round " + std::to_string(round) + std::string(300, '.'));
}

// The round the save holds, after checking that every key agrees with it.
int round_on_disk(const fs::path& file) {
    SqlitePrefsStore store(file);
    EXPECT_EQ(store.recovery_note(), "");
    Prefs p;
    p.attach(store);
    const int round = p.get_int("round", -1);
    for (int i = 0; i < kFloatKeys; ++i)
        EXPECT_EQ(p.get_float("key" + std::to_string(i), -1.0f), static_cast<float>(round)) << i;
    EXPECT_EQ(p.get_string("pseudonim"), "round " + std::to_string(round) + std::string(300, '.'));

    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    EXPECT_EQ(sqlite3_step(check), SQLITE_ROW);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    EXPECT_STREQ(verdict, "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);
    return round;
}

TEST(PowerCut, AfterACutAtAnyMomentTheSaveIsSoundAndNoOlderThanTheLastCompletedSave) {
    test::PowerCutVfs vfs(20240611);
    std::mt19937 random(11);
    test::TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    int completed = 0;
    {
        SqlitePrefsStore store(file);
        Prefs p;
        p.attach(store);
        write_round(p, completed);
        p.flush();
    }
    int attempted = completed;
    const int kCuts = 120;
    int cuts_in_a_save = 0;
    for (int cut = 0; cut < kCuts; ++cut) {
        vfs.cut_at(1 + random() % 700);
        // Sessions of a few saves each, closed cleanly, until the power goes.
        while (!vfs.is_cut()) {
            try {
                SqlitePrefsStore store(file, test::PowerCutVfs::kName);
                Prefs p;
                p.attach(store);
                const int saves = 1 + static_cast<int>(random() % 40);
                for (int i = 0; i < saves; ++i) {
                    write_round(p, ++attempted);
                    p.flush();
                    completed = attempted;
                }
            } catch (const StoreError&) {
                ASSERT_TRUE(vfs.is_cut()) << "only the cut may fail a save";
                cuts_in_a_save += attempted != completed;
            }
        }
        vfs.restore_power();
        const int round = round_on_disk(file);
        ASSERT_GE(round, completed) << "cut " << cut << " lost a completed save";
        ASSERT_LE(round, attempted) << "cut " << cut;
        completed = attempted = round;
    }
    EXPECT_GT(cuts_in_a_save, kCuts / 2) << "most cuts should land while a save is under way";
}

} // namespace
} // namespace klipso

// The statistics the game keeps as a player plays: a crate opened counts when it adds copies of
// an item, whenever in the game that is; an upgrade taking copies is no crate.

#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

TEST(Statistics, OnlyCopiesAddedCountACrateOpenedHoweverLongAfterTheStart) {
    test::TestGame play({.first_run_done = true});
    Prefs& prefs = play.prefs();
    const std::string copies = keys::ItemKeys(keys::item_numbers[0]).baseilosc;
    const struct {
        const char* step;
        std::int32_t copies;
        std::int32_t crates; // opened in all, after this step
    } steps[] = {
        {"a crate adds copies", 3, 1},
        {"an upgrade takes some", 1, 1},
        {"nothing changes", 1, 1},
        {"another crate", 4, 2},
    };
    for (const auto& s : steps) {
        play.frames(10);
        prefs.set_int(copies, s.copies);
        play.frames(1);
        EXPECT_EQ(prefs.get_int(keys::stats_crates_opened), s.crates) << s.step;
    }
}

} // namespace
} // namespace klipso

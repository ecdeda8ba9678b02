// The item panel: which entries it reveals, its counters, the last-drop counts it clears, and the
// values in force when the panel and the item upgrades load the same keys with their own defaults.

#include "items_play.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::ItemsPlay;

TEST(ItemPanel, NewGameShowsNoEntryAndLeavesEveryLastDropCountAtZero) {
    ItemsPlay p;
    p.show_item_panel();
    p.play.frames(2);
    for (auto n : keys::item_numbers) {
        EXPECT_FALSE(p.entry(n).active_self()) << n;
        EXPECT_FALSE(p.entry(n).button->interactable) << n;
        EXPECT_EQ(p.prefs().find(keys::ItemKeys(n).random)->index(), 0u) << "saved as an int";
        EXPECT_EQ(p.prefs().get_int(keys::ItemKeys(n).random, -1), 0) << n;
    }
}

TEST(ItemPanel, CreationCopiesEachLastDropCountAndThenClearsIt) {
    ItemsPlay p;
    p.prefs().set_int("random44", 3);
    p.prefs().set_int("random2222", 1);
    p.play.restart();
    const itemek& panel = p.panel();
    EXPECT_EQ(panel.iloscmin[*item_index(44)], 3);
    EXPECT_EQ(panel.iloscmin[*item_index(2222)], 1);
    EXPECT_EQ(panel.iloscmin[*item_index(1)], 0);
    EXPECT_EQ(p.prefs().get_int("random44", -1), 0);
}

TEST(ItemPanel, OnlyAFoundFlagHoldingTheItemsOwnNumberRevealsTheEntry) {
    struct Case {
        float flag;
        bool shown;
    };
    for (const Case c :
         {Case{11.0f, true}, Case{1.0f, false}, Case{11.5f, false}, Case{-11.0f, false}}) {
        ItemsPlay p;
        p.prefs().set_float("11", c.flag);
        p.play.frames(1);
        EXPECT_EQ(p.entry(11).active_self(), c.shown) << c.flag;
        EXPECT_EQ(p.entry(11).button->interactable, c.shown) << c.flag;
    }
}

TEST(ItemPanel, FoundItemWithoutCopiesCountsZeroOfWhatTheUpgradeNeeds) {
    ItemsPlay p;
    p.mark_found(44);
    p.play.frames(1);
    EXPECT_EQ(p.play.text("Menus/LevelMenu/Items/List/Cell44/Item44/Count"), "0/1");
}

TEST(ItemPanel, CopiesAddedToTheSavedStateAreOnTheCounterByTheNextFrame) {
    ItemsPlay p;
    p.mark_found(3);
    p.play.frames(1);
    p.give_copies(3, 6);
    p.play.frames(1);
    EXPECT_EQ(p.slot(3).baseilosc, 6);
    EXPECT_EQ(p.play.text("Menus/LevelMenu/Items/List/Cell3/Item3/Count"), "6/1");
}

TEST(ItemPanel, AnEntryTheSceneShowsAlreadyIsShownAgainAndNothingElseChanges) {
    ItemsPlay p;
    p.mark_found(7);
    p.entry(7).set_active(true);
    p.entry(7).button->interactable = false;
    p.play.frames(1);
    EXPECT_TRUE(p.entry(7).active_self());
    EXPECT_TRUE(p.entry(7).button->interactable);
    p.prefs().set_float("7", 0.0f); // the panel never hides an entry again
    p.play.frames(1);
    EXPECT_TRUE(p.entry(7).active_self());
}

// The panel is created first and the item upgrades after it, so while a key was never saved the
// upgrades' defaults are the ones in memory; once saved, both loads agree.
TEST(ItemPanel, UpgradeDefaultsAreInForceUntilTheKeysAreSaved) {
    ItemsPlay p;
    EXPECT_EQ(p.slot(1).cost, 10000.0f);
    EXPECT_EQ(p.slot(1).klik, 3);
    EXPECT_EQ(p.slot(44).cost, 500000.0f);
    EXPECT_EQ(p.slot(44).klik, 63);
    EXPECT_EQ(p.slot(1).maxilosc, 1);
    EXPECT_EQ(p.slot(1).lvl, 0);
    p.prefs().set_float("cost1", 750.0f);
    p.prefs().set_int("klik1", 9);
    p.play.restart();
    EXPECT_EQ(p.slot(1).cost, 750.0f);
    EXPECT_EQ(p.slot(1).klik, 9);
}

} // namespace
} // namespace klipso

// Item unlocks and upgrades: what a purchase takes and gives, when the button becomes pressable,
// the texts in both languages, and the saved values a purchase leaves.

#include "items_play.hpp"

#include "platform/services/log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace klipso {
namespace {

using test::ItemsPlay;

// Plays item purchases in a running game through ItemsPlay. A typical test writes copies to the
// saved values and coins to Click, runs a frame so that the panel counts the copies and enables
// the button, then calls Upgrade and compares the slot, Click and the saved values. kUnlocks and
// kTexts drive the table tests, each row in a game of its own. The other tests cover refused
// purchases, damaged saves, number limits and unusual texts.
struct Unlock {
    std::int32_t item;
    std::int32_t copies;
    float coins;
    // After the unlock:
    float coins_left;
    std::int32_t copies_left;
    float next_price;
    // The first step is no doubling: the unlock took 1 copy, and item 1 then asks for its own 30.
    // Doubling starts from there, to 60 and 120.
    std::int32_t next_copies;
    std::int32_t bonus; // also what the coins per tap grew by
};

// From the upgrades' own defaults: price P, bonus K, step B; the unlock costs P and 1 copy.
const Unlock kUnlocks[] = {
    {1, 1, 10000.0f, 0.0f, 0, 20000.0f, 30, 6},
    {1, 5, 10000.5f, 0.5f, 4, 20000.0f, 30, 6},        // only the copies needed are taken
    {5, 1, 500000.0f, 104.0f, 0, 1000000.0f, 10, 104}, // a coin refund of the new bonus
    {44, 2, 600000.0f, 100126.0f, 1, 1000000.0f, 10, 126},
    {666, 1, 500000.0f, 0.0f, 0, 1000000.0f, 10, 134},
    {2222, 1, 1000000.0f, 0.0f, 0, 2000000.0f, 6, 268},
};

TEST(ItemUpgrade, UnlockFromTheDefaultsTakesPriceAndOneCopyAndAddsTheDoubledBonus) {
    for (const Unlock& u : kUnlocks) {
        ItemsPlay p;
        p.give_copies(u.item, u.copies);
        p.click().gold = u.coins;
        p.click().goldperclick = 10;
        // The writes above do not enable the button; it takes a frame, in which the panel counts
        // the copies.
        p.play.frames(1);
        ASSERT_TRUE(p.upgrade_button(u.item).interactable) << u.item;
        p.upgrade(u.item).Upgrade();
        const ItemSlot& s = p.slot(u.item);
        const keys::ItemKeys k(u.item);
        // Exact comparison works because these whole and half amounts have exact float forms. Item
        // 44: 600000 - 500000 + 126 = 100126, the bonus coming back as coins; item 1 gets no
        // refund, so 10000.5 - 10000 = 0.5.
        EXPECT_EQ(p.click().gold, u.coins_left) << u.item;
        EXPECT_EQ(p.prefs().get_int(k.baseilosc), u.copies_left) << u.item;
        EXPECT_EQ(s.lvl, 1) << u.item;
        EXPECT_EQ(s.cost, u.next_price) << u.item;
        EXPECT_EQ(s.maxilosc, u.next_copies) << u.item;
        EXPECT_EQ(s.klik, u.bonus) << u.item;
        EXPECT_EQ(p.click().goldperclick, 10 + u.bonus) << u.item;
        // No frame has run since the press, so Upgrade itself must have switched the button off.
        EXPECT_FALSE(p.upgrade_button(u.item).interactable) << u.item;
        // Saved at once, the coins per tap included; the coins follow with Click's next frame.
        EXPECT_EQ(p.prefs().get_int(k.maxilosc), u.next_copies) << u.item;
        EXPECT_EQ(p.prefs().get_int(k.itemek_lvl), 1) << u.item;
        EXPECT_EQ(p.prefs().get_int(k.klik), u.bonus) << u.item;
        EXPECT_EQ(p.prefs().get_float(k.cost), u.next_price) << u.item;
        EXPECT_EQ(p.prefs().get_int(keys::goldperclick), 10 + u.bonus) << u.item;
    }
}

TEST(ItemUpgrade, EachLaterPurchaseDoublesPriceCopiesAndBonus) {
    ItemsPlay p;
    p.give_copies(1, 1 + 30 + 60);
    p.click().gold = 10000.0f + 20000.0f + 40000.0f;
    const std::int32_t before = p.click().goldperclick;
    for (int purchase = 0; purchase < 3; ++purchase) {
        p.play.frames(1);
        p.upgrade(1).Upgrade();
    }
    EXPECT_EQ(p.slot(1).lvl, 3);
    EXPECT_EQ(p.click().gold, 0.0f);
    EXPECT_EQ(p.prefs().get_int("baseilosc1"), 0);
    EXPECT_EQ(p.slot(1).cost, 80000.0f);
    EXPECT_EQ(p.slot(1).maxilosc, 120);
    // Each purchase adds its whole new bonus to the coins per tap, not the difference from the
    // previous bonus: 6 + 12 + 24 = 42.
    EXPECT_EQ(p.click().goldperclick, before + 6 + 12 + 24);
}

TEST(ItemUpgrade, WithoutTheCoinsOrTheCopiesNothingIsEnabledAndNothingChanges) {
    struct Case {
        std::int32_t copies;
        float coins;
    };
    // One row is half a coin short with the copy in hand, the other has the exact price but no
    // copy, so each condition is tested alone.
    for (const Case c : {Case{1, 9999.5f}, Case{0, 10000.0f}}) {
        ItemsPlay p;
        p.give_copies(1, c.copies);
        p.click().gold = c.coins;
        p.play.frames(2);
        EXPECT_FALSE(p.upgrade_button(1).interactable);
        // Called directly although the button is off: Upgrade has to check coins and copies
        // itself.
        p.upgrade(1).Upgrade();
        EXPECT_EQ(p.click().gold, c.coins);
        EXPECT_EQ(p.slot(1).lvl, 0);
        EXPECT_EQ(p.prefs().get_int("baseilosc1", -1), c.copies);
        EXPECT_FALSE(p.prefs().has("itemek.lvl1"));
    }
}

TEST(ItemUpgrade, NaNCoinsFromADamagedSavePayForNothing) {
    ItemsPlay p;
    p.give_copies(1, 1);
    // Every ordered comparison with NaN is false, so a refusal written as coins < price would let
    // this purchase through.
    p.click().gold = std::numeric_limits<float>::quiet_NaN();
    p.play.frames(2);
    EXPECT_FALSE(p.upgrade_button(1).interactable);
    p.upgrade(1).Upgrade();
    EXPECT_EQ(p.slot(1).lvl, 0);
    EXPECT_EQ(p.prefs().get_int("baseilosc1", -1), 1);
}

TEST(ItemUpgrade, SavedValuesNoPlayCouldProduceAreReadAsSoundOnes) {
    ItemsPlay p;
    Prefs& saved = p.prefs();
    const keys::ItemKeys one(1), two(2), three(3);
    saved.set_float(one.cost, -500.0f); // would pay the player for the unlock
    saved.set_int(one.maxilosc, 0);     // would unlock without a copy
    saved.set_int(one.itemek_lvl, -2);
    saved.set_int(one.klik, -9); // would take coins per tap away
    saved.set_float(two.cost, std::numeric_limits<float>::quiet_NaN()); // never affordable
    saved.set_int(two.maxilosc, -3);
    saved.set_float(three.cost, std::numeric_limits<float>::infinity()); // doubled past the top
    p.play.restart();
    EXPECT_EQ(p.slot(1).cost, 10000.0f);
    EXPECT_EQ(p.slot(1).maxilosc, 1);
    EXPECT_EQ(p.slot(1).lvl, 0);
    EXPECT_EQ(p.slot(1).klik, 0);
    EXPECT_EQ(p.slot(2).cost, 10000.0f);
    EXPECT_EQ(p.slot(2).maxilosc, 1);
    // Infinity is kept, because repeated doubling of a float price can reach it; it counts as a
    // value from play.
    EXPECT_TRUE(std::isinf(p.slot(3).cost));
    int lines = 0;
    for (const auto& line : p.play.game().log().recent())
        lines += line.text.find("cannot come from play") != std::string::npos;
    // Four lines for item 1 (price, copies, level, bonus) and two for item 2 (price, copies); item
    // 3's infinity adds none.
    EXPECT_EQ(lines, 6);
}

TEST(ItemUpgrade, AnEnabledButtonStaysPressableWhenTheCoinsRunShort) {
    ItemsPlay p;
    p.give_copies(1, 1);
    p.click().gold = 10000.0f;
    p.play.frames(1);
    // The coins drop after the button was enabled, and the frames that follow do not switch it off
    // again.
    p.click().gold = 10.0f;
    p.play.frames(2);
    EXPECT_TRUE(p.upgrade_button(1).interactable);
    p.upgrade(1).Upgrade(); // a press now lacks the coins and does nothing
    EXPECT_EQ(p.slot(1).lvl, 0);
    EXPECT_EQ(p.click().gold, 10.0f);
}

// The panel refreshes the copies held once a frame; a second purchase before that must not take
// more copies than the save holds.
TEST(ItemUpgrade, TwoPurchasesInOneFrameNeverTakeTheCopiesBelowZero) {
    ItemsPlay p;
    p.give_copies(1, 30);
    // Enough for both prices, 10000 and 20000, so only the copies can stop the second press.
    p.click().gold = 1e9f;
    p.play.frames(1);
    p.upgrade(1).Upgrade(); // the unlock: 29 copies left, 30 needed next
    p.upgrade(1).Upgrade(); // the panel still counts 30
    EXPECT_EQ(p.prefs().get_int("baseilosc1"), 29);
    EXPECT_EQ(p.slot(1).lvl, 1);
}

TEST(ItemUpgrade, BonusAndCoinsPerTapStopAtTheLargestWholeNumber) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    ItemsPlay p;
    // Twice this is 2^31 + 10, past the largest value of 2^31 - 1; a plain signed doubling would
    // overflow, which is undefined in C++.
    p.prefs().set_int("klik7", (1 << 30) + 5);
    p.prefs().set_int("itemek.lvl7", 30);
    p.prefs().set_int("maxilosc7", 1 << 30);
    p.prefs().set_int("goldperclick", kMax - 100);
    p.give_copies(7, kMax);
    p.play.restart();
    p.click().gold = 1e30f;
    p.play.frames(1);
    p.upgrade(7).Upgrade();
    EXPECT_EQ(p.slot(7).klik, kMax);
    EXPECT_EQ(p.slot(7).maxilosc, kMax);
    EXPECT_EQ(p.click().goldperclick, kMax);
    // The purchase takes the 2^30 copies asked for before the doubling, which leaves 2^30 - 1.
    EXPECT_EQ(p.prefs().get_int("baseilosc7"), kMax - (1 << 30));
}

struct Texts {
    std::int32_t language;
    bool unlocked;
    const char* button;
    const char* bonus;
    const char* price;
    const char* level;
};

const Texts kTexts[] = {
    {0, false, "UNLOCK!", "Make more!", "Cost: 10000$", "Level: 0"},
    {1, false, "ODBLOKUJ!", "Zwiększ klik!", "Koszt: 10000$", "Poziom: 0"},
    {0, true, "Upgrade! (x2)", "+6$ /click", "Cost: 20000$", "Level: 1"},
    {1, true, "Ulepsz! (x2)", "+6$ /klik", "Koszt: 20000$", "Poziom: 1"},
};

TEST(ItemUpgrade, TextsFollowTheLevelAndTheLanguage) {
    for (const Texts& t : kTexts) {
        ItemsPlay p;
        p.prefs().set_int(keys::jezyk, t.language);
        if (t.unlocked) {
            p.give_copies(1, 1);
            p.click().gold = 10000.0f;
            p.play.frames(1);
            p.upgrade(1).Upgrade();
        }
        // The card's texts are brought up to date by a frame, so a purchase shows its level and
        // next price after this one.
        p.play.frames(1);
        EXPECT_EQ(p.card_text(1, "Upgrade/Label"), t.button);
        EXPECT_EQ(p.card_text(1, "Bonus"), t.bonus);
        EXPECT_EQ(p.card_text(1, "Cost"), t.price);
        EXPECT_EQ(p.card_text(1, "Level"), t.level);
    }
}

TEST(ItemUpgrade, AGoldItemAfterFourPurchasesShowsItsPriceInExponentForm) {
    ItemsPlay p;
    p.give_copies(8, 1 + 6 + 12 + 24);
    // The four prices are 1, 2, 4 and 8 million, 15 million together.
    p.click().gold = 15e6f;
    for (int purchase = 0; purchase < 4; ++purchase) {
        p.play.frames(1);
        p.upgrade(8).Upgrade();
    }
    p.play.frames(1);
    EXPECT_EQ(p.slot(8).cost, 16e6f);
    EXPECT_EQ(p.card_text(8, "Cost"), "Cost: 1.6E+07$");
}

TEST(ItemUpgrade, AnUnknownLanguageWritesNoTextButStillEnablesTheButton) {
    ItemsPlay p;
    p.play.frames(1);
    p.prefs().set_int(keys::jezyk, 2);
    p.give_copies(1, 1);
    p.click().gold = 10000.0f;
    p.play.frames(2);
    EXPECT_TRUE(p.upgrade_button(1).interactable);
    p.upgrade(1).Upgrade();
    p.play.frames(1);
    EXPECT_EQ(p.slot(1).lvl, 1);
    // The slot is at level 1, yet the card keeps its locked texts: with no language matched, none
    // of the four is rewritten.
    EXPECT_EQ(p.card_text(1, "Upgrade/Label"), "UNLOCK!");
    EXPECT_EQ(p.card_text(1, "Bonus"), "Make more!");
    EXPECT_EQ(p.card_text(1, "Cost"), "Cost: 10000$");
    EXPECT_EQ(p.card_text(1, "Level"), "Level: 0");
}

} // namespace
} // namespace klipso

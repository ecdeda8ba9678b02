// The price and copies bars of an item's entry.

#include "items_play.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::ItemsPlay;

// Checks the two bars by preparing the save and the coins, marking an item found and reading the
// bar after two frames. The price bar is the coins over the price times 100, stopped at 100: item
// 2 costs 10000, so 5000 coins give 50, and 30000 would give 300 but show 100.
TEST(ItemBars, PriceBarIsTheCoinsAsAPercentOfThePriceAndStopsFull) {
    struct Case {
        float coins;
        float bar;
    };
    for (const Case c :
         {Case{0.0f, 0.0f}, Case{5000.0f, 50.0f}, Case{2500.0f, 25.0f}, Case{30000.0f, 100.0f}}) {
        ItemsPlay p;
        p.show_item_panel();
        p.mark_found(2);
        p.click().gold = c.coins;
        p.play.frames(2);
        EXPECT_EQ(p.member<PriceBar>(2).suwakcost->value(), c.bar) << c.coins;
    }
}

TEST(ItemBars, CopiesBarReadsTheSavedValuesSoANeverUnlockedItemHasAnEmptyRange) {
    ItemsPlay p;
    p.show_item_panel();
    p.mark_found(55);
    p.give_copies(55, 2);
    p.play.frames(2);
    const CopiesBar& bar = p.member<CopiesBar>(55);
    EXPECT_EQ(bar.ilosc, 2.0f);
    EXPECT_EQ(bar.maxilosc, 0.0f); // the 1 in force lives only in the panel until the unlock
    EXPECT_EQ(bar.suwakupg->max, 0.0f);
    // With two copies over a range of zero a plain division would be infinite; the fraction has to
    // come out as 0.
    EXPECT_EQ(bar.suwakupg->fraction(), 0.0f);
}

TEST(ItemBars, CopiesBarFillsWithTheCopiesAndShowsFullAboveTheNeed) {
    struct Case {
        std::int32_t copies;
        float fraction;
    };
    for (const Case c : {Case{3, 0.3f}, Case{10, 1.0f}, Case{25, 1.0f}}) {
        ItemsPlay p;
        p.show_item_panel();
        p.mark_found(6);
        p.prefs().set_int("maxilosc6", 10);
        p.give_copies(6, c.copies);
        p.play.frames(2);
        const CopiesBar& bar = p.member<CopiesBar>(6);
        // Only the fraction is capped: with 25 copies ilosc still reads 25.
        EXPECT_EQ(bar.ilosc, static_cast<float>(c.copies));
        EXPECT_EQ(bar.suwakupg->max, 10.0f);
        EXPECT_FLOAT_EQ(bar.suwakupg->fraction(), c.fraction) << c.copies;
    }
}

} // namespace
} // namespace klipso

// Income generators where they differ from the upgrades (units instead of click power, the tint
// rules), the rewarded purchase of both kinds, and the stand-alone price bar.

#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"
#include "shop/price.hpp"
#include "shop_play.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::ShopPlay;

// Buys and rewards shop entries in a real shop and checks the coins, counts, prices, tints and
// stored keys that follow. A purchase goes through the opened list and a press on the entry, while
// a reward calls the entry's own method after a press has selected it. Upgrades and generators
// share the `ShopEntry` base, so one table of functions can run the reward test on both. The price
// bar stands apart and is fed by hand.
TEST(ItemManager, TwoUnitsOfAFiveCoinGeneratorAddTenPerSecondAndMultiplyThePriceBy6_5025) {
    ShopPlay shop;
    ItemManager& g = shop.generator(1);
    g.tickValue = 5;
    const float first_price = g.cost;
    const float before = shop.income().GetGoldPerSec();
    const std::int32_t per_tap = shop.click().goldperclick;
    shop.open_per_second();
    // Exactly the first price plus the second, so the zero checked below shows that both purchases
    // went through and neither took a coin too much.
    shop.click().gold = first_price + shop_price(first_price, 1);
    shop.buy_generator(1);
    shop.buy_generator(1);
    EXPECT_EQ(shop.click().gold, 0.0f);
    EXPECT_EQ(g.count, 2);
    EXPECT_EQ(shop.income().GetGoldPerSec(), before + 10.0f);
    // The price comes from the first price each time, not from the rounded one before. From 10,
    // two units give 10 × 6.5025 = 65, while multiplying the rounded 26 again would give 66.
    EXPECT_EQ(g.cost, std::nearbyint(first_price * (2.55f * 2.55f)));
    EXPECT_EQ(shop.click().goldperclick, per_tap) << "a generator adds no click power";
    EXPECT_EQ(shop.play.prefs().get_int(keys::entry_count(g.itemName)), 2);
    // The selection is stored under the entry's English name, and in the generators' own key: the
    // upgrades' key must stay unset.
    EXPECT_EQ(shop.play.prefs().get_string(keys::activeItem), g.itemNameENG);
    EXPECT_FALSE(shop.play.prefs().has(keys::activeUpgrade));
    shop.play.frames(1);
    EXPECT_EQ(g.itemInfo->text, g.itemNameENG + "\nRequired lvl: " + number_text(g.levelobjektu) +
                                    "\nCost: " + whole_number(g.cost) + "$\n+5$/Sec");
}

TEST(ItemManager, BelowItsLevelAPayableGeneratorShowsTheCanPayTintButStaysLocked) {
    ShopPlay shop;
    ItemManager& g = shop.generator(1);
    // The coins will match the price exactly, so the level alone keeps the button locked.
    g.levelobjektu = 5;
    // A black that the shop has to overwrite: finding `normalny` afterwards proves that the frame
    // set the tint.
    g.wylacznikbtn->image->tint = Colour{0, 0, 0, 1};
    shop.open_per_second();
    shop.click().gold = g.cost;
    shop.play.frames(1);
    EXPECT_EQ(g.object().image->tint, g.posiadanie);
    EXPECT_FALSE(g.wylacznikbtn->button->interactable);
    EXPECT_FALSE(g.sliderfill->active_self());
    EXPECT_EQ(g.wylacznikbtn->image->tint, g.normalny) << "a generator has no locked colour";
}

// Both kinds pay a watched video to the entry pressed last of their own list only.
TEST(ShopReward, AWatchedVideoPaysOneFreeUnitToTheEntryPressedLastOfItsList) {
    struct Kind {
        const char* what;
        std::function<ShopEntry&(ShopPlay&, int)> entry;
        std::function<void(ShopPlay&)> open;
        std::function<void(ShopPlay&, int)> press;
        std::function<void(ShopEntry&)> reward;
    };
    // The casts in the reward functions rely on each row staying with its own kind: the entry
    // passed in must come from the `entry` function of the same row.
    const Kind kinds[] = {
        {"upgrade", [](ShopPlay& s, int n) -> ShopEntry& { return s.upgrade(n); },
         [](ShopPlay& s) { s.open_per_click(); }, [](ShopPlay& s, int n) { s.buy_upgrade(n); },
         [](ShopEntry& e) { static_cast<UpgradeManager&>(e).PurchasedAd(); }},
        {"generator", [](ShopPlay& s, int n) -> ShopEntry& { return s.generator(n); },
         [](ShopPlay& s) { s.open_per_second(); }, [](ShopPlay& s, int n) { s.buy_generator(n); },
         [](ShopEntry& e) { static_cast<ItemManager&>(e).PurchasedAd2(); }},
    };
    for (const auto& k : kinds) {
        ShopPlay shop;
        ShopEntry& first = k.entry(shop, 1);
        ShopEntry& second = k.entry(shop, 2);
        const float price = first.cost;
        k.open(shop);
        k.press(shop, 1); // no coins: the press only selects
        k.reward(second);
        EXPECT_EQ(second.count, 0) << k.what << ": not the one pressed";
        k.reward(first);
        EXPECT_EQ(first.count, 1) << k.what;
        // The unit is free but still counts as a purchase: the price climbs one step and the count
        // is stored, while the coins stay at zero.
        EXPECT_EQ(first.cost, shop_price(price, 1)) << k.what;
        EXPECT_EQ(shop.click().gold, 0.0f) << k.what;
        EXPECT_EQ(shop.play.prefs().get_int(keys::entry_count(first.itemName)), 1) << k.what;
        EXPECT_EQ(shop.play.audio().plays_of("sounds/purchase"), 1u) << k.what;
        k.reward(first);
        EXPECT_EQ(first.count, 2) << k.what << ": a later reward for the same selection pays again";
    }
}

TEST(Sliderkoszt, ShowsTheCoinsAsAShareOfItsFixedPrice) {
    struct Case {
        float gold;
        std::int32_t koszt;
        float bar;
    };
    // 50 of 200 is a quarter, so 25 on a bar of 100. More coins than the price stop at 100, a
    // price of zero shows a full bar even without coins, where the share would be 0 / 0, and a
    // negative price ends at 0.
    const Case cases[] = {{50, 200, 25}, {0, 200, 0}, {500, 200, 100},
                          {3, 0, 100},   {0, 0, 100}, {50, -200, 0}};
    ShopPlay shop;
    SceneObject& holder = shop.play.scene().root().add_child("PriceBar");
    Slider& slider = holder.ensure_slider();
    slider.max = 100;
    auto& bar = holder.add<Sliderkoszt>();
    bar.click = &shop.click();
    bar.suwakcost = &holder;
    for (const auto& c : cases) {
        bar.koszt = c.koszt;
        shop.click().gold = c.gold;
        // Called directly, so the bar is worked out from the values just set without running a
        // frame of the whole game.
        bar.frame();
        EXPECT_EQ(slider.value(), c.bar) << c.gold << " of " << c.koszt;
    }
}

} // namespace
} // namespace klipso

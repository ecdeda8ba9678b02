// Click-power upgrades on the real main scene: purchases, the price rule, the level lock, tints,
// the rewarded purchase and the saved state.

#include "core/keys.hpp"
#include "platform/services/log.hpp"
#include "shop/price.hpp"
#include "shop_play.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace klipso {
namespace {

using test::ShopPlay;

constexpr float kInf = std::numeric_limits<float>::infinity();

// Every test gets its own game, as the fixture is built anew for each one. References to entries
// or to Click must be fetched again after a restart, which builds new components.
class UpgradeTest : public ::testing::Test {
protected:
    ShopPlay shop;
    Prefs& prefs() { return shop.play.prefs(); }
    // The first upgrade as a scene with this first price and click power would make it.
    UpgradeManager& first_upgrade_priced(float first_price, std::int32_t power) {
        // An entry takes its first price from the save at loading, so the price is saved and the
        // game restarted. clickPower is set afterwards, on the new entry, because the restart
        // would drop it.
        prefs().set_float(keys::entry_base_cost(shop.upgrade(1).itemName), first_price);
        shop.play.restart();
        UpgradeManager& u = shop.upgrade(1);
        u.clickPower = power;
        return u;
    }
};

TEST_F(UpgradeTest, EachPurchaseTakesThePriceAddsClickPowerAndMultipliesThePriceBy2_55) {
    UpgradeManager& u = first_upgrade_priced(100, 1);
    Click& click = shop.click();
    EXPECT_EQ(u.cost, 100.0f);
    shop.open_per_click();
    // Each price is the first one times 2.55 to the power of the count, rounded to a whole number,
    // and not the last rounded price times 2.55. The price after five purchases shows the
    // difference: 100 * 2.55^5 = 10782.04 gives 10782, while 4228 * 2.55 = 10781.4 would give
    // 10781.
    const float prices[] = {100, 255, 650, 1658, 4228, 10782, 27494};
    for (int bought = 1; bought <= 6; ++bought) {
        click.gold = prices[bought - 1];
        shop.buy_upgrade(1);
        EXPECT_EQ(click.gold, 0.0f) << bought;
        EXPECT_EQ(u.count, bought);
        EXPECT_EQ(u.cost, prices[bought]) << bought;
        EXPECT_EQ(click.goldperclick, 1 + bought);
    }
    // The entry's price, first price and count are saved by the purchase itself, with no frame in
    // between; the coins per tap need one.
    EXPECT_EQ(prefs().get_float(keys::entry_cost(u.itemName)), 27494.0f);
    EXPECT_EQ(prefs().get_float(keys::entry_base_cost(u.itemName)), 100.0f);
    EXPECT_EQ(prefs().get_int(keys::entry_count(u.itemName)), 6);
    EXPECT_EQ(shop.play.audio().plays_of("sounds/purchase"), 6u);
    shop.play.frames(1);
    EXPECT_EQ(prefs().get_int(keys::goldperclick), 7)
        << "the coins per tap are saved by the next frame";
}

TEST_F(UpgradeTest, ExactlyThePriceTintsTheEntryAndBuysItDownToZeroCoins) {
    UpgradeManager& u = shop.upgrade(1);
    shop.open_per_click();
    // One coin short keeps the bar below 100 and the tint at normalny; the full price gives
    // exactly 100 and posiadanie.
    shop.click().gold = u.cost - 1;
    shop.play.frames(1);
    EXPECT_EQ(u.object().image->tint, u.normalny);
    EXPECT_LT(u.price_bar()->value(), 100.0f);
    shop.click().gold = u.cost;
    shop.play.frames(1);
    EXPECT_EQ(u.price_bar()->value(), 100.0f);
    EXPECT_EQ(u.object().image->tint, u.posiadanie);
    shop.buy_upgrade(1);
    EXPECT_EQ(shop.click().gold, 0.0f);
    shop.play.frames(1);
    EXPECT_EQ(u.object().image->tint, u.normalny);
}

TEST_F(UpgradeTest, WithoutEnoughCoinsAPressOnlySelectsTheEntry) {
    UpgradeManager& u = shop.upgrade(1);
    const float price = u.cost;
    shop.open_per_click();
    shop.click().gold = price - 1;
    shop.buy_upgrade(1);
    // The press is not lost: it records the entry as the selected one, which a rewarded purchase
    // later looks up.
    EXPECT_EQ(prefs().get_string(keys::activeUpgrade), u.itemNameENG);
    EXPECT_EQ(u.count, 0);
    EXPECT_EQ(u.cost, price);
    EXPECT_EQ(shop.click().gold, price - 1);
    EXPECT_FALSE(prefs().has(keys::entry_count(u.itemName)));
    EXPECT_EQ(shop.play.audio().plays_of("sounds/purchase"), 0u);
}

TEST_F(UpgradeTest, TheLevelLocksTheButtonUntilReachedAndTheLockedTintStaysUntilTheNextStart) {
    UpgradeManager& u = shop.upgrade(1);
    u.leveldoobjektu = 2;
    shop.open_per_click();
    shop.click().gold = u.cost * 10;
    shop.play.frames(1);
    EXPECT_FALSE(u.wylacznikbtn->button->interactable);
    EXPECT_EQ(u.wylacznikbtn->image->tint, u.czarny);
    EXPECT_FALSE(u.sliderfill->active_self());
    EXPECT_EQ(u.object().image->tint, u.normalny)
        << "an upgrade is not shown payable below its level";
    // The exception comes from TestGame::press, which refuses a button that is not interactable,
    // so the purchase code is not reached.
    EXPECT_THROW(shop.buy_upgrade(1), std::runtime_error) << "a player cannot press it";

    shop.click().exp = shop.click().expMax;
    shop.play.frames(2); // the level-up, then the entry sees level 2
    EXPECT_EQ(shop.click().lvl, 2);
    EXPECT_TRUE(u.wylacznikbtn->button->interactable);
    EXPECT_TRUE(u.sliderfill->active_self());
    // The coins still cover the price, so the entry turns payable as soon as the level allows it.
    EXPECT_EQ(u.object().image->tint, u.posiadanie);
    EXPECT_EQ(u.wylacznikbtn->image->tint, u.czarny) << "only creation tints the button back";

    shop.play.restart();
    EXPECT_EQ(shop.upgrade(1).wylacznikbtn->image->tint, shop.upgrade(1).normalny);
}

TEST_F(UpgradeTest, PricesCountsAndBasePricesSurviveARestart) {
    first_upgrade_priced(100, 1);
    shop.open_per_click();
    // 355 pays both purchases to the last coin: 100 + 255. The third price is then 650, and one
    // tap gives 1 + 2 * 1 = 3 coins.
    shop.click().gold = 355;
    shop.buy_upgrade(1);
    shop.buy_upgrade(1);
    shop.play.frames(1); // the player state is saved by its next frame
    shop.play.restart();
    // A new entry, loaded from the save (it may reuse the old one's memory, so no address check).
    UpgradeManager& again = shop.upgrade(1);
    EXPECT_EQ(again.count, 2);
    EXPECT_EQ(again.cost, 650.0f);
    EXPECT_EQ(again.base_cost(), 100.0f);
    EXPECT_EQ(shop.click().gold, 0.0f);
    EXPECT_EQ(shop.click().goldperclick, 3);
}

// The buy button's video offer calls the rewarded purchase on every entry it serves; only the
// entry pressed last, under the name of the language at the press, gets its free unit.
TEST_F(UpgradeTest, ARewardedPurchaseGoesToTheEntryPressedLastInTheSameLanguage) {
    // rewarded is the number of the entry whose PurchasedAd runs, and units_of_first is how many
    // units the first entry must then hold.
    struct Case {
        const char* what;
        std::int32_t language_at_press;
        std::int32_t language_at_reward;
        int rewarded;
        int units_of_first;
    };
    // With the language switched, the press stored the English name and the reward looks for the
    // Polish one, so nothing matches. Language 2 stores no name at all, so there is nothing to
    // match.
    const Case cases[] = {
        {"English", 0, 0, 1, 1},          {"Polish", 1, 1, 1, 1},
        {"another entry", 0, 0, 2, 0},    {"language switched in between", 0, 1, 1, 0},
        {"unknown language", 2, 2, 1, 0},
    };
    for (const auto& c : cases) {
        ShopPlay fresh;
        Prefs& p = fresh.play.prefs();
        UpgradeManager& first = fresh.upgrade(1);
        const float price = first.cost;
        p.set_int(keys::jezyk, c.language_at_press);
        fresh.open_per_click();
        fresh.buy_upgrade(1); // no coins: only the selection
        p.set_int(keys::jezyk, c.language_at_reward);
        fresh.upgrade(c.rewarded).PurchasedAd();
        EXPECT_EQ(first.count, c.units_of_first) << c.what;
        EXPECT_EQ(fresh.click().gold, 0.0f) << c.what;
        EXPECT_EQ(fresh.click().goldperclick, 1 + c.units_of_first * first.clickPower) << c.what;
        // The unit is free, but it counts for the price rule: one unit moves the price on to
        // shop_price(price, 1).
        EXPECT_EQ(first.cost, c.units_of_first ? shop_price(price, 1) : price) << c.what;
        EXPECT_EQ(fresh.upgrade(2).count, 0) << c.what;
    }
}

// Paying for a purchase does not need a selection: the unknown language leaves activeUpgrade
// unset, yet the unit is counted.
TEST_F(UpgradeTest, AnUnknownLanguageStillBuysButSelectsNothing) {
    prefs().set_int(keys::jezyk, 2);
    shop.open_per_click();
    shop.click().gold = shop.upgrade(1).cost;
    shop.buy_upgrade(1);
    EXPECT_EQ(shop.upgrade(1).count, 1);
    EXPECT_FALSE(prefs().has(keys::activeUpgrade));
}

TEST_F(UpgradeTest, AnInfinitePriceIsNeverPaidAndNoTextShowsNaN) {
    UpgradeManager& u = shop.upgrade(1);
    prefs().set_float(keys::entry_base_cost(u.itemName), 100);
    // With 89 units the next price is 100 * 2.55^89, about 1.52e38, which the largest float, about
    // 3.40e38, can still pay. One more step gives about 3.88e38, which overflows to infinity.
    prefs().set_int(keys::entry_count(u.itemName), 89);
    prefs().set_float(keys::entry_cost(u.itemName), shop_price(100, 89));
    shop.play.restart();
    UpgradeManager& last = shop.upgrade(1);
    Click& click = shop.click();
    shop.open_per_click();
    click.gold = std::numeric_limits<float>::max();
    shop.buy_upgrade(1);
    EXPECT_EQ(last.count, 90);
    EXPECT_EQ(last.cost, kInf) << "the 91st price is past the largest float";

    // Infinity minus infinity is NaN, so a purchase here would ruin the coins; comparing alone
    // would let it through, as infinity is not less than infinity.
    click.gold = kInf;
    shop.buy_upgrade(1);
    EXPECT_EQ(last.count, 90) << "not even infinite coins pay an infinite price";
    EXPECT_EQ(click.gold, kInf);
    last.PurchasedAd(); // selected by the press: a free unit, the price stays infinite
    EXPECT_EQ(last.count, 91);
    EXPECT_EQ(last.cost, kInf);

    shop.play.frames(2);
    // Coins and price are both infinite, and their quotient would be NaN; the bar has to show 0
    // instead.
    EXPECT_EQ(last.price_bar()->value(), 0.0f);
    EXPECT_NE(last.itemInfo->text.find("Cost: \u221E$"), std::string::npos) << last.itemInfo->text;
    shop.play.scene().visit([](SceneObject& o) {
        if (!o.text) return;
        for (const char* nan : {"nan", "NaN", "NAN"})
            EXPECT_EQ(o.text->text.find(nan), std::string::npos)
                << o.path() << ": " << o.text->text;
    });
    EXPECT_FALSE(std::isnan(prefs().get_float(keys::gold)));
}

// Endless rewarded purchases (or an edited save) cannot wrap a count or the coins per tap into
// negative numbers.
TEST_F(UpgradeTest, CountsAndClickPowerStopAtTheEndOf32Bits) {
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    UpgradeManager& u = shop.upgrade(1);
    // Only the count is saved here; the price is derived from it and is infinite.
    prefs().set_int(keys::entry_count(u.itemName), max);
    shop.play.restart();
    UpgradeManager& full = shop.upgrade(1);
    // One below the limit, so adding a click power of 5 would overflow a signed 32-bit number; the
    // sum has to stop at the maximum.
    shop.click().goldperclick = max - 1;
    full.clickPower = 5;
    shop.open_per_click();
    shop.buy_upgrade(1); // selects it; its price is infinite
    full.PurchasedAd();
    EXPECT_EQ(full.count, max);
    EXPECT_EQ(shop.click().goldperclick, max);
    EXPECT_EQ(full.cost, kInf);
}

// Edited saves must not make purchases free, pay the player for buying or bring NaN into the
// coins: unusable values fall back to what the entry holds without them, and the log says so.
TEST_F(UpgradeTest, UnusableSavedPricesAndCountsFallBackAndAreLogged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Saved {
        std::optional<float> base_cost;
        std::optional<float> cost;
        std::optional<std::int32_t> count;
    };
    struct Case {
        const char* what;
        Saved saved;
        float base_cost; // expected after loading; 0 stands for the scene's first price
        float cost;      // likewise
        std::int32_t count;
        bool logged;
    };
    // A bad price is worked out again from first price and count: 100 with 2 units gives 650, with
    // 1 unit 255. A count of -3 becomes 0 while the usable price of 255 stays. Infinity is refused
    // as a first price but kept as a current one, since the rule itself reaches it; 300 differs
    // from the rule's 255 and is kept too.
    const Case cases[] = {
        {"NaN base price", {nan, {}, {}}, 0, 0, 0, true},
        {"negative base price", {-100.0f, {}, {}}, 0, 0, 0, true},
        {"zero base price", {0.0f, {}, {}}, 0, 0, 0, true},
        {"infinite base price", {kInf, {}, {}}, 0, 0, 0, true},
        {"NaN price", {100.0f, nan, 2}, 100, 650, 2, true},
        {"negative price", {100.0f, -5.0f, 1}, 100, 255, 1, true},
        {"zero price", {100.0f, 0.0f, 1}, 100, 255, 1, true},
        {"negative count", {100.0f, 255.0f, -3}, 100, 255, 0, true},
        {"infinite price is kept", {100.0f, kInf, 95}, 100, kInf, 95, false},
        {"a price off the rule is kept", {100.0f, 300.0f, 1}, 100, 300, 1, false},
    };
    for (const auto& c : cases) {
        ShopPlay fresh;
        Prefs& p = fresh.play.prefs();
        // Both are copied, as the restart below destroys the entry they come from.
        const std::string name = fresh.upgrade(1).itemName;
        const float first_price = fresh.upgrade(1).cost;
        if (c.saved.base_cost) p.set_float(keys::entry_base_cost(name), *c.saved.base_cost);
        if (c.saved.cost) p.set_float(keys::entry_cost(name), *c.saved.cost);
        if (c.saved.count) p.set_int(keys::entry_count(name), *c.saved.count);
        fresh.play.restart();
        const UpgradeManager& u = fresh.upgrade(1);
        EXPECT_EQ(u.base_cost(), c.base_cost == 0 ? first_price : c.base_cost) << c.what;
        EXPECT_EQ(u.cost, c.cost == 0 ? first_price : c.cost) << c.what;
        EXPECT_EQ(u.count, c.count) << c.what;
        const auto& lines = fresh.play.game().log().recent();
        const bool logged = std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
            return l.text.starts_with("Shop entry \"" + name + "\": the saved");
        });
        // Compared in both directions: a kept value must also leave no such line in the log.
        EXPECT_EQ(logged, c.logged) << c.what;
    }
}

} // namespace
} // namespace klipso

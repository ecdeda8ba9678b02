// Passive income on the real main scene: the sum over the generators, the tick's shares and their
// rounding, the income text and its sizes, and how often the routine ticks.

#include "core/keys.hpp"
#include "shop/shop_play.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace klipso {
namespace {

using test::ShopPlay;

constexpr const char* kIncome = "HUD/Income";

class GoldPerSecTest : public ::testing::Test {
protected:
    ShopPlay shop;
    GoldPerSec& income = shop.income();
    Click& click = shop.click();

    // One unit of the first generator earning `per_second`, nothing else owned.
    void earn(std::int32_t per_second) {
        for (ItemManager* item : income.items)
            item->count = 0;
        income.items.front()->tickValue = per_second;
        income.items.front()->count = 1;
    }
};

TEST_F(GoldPerSecTest, TheIncomeSumsUnitsTimesValueOverEveryGenerator) {
    EXPECT_EQ(income.items.size(), shop.play.object(test::kGeneratorList).children().size());
    EXPECT_EQ(income.GetGoldPerSec(), 0.0f);
    income.items[0]->tickValue = 3;
    income.items[0]->count = 2;
    income.items[1]->tickValue = 5;
    income.items[1]->count = 4;
    EXPECT_EQ(income.GetGoldPerSec(), 26.0f);
    // Edited saves can hold counts whose product is past 32 bits: still an income, not a debt.
    income.items[1]->tickValue = 250000;
    income.items[1]->count = 100000;
    EXPECT_EQ(income.GetGoldPerSec(), 2.5e10f + 6.0f);
    income.items.clear();
    EXPECT_EQ(income.GetGoldPerSec(), 0.0f);
}

TEST_F(GoldPerSecTest, WithNothingOwnedTheTextShowsZeroAndTicksChangeNothing) {
    shop.play.frames(60);
    EXPECT_EQ(shop.play.text(kIncome), "+ 0$ /sec");
    EXPECT_EQ(click.gold, 0.0f);
    EXPECT_EQ(click.suby, 0.0f);
    EXPECT_EQ(click.wyswietlenia, 0.0f);
    EXPECT_EQ(click.like, 0.0f);
}

// Each tick adds a tenth of the income to the coins, and rounds the whole new count of
// subscribers (share I/100), views (I/50) and likes (I/200), halves to even.
TEST_F(GoldPerSecTest, ATickAddsATenthToTheCoinsAndRoundsTheNewCounts) {
    struct Case {
        std::int32_t per_second;
        float likes_before;
        std::vector<float> likes_after_each_tick;
        float coins_per_tick, subscribers_per_tick, views_per_tick;
    };
    const Case cases[] = {
        {10, 0, {0, 0, 0}, 1, 0, 0},   // shares 0.1, 0.2 and 0.05 add nothing
        {100, 0, {0, 0, 0}, 10, 1, 2}, // a like share of one half leaves an even count
        {100, 1, {2, 2, 2}, 10, 1, 2}, // and lifts an odd one once, to even
        {300, 0, {2, 4, 6}, 30, 3, 6}, // 1.5 adds 2 to an even count, which stays even
        {300, 1, {2, 4, 6}, 30, 3, 6}, // and 1 to an odd one: 2.5 rounds to 2
        {7, 5, {5, 5, 5}, 0.7f, 0, 0}, // coins are not rounded
    };
    for (const auto& c : cases) {
        earn(c.per_second);
        click.gold = 0;
        click.suby = click.wyswietlenia = 0;
        click.like = c.likes_before;
        for (std::size_t t = 0; t < c.likes_after_each_tick.size(); ++t) {
            income.AutoGoldPerSec();
            const float ticks = static_cast<float>(t + 1);
            EXPECT_FLOAT_EQ(click.gold, c.coins_per_tick * ticks)
                << c.per_second << " tick " << ticks;
            EXPECT_EQ(click.suby, c.subscribers_per_tick * ticks) << c.per_second;
            EXPECT_EQ(click.wyswietlenia, c.views_per_tick * ticks) << c.per_second;
            EXPECT_EQ(click.like, c.likes_after_each_tick[t])
                << c.per_second << " from " << c.likes_before;
        }
    }
}

TEST_F(GoldPerSecTest, TheTextShowsTheIncomeInDefaultNumberTextWithItsSizeLadder) {
    struct Case {
        std::int32_t per_second;
        std::int32_t language;
        const char* text; // nullptr: left as it was
        float size;       // 13 is the size set before: the ladder left it alone
    };
    const Case cases[] = {
        {0, 0, "+ 0$ /sec", 13},
        {999999, 0, "+ 999999$ /sec", 13},
        {2500000, 0, "+ 2500000$ /sec", 27},
        {25000000, 0, "+ 2.5E+07$ /sec", 25},
        {100000000, 0, "+ 1E+08$ /sec", 20},
        {10, 1, "+ 10$ /sek", 13},
        {25000000, 2, nullptr, 25},
    };
    TextElement& text = *income.gpsDisplay;
    for (const auto& c : cases) {
        earn(c.per_second);
        shop.play.prefs().set_int(keys::jezyk, c.language);
        text.text = "before";
        text.font_size = 13;
        shop.play.frames(1);
        EXPECT_EQ(text.text, c.text ? c.text : "before")
            << c.per_second << " in language " << c.language;
        EXPECT_EQ(text.font_size, c.size) << c.per_second;
    }
}

// The routine ticks after every 0.1 s of game time, on the first frame at or after it, at most
// once a frame: slow frame rates earn less, and missed ticks are not caught up.
TEST_F(GoldPerSecTest, TicksComeEveryTenthOfASecondAtMostOncePerFrame) {
    struct Case {
        float dt;
        int frames; // one second of game time, or more
        int ticks;
    };
    const Case cases[] = {
        {1.0f / 60, 60, 10}, {0.05f, 20, 10},
        {0.2f, 5, 5}, // five frames a second: half the income per second
        {0.5f, 4, 4},        {1.0f, 3, 3},
    };
    for (const auto& c : cases) {
        ShopPlay fresh;
        GoldPerSec& gps = fresh.income();
        for (ItemManager* item : gps.items)
            item->count = 0;
        gps.items.front()->tickValue = 10; // one coin a tick
        gps.items.front()->count = 1;
        fresh.play.frames(c.frames, c.dt);
        EXPECT_EQ(fresh.click().gold, static_cast<float>(c.ticks)) << "at " << c.dt << " s a frame";
    }
}

// The generators sit in a tab that starts hidden; their units earn from the first tick of the
// scene.
TEST_F(GoldPerSecTest, IncomeStartsWithTheSceneWhileTheShopIsClosed) {
    ItemManager& first = shop.generator(1);
    shop.open_per_second();
    click.gold = first.cost;
    shop.buy_generator(1);
    shop.play.frames(1);
    const float saved = shop.play.prefs().get_float(keys::gold);
    shop.play.restart();
    ASSERT_FALSE(shop.play.object(test::kGeneratorList).visible())
        << "the generators' tab starts hidden";
    const float per_tick = static_cast<float>(shop.generator(1).tickValue) / 10.0f;
    EXPECT_FLOAT_EQ(shop.click().gold, saved + per_tick) << "the tick at creation pays";
    shop.play.frames(60);
    EXPECT_FLOAT_EQ(shop.click().gold, saved + 11 * per_tick);
}

} // namespace
} // namespace klipso

// The crate offers: names and prices in both languages, paying, and the refusal when the coins
// do not cover the price.

#include "crates_play.hpp"
#include "items/catalogue.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace klipso {
namespace {

using test::CratesPlay;

// Drives the offers by setting the coins and calling Skrzynia(), then looks at what a purchase
// touches: the coins, the opened crates and the popup at kPopup. A covered price is taken off and
// one crate appears; otherwise the coins stay and the popup shows the refusal in the saved
// language. The tests of the offers' texts open the crate menu first and run a frame after a
// change before they read the name and price.
constexpr const char* kPopup = "Overlays/InfoPopup";

TEST(CratePurchase, CoinsExactlyThePricePayForOneCrateAndLeaveNothing) {
    CratesPlay p;
    CratePurchase& valuable = p.offer(0);
    p.click().gold = valuable.cost;
    valuable.Skrzynia();
    EXPECT_EQ(p.click().gold, 0.0f);
    ASSERT_EQ(p.opened().size(), 1u);
    EXPECT_NE(p.opened()[0]->get<randomitem>(), nullptr);
    EXPECT_FALSE(p.play.object(kPopup).active_self());
}

TEST(CratePurchase, EachOfferSpawnsTheCrateWithItsOwnDraw) {
    CratesPlay p;
    EXPECT_NE(p.buy(0).get<randomitem>(), nullptr);
    EXPECT_NE(p.buy(1).get<randomitem2>(), nullptr);
    EXPECT_NE(p.buy(2).get<randomitem3>(), nullptr);
    EXPECT_NE(p.buy(3).get<randomitem4>(), nullptr);
    // Crate classes count from 0 here but their sprites from 1, so class 2 shows crate3.
    EXPECT_EQ(p.buy(2).find("Crate/Lid")->image->sprite.id, "crates/crate3");
}

TEST(CratePurchase, CoinsAFractionShortShowTheRefusalAndChangeNothing) {
    struct Case {
        std::int32_t language;
        const char* message;
    };
    for (const Case c : {Case{0, "You do not have enough coins"}, Case{1, "Nie masz tylu monet"}}) {
        CratesPlay p;
        p.prefs().set_int(keys::jezyk, c.language);
        CratePurchase& giant = p.offer(2);
        p.click().gold = giant.cost - 0.5f;
        giant.Skrzynia();
        EXPECT_EQ(p.click().gold, giant.cost - 0.5f);
        EXPECT_TRUE(p.opened().empty());
        SceneObject& popup = p.play.object(kPopup);
        EXPECT_TRUE(popup.active_self());
        EXPECT_EQ(popup.animator->state(), "textinfopost1");
        EXPECT_EQ(popup.image->tint, giant.niepostac);
        EXPECT_EQ(p.play.text(std::string(kPopup) + "/Message"), c.message);
    }
}

TEST(CratePurchase, NaNCoinsFromADamagedSavePayForNothing) {
    CratesPlay p;
    // Every ordered comparison with NaN is false, so a check that refuses when the coins are below
    // the price would let this purchase through; it must pay only when the coins reach the price.
    p.click().gold = std::numeric_limits<float>::quiet_NaN();
    p.offer(3).Skrzynia();
    EXPECT_TRUE(p.opened().empty());
    EXPECT_TRUE(p.play.object(kPopup).active_self());
}

TEST(CratePurchase, TwoPurchasesPayTwiceForTwoCratesInTheSamePlace) {
    CratesPlay p;
    CratePurchase& magical = p.offer(1);
    // 20001 coins at a price of 10000: two purchases leave 1, and the third is refused.
    p.click().gold = 2 * magical.cost + 1.0f;
    magical.Skrzynia();
    magical.Skrzynia();
    magical.Skrzynia(); // not covered any more
    EXPECT_EQ(p.click().gold, 1.0f);
    ASSERT_EQ(p.opened().size(), 2u);
    EXPECT_EQ(p.opened()[0]->world_position(), p.opened()[1]->world_position());
    EXPECT_TRUE(p.play.object(kPopup).active_self());
}

TEST(CratePurchase, ThePriceTextRoundsWhileThePurchaseTakesTheExactPrice) {
    CratesPlay p;
    p.show_crate_menu();
    CratePurchase& valuable = p.offer(0);
    // A half tells rounding modes apart: 1234.5 shows as 1,235, where rounding to even would give
    // 1,234. The payment still takes 1234.5, leaving 765.5 of 2000.
    valuable.cost = 1234.5f;
    p.play.frames(1);
    EXPECT_EQ(valuable.casekoszt->text, "Cost: 1,235");
    p.click().gold = 2000.0f;
    valuable.Skrzynia();
    EXPECT_EQ(p.click().gold, 765.5f);
}

TEST(CratePurchase, NamesAndPricesFollowTheLanguage) {
    struct Case {
        std::size_t crate;
        std::int32_t language;
        const char* name;
        const char* price;
    };
    const Case cases[] = {
        {0, 0, "Valuable crate", "Cost: 2,500"},      {0, 1, "Drogocenna skrzynia", "Koszt: 2,500"},
        {1, 1, "Magiczna skrzynia", "Koszt: 10,000"}, {2, 1, "Mega skrzynia", "Koszt: 40,000"},
        {3, 0, "Halloween crate", "Cost: 100,000"},   {3, 1, "Halloween case", "Koszt: 100,000"},
    };
    for (const Case& c : cases) {
        CratesPlay p;
        p.show_crate_menu();
        p.prefs().set_int(keys::jezyk, c.language);
        p.play.frames(1);
        EXPECT_EQ(p.offer(c.crate).casenazwa->text, c.name);
        EXPECT_EQ(p.offer(c.crate).casekoszt->text, c.price);
    }
}

TEST(CratePurchase, AnUnknownLanguageKeepsTheLastNameAndPriceAndTheLastMessage) {
    CratesPlay p;
    p.show_crate_menu();
    p.prefs().set_int(keys::jezyk, 1);
    p.play.frames(1);
    CratePurchase& halloween = p.offer(3);
    halloween.Skrzynia(); // refused: the Polish message
    p.prefs().set_int(keys::jezyk, 2);
    // A new price after the switch to language 2, so a text that was still being rewritten would
    // show 5 instead of 100,000.
    halloween.cost = 5.0f;
    p.play.frames(1);
    EXPECT_EQ(halloween.casenazwa->text, "Halloween case");
    EXPECT_EQ(halloween.casekoszt->text, "Koszt: 100,000");
    // Hidden again so that its return proves the second refusal, 1 coin against a price of 5. The
    // message is still the one the first refusal wrote.
    p.play.object(kPopup).set_active(false);
    p.click().gold = 1.0f;
    halloween.Skrzynia();
    EXPECT_TRUE(p.play.object(kPopup).active_self());
    EXPECT_EQ(p.play.text(std::string(kPopup) + "/Message"), "Nie masz tylu monet");
}

} // namespace
} // namespace klipso

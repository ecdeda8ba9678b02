// The Tuber shop on the real main scene: buying and choosing shop Tubers, the starting slot, and
// the panel that grows with the number of Tubers.

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "support/test_game.hpp"
#include "tubers/level.hpp"

#include <cstdio>
#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::TestGame;

constexpr const char* kNotice = "Overlays/TuberNotice";
constexpr const char* kSlot = "Menus/LevelMenu/Tubers/List/Panel/StartSlot";
constexpr std::string_view kTapTarget = paths::tuber;
const Colour kBoughtTint{0x43 / 255.0f, 0xa0 / 255.0f, 0x47 / 255.0f, 1.0f};
const Colour kChosenTint{0x1e / 255.0f, 0x88 / 255.0f, 0xe5 / 255.0f, 1.0f};
const Colour kRefusedTint{0xe5 / 255.0f, 0x39 / 255.0f, 0x35 / 255.0f, 1.0f};

// Two digits with a leading zero, as the scene names its entries: 1 gives Tuber01 and 47 gives
// Tuber47.
std::string entry_path(int number) {
    char path[64];
    std::snprintf(path, sizeof path, "Menus/LevelMenu/Tubers/List/Panel/Tuber%02d", number);
    return path;
}

// The tolerance allows for float rounding but is smaller than one step of an 8-bit channel, about
// 0.0039, so a colour one step off still fails. Alpha is not compared.
void expect_colour(const Colour& got, const Colour& want) {
    EXPECT_NEAR(got.r, want.r, 1e-3f);
    EXPECT_NEAR(got.g, want.g, 1e-3f);
    EXPECT_NEAR(got.b, want.b, 1e-3f);
}

// Each test starts with a new game and the shop already open. The helpers set up the player's
// coins and level, press the buttons of a card and read back its look, the notice and the picture
// on the tap target.
class TuberShop : public ::testing::Test {
protected:
    TestGame play;

    void SetUp() override { open_shop(); }
    void open_shop() { play.press("levelMenu_c"); }
    // Opens the shop again after the restart, so that a test can go on from the same place as
    // after SetUp.
    void restart() {
        play.restart();
        open_shop();
    }
    // Looked up on every call, so no test has to hold a reference across a restart.
    Click& click() { return play.component<Click>(); }
    // Finds the entry by its Tuber number rather than its position or path. An unknown number
    // throws, which fails the test at once instead of going on with a null pointer.
    Level& entry(int number) {
        Level* found = nullptr;
        for (Level* level : play.scene().components_of<Level>())
            if (level->character_count == number) found = level;
        if (!found) throw std::runtime_error("no shop entry for Tuber " + std::to_string(number));
        return *found;
    }
    bool shown(const std::string& path) { return play.object(path).active_self(); }
    // A card has two normal looks: Buy with the padlock while it is not owned, Choose alone once
    // it is.
    void expect_owned_look(int number, bool owned) {
        const std::string at = entry_path(number);
        EXPECT_EQ(shown(at + "/Buy"), !owned) << at;
        EXPECT_EQ(shown(at + "/Choose"), owned) << at;
        EXPECT_EQ(shown(at + "/Padlock"), !owned) << at;
    }
    // Sets the coins and the level outright, replacing whatever the player had, so each purchase
    // is judged by these two numbers alone. It does not check the outcome, as some tests expect a
    // refusal.
    void buy(int number, float gold, int level) {
        click().gold = gold;
        click().lvl = level;
        play.press("KupPostac", entry_path(number) + "/Buy");
    }
    // With exactly the price and exactly the level the Tuber asks for.
    void buy_exactly(int number) {
        // Price and level are read from the entry, so these tests keep working when the shop's
        // content is given new numbers.
        Level& e = entry(number);
        buy(number, e.cost_of_character, static_cast<int>(e.required_level));
    }
    // Takes the path of a card, not a number, so that it works for the starting slot too.
    void choose(const std::string& card) { play.press("ustawpostac", card + "/Choose"); }
    std::string notice_text() { return play.text(std::string(kNotice) + "/Message"); }
    std::string tap_picture() { return play.object(kTapTarget).image->sprite.id; }
};

// The percentage is 100 less half the rate, rounded. Rate 95 gives 52.5 and goes down to 52, while
// 97 gives 51.5 and goes up to the same 52; 99 gives 50.5 and goes down to 50. Ordinary rounding
// of halves upwards would fail on 95 and 99.
TEST(RatingPercentage, HalvesGoToTheEvenNeighbour) {
    const std::pair<float, float> cases[] = {{95, 52},  {97, 52}, {98, 51}, {99, 50},
                                             {100, 50}, {0, 100}, {40, 80}};
    for (const auto& [rate, percent] : cases)
        EXPECT_EQ(rating_percentage(rate), percent) << "rate " << rate;
}

TEST_F(TuberShop, AnEntryComesUpLockedWithItsNamePriceLevelAndRating) {
    play.frames(1);
    const std::string at = entry_path(1);
    for (const char* pair : {"Name", "NameShadow"})
        EXPECT_EQ(play.text(at + "/" + pair), "Kappa Kid");
    for (const char* pair : {"Level", "LevelShadow"})
        EXPECT_EQ(play.text(at + "/" + pair), "Level: 2");
    for (const char* pair : {"Buy/Price", "Buy/PriceShadow"})
        EXPECT_EQ(play.text(at + "/" + pair), "250");
    for (const char* pair : {"Rating", "RatingShadow"})
        EXPECT_EQ(play.text(at + "/" + pair), "54%");
    EXPECT_EQ(play.text(entry_path(9) + "/Rating"), "62%"); // 61.5 rounds to the even 62
    // The dearest Tuber shows that large prices are written out in full with commas, not in
    // exponent form.
    EXPECT_EQ(play.text(entry_path(47) + "/Buy/Price"), "2,500,000,000,000");
    EXPECT_EQ(play.object(at + "/RatingBar").slider->value(), 54.0f);
    EXPECT_EQ(play.object(at + "/Portrait").image->sprite.id, "tubers/tuber01");
    expect_owned_look(1, false);
}

TEST_F(TuberShop, ExactCoinsAndExactLevelBuyTheTuberAndLeaveNoCoins) {
    buy_exactly(1);
    // Both limits are inclusive: having exactly the price and exactly the level is enough, and the
    // whole price is taken.
    EXPECT_EQ(click().gold, 0.0f);
    // Ownership is saved as the Tuber's own number under its own key, not as a plain 1 for yes;
    // the two happen to look the same for Tuber 1.
    EXPECT_EQ(play.prefs().get_int(keys::postac(1), 0), 1);
    expect_owned_look(1, true);
    EXPECT_EQ(notice_text(), "Character has been bought");
    EXPECT_EQ(play.object(kNotice).animator->state(), "textinfopost");
    expect_colour(play.object(kNotice).image->tint, kBoughtTint);
    EXPECT_EQ(play.audio().plays_of("sounds/confirm"), 1u);
    // Bought is not chosen: the active Tuber and its rate wait for the choice.
    EXPECT_FALSE(play.prefs().has(keys::dziala));
    EXPECT_FALSE(play.prefs().has(keys::reputacja123));
}

TEST_F(TuberShop, OneLevelOrOneCoinShortIsRefusedAndChangesNothing) {
    const float price = entry(1).cost_of_character;
    const int needed = static_cast<int>(entry(1).required_level);
    // Each pair misses just one condition. With a price of 250 at level 2 they are 250 coins at
    // level 1 and 249 coins at level 2, so a check that accepted either condition alone would be
    // caught.
    const std::pair<float, int> short_of[] = {{price, needed - 1}, {price - 1.0f, needed}};
    for (const auto& [gold, level] : short_of) {
        buy(1, gold, level);
        EXPECT_EQ(click().gold, gold);
        EXPECT_FALSE(play.prefs().has(keys::postac(1)));
        expect_owned_look(1, false);
        EXPECT_EQ(notice_text(), "You do not have enough coins or level");
        expect_colour(play.object(kNotice).image->tint, kRefusedTint);
    }
    // One error sound for each of the two refusals.
    EXPECT_EQ(play.audio().plays_of("sounds/error"), 2u);
    EXPECT_EQ(play.audio().plays_of("sounds/confirm"), 0u);
}

TEST_F(TuberShop, ChoosingAnOwnedTuberShowsItAtOnceAndItsRateSetsTheDislikes) {
    // An ASSERT, because the rate and the dislike count expected below both depend on this 40.
    ASSERT_EQ(entry(28).reputation, 40.0f); // Violet Voice, 40 dislikes per hundred likes
    buy_exactly(28);
    choose(entry_path(28));
    // Read without running a frame, so the choice itself must change the picture.
    EXPECT_EQ(tap_picture(), "tubers/tuber28");
    EXPECT_EQ(play.prefs().get_int(keys::dziala, 0), 28);
    EXPECT_EQ(play.prefs().get_float(keys::reputacja123, 0), 40.0f);
    EXPECT_EQ(notice_text(), "Character has been chosen");
    expect_colour(play.object(kNotice).image->tint, kChosenTint);
    EXPECT_EQ(play.audio().plays_of("sounds/confirm"), 1u); // the purchase's; choosing is silent
    // At 40 dislikes per hundred likes, 105 likes give 105 * 40 / 100 = 42 once a frame has run.
    click().like = 105.0f;
    play.frames(1);
    EXPECT_EQ(click().dislike, 42.0f);
}

TEST_F(TuberShop, ChoosingATuberNotOwnedReturnsToBuyWithoutAPadlockOrANotice) {
    // Called directly, because a card that is not owned hides its Choose button and leaves nothing
    // to press.
    entry(5).ustawpostac();
    const std::string at = entry_path(5);
    EXPECT_TRUE(shown(at + "/Buy"));
    EXPECT_FALSE(shown(at + "/Choose"));
    // This look differs from both cases of expect_owned_look: Buy is back, but the padlock stays
    // away although the Tuber is not owned.
    EXPECT_FALSE(shown(at + "/Padlock"));
    EXPECT_FALSE(play.prefs().has(keys::dziala));
    EXPECT_EQ(play.object(kNotice).animator->state(), "hidden");
}

TEST_F(TuberShop, PolishNoticesAndALanguageOutsideBothKeepTheLastText) {
    // This frame, still in English, writes the ratings. Without it there would be no earlier text
    // for the check under language 2 to find.
    play.frames(1);
    play.prefs().set_int(keys::jezyk, 1);
    buy(1, 0.0f, 1);
    EXPECT_EQ(notice_text(), "Brakuje ci monet lub poziomu");
    buy_exactly(2);
    EXPECT_EQ(notice_text(), "Udało Ci się zakupić postać");

    play.prefs().set_int(keys::jezyk, 2);
    // Language 2 has no texts. The purchase goes through with its sound, and the notice keeps the
    // sentence left by the purchase of Tuber 2.
    buy_exactly(1);
    EXPECT_EQ(play.prefs().get_int(keys::postac(1), 0), 1); // the purchase itself happens
    EXPECT_EQ(notice_text(), "Udało Ci się zakupić postać");
    EXPECT_EQ(play.audio().plays_of("sounds/confirm"), 2u);
    // A rate of 0 is worth 100%, but under language 2 the frame leaves the old 56% in place. The
    // new value appears only on the frame after the language is English again.
    entry(3).reputation = 0.0f;
    play.frames(1);
    EXPECT_EQ(play.text(entry_path(3) + "/Rating"), "56%");
    play.prefs().set_int(keys::jezyk, 0);
    play.frames(1);
    EXPECT_EQ(play.text(entry_path(3) + "/Rating"), "100%");
}

TEST_F(TuberShop, OwnedTubersAndTheActiveOneSurviveARestart) {
    buy_exactly(3);
    choose(entry_path(3));
    play.frames(1);
    restart(); // straight from the shop
    expect_owned_look(3, true);
    expect_owned_look(4, false);
    EXPECT_EQ(tap_picture(), "tubers/tuber03");
    EXPECT_EQ(click().gold, 0.0f); // the price stays paid
}

TEST_F(TuberShop, TheStartingSlotKeepsTheSceneLookUntilAStartingTuberIsPicked) {
    play.frames(1);
    EXPECT_EQ(play.text(std::string(kSlot) + "/Name"), "");
    EXPECT_EQ(play.object(std::string(kSlot) + "/Portrait").image->sprite.id, "ui/avatar0");
    EXPECT_FALSE(play.object(std::string(kSlot) + "/Choose").button->interactable);
    EXPECT_EQ(play.text(std::string(kSlot) + "/Level"), "Level: 1");
    EXPECT_FALSE(play.prefs().has(keys::reputacja123));

    play.press("wyborek2");
    play.frames(1);
    // Picking a starting Tuber in a running game does not fill the slot; it takes the restart
    // below.
    EXPECT_EQ(play.text(std::string(kSlot) + "/Name"), ""); // the slot looks only at its start
    restart();
    play.frames(1);
    for (const char* pair : {"/Name", "/NameShadow"})
        EXPECT_EQ(play.text(kSlot + std::string(pair)), "Mirra Q");
    EXPECT_EQ(play.object(std::string(kSlot) + "/Portrait").image->sprite.id, "tubers/mirraq");
    // The shown rating and the saved rate are checked apart. By rating_percentage, 51% goes with a
    // rate of 98, while the 95 saved here would give 52%.
    for (const char* pair : {"/Rating", "/RatingShadow"})
        EXPECT_EQ(play.text(kSlot + std::string(pair)), "51%");
    EXPECT_EQ(play.prefs().get_float(keys::reputacja123, 0), 95.0f);
    EXPECT_TRUE(play.object(std::string(kSlot) + "/Choose").button->interactable);
}

TEST_F(TuberShop, AStartingZenboltBringsItsRateBackAtEveryStartUntilChosenAgain) {
    play.press("wyborek1");
    buy_exactly(28);
    choose(entry_path(28));
    restart();
    EXPECT_EQ(play.prefs().get_int(keys::dziala, 0), 28);
    EXPECT_EQ(tap_picture(), "tubers/tuber28");
    // Choosing Tuber 28 had saved its rate of 40. The start puts 98 in its place, although 28 is
    // still the active Tuber and still the one pictured.
    EXPECT_EQ(play.prefs().get_float(keys::reputacja123, 0), 98.0f);

    // Choosing the slot by hand saves 95, not the 98 written at the start, and makes 100 the
    // active number.
    choose(kSlot);
    EXPECT_EQ(play.prefs().get_int(keys::dziala, 0), 100);
    EXPECT_EQ(tap_picture(), "tubers/zenbolt");
    EXPECT_EQ(play.prefs().get_float(keys::reputacja123, 0), 95.0f);
    EXPECT_EQ(notice_text(), "Character has been chosen");
}

TEST(TuberPanel, GrowsOncePerTuberFromTheStoredCount) {
    struct Case {
        int tubers, laid_out;
        float y, height;
        float want_y, want_height;
    };
    // Each Tuber still to be laid out moves y by -125 and adds 249 to the height. Ten from zero
    // give -1250 and 2490; 47 from -151 and 349 give -151 - 5875 = -6026 and 349 + 11703 = 12052.
    // When the stored count has reached or passed the number of Tubers, both values stay as they
    // were.
    const Case cases[] = {
        {10, 0, 0.0f, 0.0f, -1250.0f, 2490.0f},
        {47, 0, -151.0f, 349.0f, -6026.0f, 12052.0f},
        {3, 5, -7.0f, 11.0f, -7.0f, 11.0f}, // nothing left to lay out
        {3, 3, -7.0f, 11.0f, -7.0f, 11.0f},
    };
    for (const auto& c : cases) {
        Runtime runtime;
        Scene scene(runtime, 1, "main");
        SceneObject& panel = scene.root().add_child("Panel");
        panel.rect.position = {30.0f, 0.0f};
        auto& script = panel.add<postac_script>();
        script.panel_postaci = &panel;
        script.liczba_postaci = c.tubers;
        script.i = c.laid_out;
        script.y = c.y;
        script.height = c.height;
        script.wylicz();
        script.wylicz(); // a second run lays out nothing more
        EXPECT_EQ(panel.rect.position.y, c.want_y) << c.tubers << " from " << c.laid_out;
        // Only y follows the count: the x set above is kept, and the width comes out as 450 in
        // every case, even when no Tuber is laid out.
        EXPECT_EQ(panel.rect.position.x, 30.0f);
        EXPECT_EQ(panel.rect.size.x, 450.0f);
        EXPECT_EQ(panel.rect.size.y, c.want_height);
    }
}

TEST_F(TuberShop, TheGrownPanelHoldsTheInformationTheSlotAndAllTubers) {
    // Heights grow upwards here, so y_max is the top edge and y_min the bottom one. The first and
    // last entries, the slot and the information must lie between the panel's edges.
    const Box panel = play.object("Menus/LevelMenu/Tubers/List/Panel").box();
    const Box list = play.object("Menus/LevelMenu/Tubers/List").box();
    EXPECT_NEAR(panel.y_max, list.y_max, 0.01f); // the list starts at its top
    for (const std::string& at : {std::string("Menus/LevelMenu/Tubers/List/Panel/information"),
                                  std::string(kSlot), entry_path(1), entry_path(47)}) {
        const Box b = play.object(at).box();
        EXPECT_GE(b.y_min, panel.y_min) << at;
        EXPECT_LE(b.y_max, panel.y_max) << at;
    }
    EXPECT_GE(play.object(entry_path(47)).box().y_min - panel.y_min, 0.0f);
    // The overflow is the part of the panel that the list has to scroll. It must stay large, or
    // the last Tubers could not be reached.
    EXPECT_GT(play.object("Menus/LevelMenu/Tubers/List").scroll_overflow(), 11000.0f);
}

} // namespace
} // namespace klipso

// Coins and incomes in the notation the player chose, and a coins line that stays readable.

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "core/paths.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::TestGame;

struct Shown {
    std::string text;
    float size;
};

Shown shown(TestGame& play, std::string_view path) {
    const TextElement& t = *play.object(path).text;
    return {t.text, t.font_size};
}

TEST(NumberNotation, TheGamesOwnDisplayStaysUntilItsSizeWouldBeUnreadable) {
    TestGame play({.first_run_done = true});
    Click& click = play.component<Click>();
    // The rules' ladder and whole-number format, unchanged while the size stays 18 or more.
    click.gold = 5e9f;
    play.frames(1);
    EXPECT_EQ(shown(play, paths::coins).text, "5,000,000,000$");
    EXPECT_EQ(shown(play, paths::coins).size, 20.0f);
    click.gold = 2e10f;
    play.frames(1);
    EXPECT_EQ(shown(play, paths::coins).text, "20,000,000,000$");
    EXPECT_EQ(shown(play, paths::coins).size, 18.0f);
    // The ladder would go to 14 and then 10: the short form at 18 instead.
    for (const auto& [gold, text] : {std::pair{3e12f, "3.00T$"}, std::pair{2.5e17f, "250aa$"}}) {
        click.gold = gold;
        play.frames(1);
        EXPECT_EQ(shown(play, paths::coins).text, text);
        EXPECT_EQ(shown(play, paths::coins).size, 18.0f);
    }
    // Spent back down, the whole number comes back at the readable size (sizes never grow back).
    click.gold = 1500.0f;
    play.frames(1);
    EXPECT_EQ(shown(play, paths::coins).text, "1,500$");
    EXPECT_EQ(shown(play, paths::coins).size, 18.0f);
}

TEST(NumberNotation, EachCompactNotationRewritesCoinsAndBothIncomesInBothLanguages) {
    TestGame play({.first_run_done = true});
    Click& click = play.component<Click>();
    const float layout_size = play.object(paths::coins).text->font_size;
    click.gold = 4.56e19f;
    click.goldperclick = 1234567;
    struct Case {
        Notation notation;
        std::int32_t language;
        const char* coins;
        const char* per_tap;
    };
    const Case cases[] = {
        {Notation::ShortWords, 0, "45.6ab$", "+ 1.23M$ /click"},
        {Notation::Scientific, 1, "4.56e19$", "+ 1.23e6$ /klik"},
        {Notation::Engineering, 0, "45.6e18$", "+ 1.23e6$ /click"},
    };
    for (const auto& c : cases) {
        play.prefs().set_int(keys::notation, static_cast<std::int32_t>(c.notation));
        play.prefs().set_int(keys::jezyk, c.language);
        play.frames(1);
        EXPECT_EQ(shown(play, paths::coins).text, c.coins);
        EXPECT_EQ(shown(play, paths::coins).size, layout_size) << "short texts keep their size";
        EXPECT_EQ(shown(play, paths::per_tap).text, c.per_tap);
        EXPECT_EQ(shown(play, paths::income).text, c.language == 0 ? "+ 0$ /sec" : "+ 0$ /sek");
    }
    // Double coins doubles the shown amount, as the game's own text does.
    play.prefs().set_int(keys::notation, static_cast<std::int32_t>(Notation::ShortWords));
    play.prefs().set_int(keys::jezyk, 0);
    play.prefs().set_int(keys::mnoznik, 1);
    play.frames(1);
    EXPECT_EQ(shown(play, paths::per_tap).text, "+ 2.46M$ /click");
    // A language the game does not know leaves the incomes alone, but not the coins.
    play.prefs().set_int(keys::jezyk, 7);
    play.object(paths::per_tap).text->text = "left alone";
    play.frames(1);
    EXPECT_EQ(shown(play, paths::per_tap).text, "left alone");
    EXPECT_EQ(shown(play, paths::coins).text, "45.6ab$");
}

TEST(NumberNotation, TheChoiceCyclesThroughTheFourAndIsKeptAcrossARestart) {
    TestGame play({.first_run_done = true});
    play.press("open_settings");
    play.press("open_display");
    const auto caption = [&] {
        return play.text("Overlays/DisplayOptions/Card/NotationRow/NotationButton/Caption");
    };
    play.frames(1);
    EXPECT_EQ(caption(), "15,000,000");
    const char* expected[] = {"15.0M", "1.50e7", "15.0e6", "15,000,000"};
    for (const char* text : expected) {
        play.press("next_notation");
        EXPECT_EQ(caption(), text);
    }
    play.press("next_notation");
    play.restart();
    play.frames(1);
    EXPECT_EQ(play.prefs().get_int(keys::notation), 1);
    EXPECT_EQ(caption(), "15.0M");
}

} // namespace
} // namespace klipso

// The tab bar's menus: one in view at a time, while every menu's components keep running.

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "core/paths.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

TEST(MenuSwitch, AnotherMenuInViewLeavesThePlayerStateRunningAndSaving) {
    test::TestGame play;
    Click& click = play.component<Click>();
    for (const char* handler : {"upgradeMenu_c", "levelMenu_c", "caseMenu_c"}) {
        play.press(handler);
        click.gold += 1000.0f; // a purchase or reward made on that menu
        play.frames(1);
        EXPECT_EQ(play.prefs().get_float(keys::gold), click.gold) << handler;
        EXPECT_EQ(play.text("HUD/Coins"), whole_number(click.gold) + "$") << handler;
        EXPECT_FALSE(play.object(paths::tuber).visible()) << handler;
        EXPECT_THROW(play.press("ShowLeaderboard"), std::runtime_error)
            << "out of view cannot be pressed";
    }
    play.press("mainMenu_c");
    EXPECT_TRUE(play.object(paths::tuber).visible());
    EXPECT_FALSE(play.object("Menus/CaseMenu").visible());
}

// Which tab is chosen shows: the tab bar's label, and the pill of a menu's tab.
TEST(MenuSwitch, TheChosenTabStandsOut) {
    test::TestGame play;
    const auto label = [&](const char* path) { return play.object(path).text->bold; };
    const auto pill = [&](const char* path) { return play.object(path).image->tint; };
    EXPECT_TRUE(label("TabBar/MainTab/graj"));
    EXPECT_FALSE(label("TabBar/CaseTab/skrzynie"));
    play.press("caseMenu_c");
    EXPECT_FALSE(label("TabBar/MainTab/graj"));
    EXPECT_TRUE(label("TabBar/CaseTab/skrzynie"));

    play.press("upgradeMenu_c");
    const Colour chosen = pill("Menus/UpgradeMenu/Tabs/PerClickTab");
    const Colour other = pill("Menus/UpgradeMenu/Tabs/PerSecondTab");
    EXPECT_NE(chosen, other);
    play.press("show_per_second");
    EXPECT_EQ(pill("Menus/UpgradeMenu/Tabs/PerSecondTab"), chosen);
    EXPECT_EQ(pill("Menus/UpgradeMenu/Tabs/PerClickTab"), other);
}

} // namespace
} // namespace klipso

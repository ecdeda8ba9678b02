// The tab bar's menus: one in view at a time, while every menu's components keep running.

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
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
        EXPECT_FALSE(play.object("Menus/MainMenu/Video/Tuber").visible()) << handler;
        EXPECT_THROW(play.press("ShowLeaderboard"), std::runtime_error) << "out of view cannot be pressed";
    }
    play.press("mainMenu_c");
    EXPECT_TRUE(play.object("Menus/MainMenu/Video/Tuber").visible());
    EXPECT_FALSE(play.object("Menus/CaseMenu").visible());
}

} // namespace
} // namespace klipso

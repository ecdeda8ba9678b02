// The strip of menus in the real game: each tab slides its menu into the middle in 0.4 s, the
// menus out of the middle keep running and saving, and the chosen tab's icon stands out.

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "core/paths.hpp"
#include "support/test_game.hpp"
#include "ui/menu_manager.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

namespace klipso {
namespace {

constexpr int kSlideFrames = 24; // 0.4 s at 60 frames a second

float x_of(test::TestGame& play, std::string_view menu) {
    return play.object(std::string(menu)).world_position().x;
}

TEST(MenuStrip, EachTabSlidesItsMenuToTheMiddleWhileTheOthersKeepRunningAndSaving) {
    test::TestGame play;
    Click& click = play.component<Click>();
    const std::string_view menus[] = {paths::main_menu, paths::upgrade_menu, paths::level_menu,
                                      paths::case_menu};
    const char* handlers[] = {"mainMenu_c", "upgradeMenu_c", "levelMenu_c", "caseMenu_c"};
    for (int chosen : {1, 2, 3, 0}) {
        play.press(handlers[chosen]);
        click.gold += 1000.0f; // a purchase or reward made meanwhile
        play.frames(kSlideFrames);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(x_of(play, menus[i]), 500.0f * static_cast<float>(i - chosen))
                << handlers[chosen] << ": " << menus[i];
            EXPECT_TRUE(play.object(std::string(menus[i])).visible()) << "nothing is hidden";
        }
        EXPECT_EQ(play.prefs().get_float(keys::gold), click.gold) << handlers[chosen];
        EXPECT_EQ(play.text("HUD/Coins"), whole_number(click.gold) + "$") << handlers[chosen];
    }
}

TEST(MenuStrip, TheSameTabAgainHidesTheOtherThreeMenus) {
    test::TestGame play;
    play.press("levelMenu_c");
    play.frames(kSlideFrames);
    play.press("levelMenu_c");
    EXPECT_TRUE(play.object(std::string(paths::level_menu)).visible());
    for (auto menu : {paths::main_menu, paths::upgrade_menu, paths::case_menu})
        EXPECT_FALSE(play.object(std::string(menu)).visible()) << menu;
    EXPECT_THROW(play.press("ShowLeaderboard"), std::runtime_error) << "hidden cannot be pressed";
    play.frames(kSlideFrames);
    EXPECT_EQ(x_of(play, paths::level_menu), 0.0f);
    EXPECT_FALSE(play.object(std::string(paths::main_menu)).visible());
    play.press("mainMenu_c");
    EXPECT_TRUE(play.object(paths::tuber).visible());
}

// The chosen tab's icon is white (in its own colours) with a red caption; the others are grey.
TEST(MenuStrip, TheChosenTabStandsOut) {
    test::TestGame play;
    const auto caption = [&](const char* path) { return play.object(path).text->colour; };
    const Colour red = caption("TabBar/MainTab/graj");
    const Colour grey = caption("TabBar/CaseTab/skrzynie");
    EXPECT_NE(red, grey);
    play.press("caseMenu_c");
    EXPECT_EQ(caption("TabBar/MainTab/graj"), grey);
    EXPECT_EQ(caption("TabBar/CaseTab/skrzynie"), red);
    EXPECT_EQ(play.object("TabBar/CaseTab/Icon").image->tint, kWhite);
    EXPECT_EQ(play.object("TabBar/MainTab/Icon").image->tint, grey);

    play.press("upgradeMenu_c");
    const auto pill = [&](const char* path) { return play.object(path).image->tint; };
    const Colour chosen = pill("Menus/UpgradeMenu/Tabs/PerClickTab");
    const Colour other = pill("Menus/UpgradeMenu/Tabs/PerSecondTab");
    EXPECT_NE(chosen, other);
    play.press("show_per_second");
    EXPECT_EQ(pill("Menus/UpgradeMenu/Tabs/PerSecondTab"), chosen);
    EXPECT_EQ(pill("Menus/UpgradeMenu/Tabs/PerClickTab"), other);
}

TEST(MenuStrip, EveryTabCanCarryAHandlerOfAnotherSubsystemToo) {
    test::TestGame play;
    int presses = 0;
    for (auto tab : {paths::main_tab, paths::upgrade_tab, paths::level_tab, paths::case_tab})
        play.object(std::string(tab)).button->bind("counter", [&presses] { ++presses; });
    play.press("caseMenu_c");
    play.press("mainMenu_c");
    EXPECT_EQ(presses, 2);
    play.frames(kSlideFrames);
    EXPECT_EQ(x_of(play, paths::main_menu), 0.0f);
}

// What shows of an object across: its box cut by the clipping parts it sits in below the strip.
std::pair<float, float> shown_across(const SceneObject& o, const SceneObject& strip) {
    Box b = o.box();
    for (const SceneObject* p = o.parent(); p && p != &strip; p = p->parent())
        if (p->rect.clip) {
            b.x_min = std::max(b.x_min, p->box().x_min);
            b.x_max = std::min(b.x_max, p->box().x_max);
        }
    return {b.x_min, b.x_max};
}

// The strip is one menu wide and cuts off whatever reaches past it: every card, row and button
// of a menu standing in the middle (each of its two halves too) lies wholly across the strip.
TEST(MenuStrip, NothingOfTheMenuInTheMiddleIsCutByTheStripsEdges) {
    test::TestGame play({.first_run_done = true});
    play.component<Click>().gold = 1e6f; // the buy buttons as a player who can pay sees them
    const SceneObject& menus = play.object(std::string(paths::menus));
    const Box strip = menus.box();
    const struct {
        const char* menu;
        std::string_view path;
        const char* half; // a tab inside the menu, or ""
    } views[] = {{"mainMenu_c", paths::main_menu, ""},
                 {"upgradeMenu_c", paths::upgrade_menu, "show_per_click"},
                 {"upgradeMenu_c", paths::upgrade_menu, "show_per_second"},
                 {"levelMenu_c", paths::level_menu, "show_tubers"},
                 {"levelMenu_c", paths::level_menu, "show_items"},
                 {"caseMenu_c", paths::case_menu, ""}};
    for (const auto& v : views) {
        play.press(v.menu);
        if (*v.half) play.press(v.half);
        play.frames(kSlideFrames);
        int parts = 0;
        play.scene().visit([&](SceneObject& o) {
            if (!o.path().starts_with(std::string(v.path) + "/")) return;
            if (!o.visible() || !(o.image || o.text || o.button)) return;
            if (o.box().width() <= 0 || o.box().height() <= 0) return;
            const auto [left, right] = shown_across(o, menus);
            ++parts;
            EXPECT_GE(left, strip.x_min) << v.menu << " " << v.half << ": " << o.path();
            EXPECT_LE(right, strip.x_max) << v.menu << " " << v.half << ": " << o.path();
        });
        EXPECT_GT(parts, 10) << v.menu << " " << v.half;
    }
}

// The main menu's cards and buttons, laid out for the strip's width, lie side by side: none
// covers a part of another (the gift beside the tapping challenge, the video above the channel).
TEST(MenuStrip, TheMainMenusPartsDoNotOverlap) {
    test::TestGame play({.first_run_done = true});
    play.frames(2);
    std::vector<const SceneObject*> parts;
    for (const auto& child : play.object(std::string(paths::main_menu)).children())
        if (child->visible() && (child->image || child->button || !child->children().empty()))
            parts.push_back(child.get());
    ASSERT_GT(parts.size(), 3u);
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            const Box a = parts[i]->box(), b = parts[j]->box();
            const bool apart = a.x_max <= b.x_min || b.x_max <= a.x_min || a.y_max <= b.y_min ||
                               b.y_max <= a.y_min;
            EXPECT_TRUE(apart) << parts[i]->path() << " and " << parts[j]->path();
        }
}

} // namespace
} // namespace klipso

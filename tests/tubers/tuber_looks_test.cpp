// What the Tuber cards show beyond the shop's rules: the active Tuber, and buy buttons that look
// payable only when the purchase would go through.

#include "core/click.hpp"
#include "core/keys.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::TestGame;

// Ends in a slash so that a card name can follow directly. It is a plain pointer, so joining it to
// a literal needs std::string around it first.
constexpr const char* kPanel = "Menus/LevelMenu/Tubers/List/Panel/";

struct CardLook {
    bool active_shown;
    bool play_sign_shown;
    Colour choose;
};

// Returns copies of the three values, so a look taken earlier stays as it was when the game moves
// on.
CardLook look_of(TestGame& play, const std::string& card) {
    return {play.object(kPanel + card + "/Choose/Active").active_self(),
            play.object(kPanel + card + "/Choose/Icon").active_self(),
            play.object(kPanel + card + "/Choose").image->tint};
}

TEST(TuberLooks, TheActiveTubersChooseButtonSaysSoInEitherLanguage) {
    TestGame play({.first_run_done = true}); // Zenbolt, in the starting slot, is active
    Click& click = play.component<Click>();
    // More than enough for Tuber 1, which costs 250 from level 2, so that the test has two owned
    // cards to compare.
    click.gold = 1000.0f;
    click.lvl = 5;
    play.press("levelMenu_c");
    play.press("KupPostac", "Tuber01/Buy");
    play.frames(1);
    const CardLook slot = look_of(play, "StartSlot");
    const CardLook bought = look_of(play, "Tuber01");
    EXPECT_TRUE(slot.active_shown);
    EXPECT_FALSE(slot.play_sign_shown);
    EXPECT_FALSE(bought.active_shown);
    EXPECT_TRUE(bought.play_sign_shown);
    // The colours are compared with each other and not with fixed values, so a new palette does
    // not break the test as long as the active card stands out.
    EXPECT_NE(slot.choose, bought.choose);
    EXPECT_EQ(play.text(std::string(kPanel) + "StartSlot/Choose/Active"), "ACTIVE");

    // The choice and the language change happen together, and a single frame has to bring both to
    // the cards.
    play.press("ustawpostac", "Tuber01/Choose");
    play.prefs().set_int(keys::jezyk, 1);
    play.frames(1);
    EXPECT_FALSE(look_of(play, "StartSlot").active_shown);
    EXPECT_TRUE(look_of(play, "Tuber01").active_shown);
    EXPECT_EQ(look_of(play, "Tuber01").choose, slot.choose) << "the active colour moved with it";
    EXPECT_EQ(play.text(std::string(kPanel) + "Tuber01/Choose/Active"), "AKTYWNY");
}

TEST(TuberLooks, ABuyButtonLooksPayableExactlyWhenThePurchaseWouldGoThrough) {
    TestGame play({.first_run_done = true});
    Click& click = play.component<Click>();
    const auto tint = [&] { return play.object(std::string(kPanel) + "Tuber01/Buy").image->tint; };
    // Taken before the test sets any coins or level. It is the look a payable button must return
    // to.
    const Colour layout_tint = tint();
    struct Case {
        float gold;
        std::int32_t level;
        bool payable;
    };
    // Tuber 1 costs 250 from level 2.
    const Case cases[] = {
        {250.0f, 2, true}, {249.0f, 2, false}, {250.0f, 1, false}, {1e9f, 40, true}};
    // The cases go from payable to refused and back to payable in one game, so the button has to
    // regain its tint as well as lose it. The two refused ones each miss one condition, a single
    // coin or a single level.
    for (const auto& c : cases) {
        click.gold = c.gold;
        click.lvl = c.level;
        play.frames(1);
        EXPECT_EQ(tint() == layout_tint, c.payable) << c.gold << " coins, level " << c.level;
    }
}

} // namespace
} // namespace klipso

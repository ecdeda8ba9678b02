// A shop entry's buy button shows whether it can be paid now: its coin fades while the level or
// the coins fall short.

#include "core/click.hpp"
#include "core/paths.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

TEST(BuyLook, TheCoinOnTheButtonFadesWhileThePriceOrTheLevelIsOutOfReach) {
    test::TestGame play({.first_run_done = true});
    Click& click = play.component<Click>();
    // The first per-click upgrade costs 25 from level 1; the third 900 from level 2.
    const std::string first = paths::below(paths::upgrade_list, "Upgrade1/Buy/Glyph");
    const std::string third = paths::below(paths::upgrade_list, "Upgrade3/Buy/Glyph");
    const auto alpha = [&](const std::string& glyph) { return play.object(glyph).image->tint.a; };
    click.gold = 24.0f;
    play.frames(1);
    const float faded = alpha(first);
    EXPECT_LT(faded, 1.0f);
    click.gold = 1000.0f;
    play.frames(1);
    EXPECT_EQ(alpha(first), 1.0f);
    EXPECT_EQ(alpha(third), faded) << "level 1 is below the third's level 2";
    click.lvl = 2;
    play.frames(1);
    EXPECT_EQ(alpha(third), 1.0f);
}

} // namespace
} // namespace klipso

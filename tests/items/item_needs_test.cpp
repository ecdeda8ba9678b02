// The item's detail card says how many copies are held of those needed, and marks in red what
// keeps its Upgrade from being pressed.

#include "items_play.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::ItemsPlay;

TEST(ItemNeeds, TheCardSaysTheCopiesAndMarksWhatFallsShort) {
    ItemsPlay p;
    const std::string card = "Menus/LevelMenu/Items/Details/Item1/Card/";
    const auto colour = [&](const char* part) { return p.play.object(card + part).text->colour; };
    p.give_copies(1, 0);
    p.click().gold = 10000.0f; // the unlock's price
    p.play.frames(2);
    EXPECT_EQ(p.play.text(card + "Copies"), "Copies: 0/1");
    const Colour copies_short = colour("Copies");
    const Colour cost_enough = colour("Cost");
    EXPECT_NE(copies_short, cost_enough);

    p.give_copies(1, 3);
    p.click().gold = 9999.0f;
    p.prefs().set_int(keys::jezyk, 1);
    p.play.frames(2);
    EXPECT_EQ(p.play.text(card + "Copies"), "Kopie: 3/1");
    EXPECT_EQ(colour("Cost"), copies_short) << "now the coins are what falls short";
    EXPECT_NE(colour("Copies"), copies_short);
    EXPECT_FALSE(p.upgrade_button(1).interactable);
}

} // namespace
} // namespace klipso

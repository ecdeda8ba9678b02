// Texts the components put on their elements on every frame: whatever else writes over one, the
// next frame puts it back, however long every text had stood unchanged before (components skip
// comparing their texts while no element's text changed).

#include "ads/double_coins_offer.hpp"
#include "comfort/choices.hpp"
#include "core/click.hpp"
#include "events/quick_time_event.hpp"
#include "items/crate_purchase.hpp"
#include "items/item_panel.hpp"
#include "shop/shop_entry.hpp"
#include "support/test_game.hpp"
#include "tubers/level.hpp"
#include "tubers/tuber_looks.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace klipso {
namespace {

TEST(TextsEachFrame, ATextWrittenOverIsPutBackOnTheNextFrame) {
    test::TestGame play({.first_run_done = true});
    Click& click = play.component<Click>();
    const ItemSlot& item = play.component<itemek>().items[0];
    const Level& tuber = *play.scene().components_of<Level>().back();
    TextElement* active_label = nullptr; // on the card of the Tuber playing
    for (const TuberLook* look : play.scene().components_of<TuberLook>())
        if (look->active_label) active_label = look->active_label->text.get();
    const std::vector<std::pair<const char*, TextElement*>> texts = {
        {"the coins", click.goldDisplay},
        {"the level", click.levelText},
        {"the XP", click.expInfo},
        {"the per-tap income", click.gpc},
        {"a Tuber's rating", tuber.reputation_text},
        {"a Tuber's rating in black", tuber.reputation_text_black},
        {"an upgrade's price", item.displaycost},
        {"an upgrade's level", item.displaylvl},
        {"an upgrade's button", item.buttontext},
        {"a shop entry's card", play.component<ShopEntry>().itemInfo},
        {"a shop entry's count", play.component<ShopEntry>().lvlitemku},
        {"the playing Tuber's label", active_label},
        {"a crate's price", play.component<CratePurchase>().casekoszt},
        {"the notation's example", play.component<NotationChoice>().caption},
        {"the double coins' countdown", play.component<rewardads2>().czas},
        {"the double XP bar", play.component<quicktimeevent>().bar_text},
    };
    play.frames(5);
    for (const auto& [what, element] : texts) {
        ASSERT_NE(element, nullptr) << what;
        const std::string shown = element->text;
        ASSERT_FALSE(shown.empty()) << what;
        element->text = "written over";
        play.frames(1);
        EXPECT_EQ(element->text, shown) << what;
        play.frames(3);
    }
}

} // namespace
} // namespace klipso

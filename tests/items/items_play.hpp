#pragma once
// The real game with handles on the item components: the player state, the item panel and each
// item's upgrade, bars, entry and detail card.

#include "core/click.hpp"
#include "items/item_bars.hpp"
#include "items/item_panel.hpp"
#include "items/item_upgrade.hpp"
#include "support/test_game.hpp"

#include <stdexcept>
#include <string>

namespace klipso::test {

class ItemsPlay {
public:
    explicit ItemsPlay(TestGameOptions options = {}) : play(options) {}

    TestGame play;

    Click& click() { return play.component<Click>(); }
    itemek& panel() { return play.component<itemek>(); }
    Prefs& prefs() { return play.prefs(); }
    ItemSlot& slot(std::int32_t item) { return panel().slot(item); }

    template <class Family>
    Family& member(std::int32_t item) {
        Family* found = nullptr;
        for (Family* f : play.scene().components_of<Family>())
            if (!found && f->row().number == item) found = f;
        if (!found) throw std::runtime_error("no member for item " + std::to_string(item));
        return *found;
    }
    ItemUpgrade& upgrade(std::int32_t item) { return member<ItemUpgrade>(item); }
    Button& upgrade_button(std::int32_t item) { return *upgrade(item).btn->button; }

    SceneObject& entry(std::int32_t item) {
        const std::string n = std::to_string(item);
        return play.object("Menus/LevelMenu/Items/List/Cell" + n + "/Item" + n);
    }
    std::string card_text(std::int32_t item, const std::string& part) {
        return play.text("Menus/LevelMenu/Items/Details/Item" + std::to_string(item) + "/Card/" +
                         part);
    }

    // The level menu's item tab on screen, so the entries and their bars run.
    void show_item_panel() {
        play.press("levelMenu_c");
        play.press("show_items");
    }
    void mark_found(std::int32_t item) {
        prefs().set_float(keys::ItemKeys(item).found, static_cast<float>(item));
    }
    void give_copies(std::int32_t item, std::int32_t copies) {
        prefs().set_int(keys::ItemKeys(item).baseilosc, copies);
    }
};

} // namespace klipso::test

/*
 * Wraps a TestGame and gives tests the shop's entries by number, counted from 1 as in the scene:
 * upgrade_path(1) ends in /Upgrade1. Menus are opened and entries bought through button presses,
 * so a list must be open before anything in it is bought. References found here belong to the
 * running scene and must be fetched again after a restart.
 */
#pragma once
// The real game with its shop, as the shop's tests play it: entries by their place in the lists,
// the two lists opened as a player opens them.

#include "core/click.hpp"
#include "shop/gold_per_sec.hpp"
#include "shop/item_manager.hpp"
#include "shop/upgrade_manager.hpp"
#include "support/test_game.hpp"

#include <stdexcept>
#include <string>

namespace klipso::test {

inline constexpr const char* kUpgradeList = "Menus/UpgradeMenu/PerClick/List";
inline constexpr const char* kGeneratorList = "Menus/UpgradeMenu/PerSecond/List";

inline std::string upgrade_path(int n) {
    return std::string(kUpgradeList) + "/Upgrade" + std::to_string(n);
}
inline std::string generator_path(int n) {
    return std::string(kGeneratorList) + "/Generator" + std::to_string(n);
}

class ShopPlay {
public:
    TestGame play;

    Click& click() { return play.component<Click>(); }
    GoldPerSec& income() { return play.component<GoldPerSec>(); }
    UpgradeManager& upgrade(int n) { return on<UpgradeManager>(upgrade_path(n)); }
    ItemManager& generator(int n) { return on<ItemManager>(generator_path(n)); }

    void open_per_click() {
        play.press("upgradeMenu_c");
        play.press("show_per_click");
    }
    void open_per_second() {
        play.press("upgradeMenu_c");
        play.press("show_per_second");
    }
    // Entries share the PurchasedUpgrade handler, so the object name picks the one button; a
    // hidden or locked button makes press throw.
    void buy_upgrade(int n) {
        play.press("PurchasedUpgrade", "Upgrade" + std::to_string(n) + "/Buy");
    }
    void buy_generator(int n) {
        play.press("PurchasedItem", "Generator" + std::to_string(n) + "/Buy");
    }

private:
    template <class C>
    C& on(const std::string& path) {
        C* c = play.object(path).get<C>();
        if (!c) throw std::runtime_error("no shop entry at " + path);
        return *c;
    }
};

} // namespace klipso::test

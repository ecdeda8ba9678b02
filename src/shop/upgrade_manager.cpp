/*
 * Gives the buying code in ShopEntry the saved key, unit label and power gain of a click upgrade.
 */
#include "shop/upgrade_manager.hpp"

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/saturating.hpp"

namespace klipso {

std::string_view UpgradeManager::selection_key() const {
    return keys::activeUpgrade;
}

std::string_view UpgradeManager::per_unit_text(Language language) const {
    return language == Language::English ? "$/Click" : "$/Klik";
}

void UpgradeManager::add_power() {
    // Saturates, so repeated purchases cannot overflow.
    click->goldperclick = saturating_add(click->goldperclick, clickPower);
}

} // namespace klipso

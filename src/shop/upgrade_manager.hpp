#pragma once
// A click-power upgrade of the shop: each purchase adds `clickPower` to the coins per tap for
// good; the buy button is locked below the required level.

#include "shop/shop_entry.hpp"

namespace klipso {

class UpgradeManager final : public ShopEntry {
public:
    std::int32_t clickPower = 0;
    float leveldoobjektu = 0.0f; // required level
    Colour czarny;               // the buy button while the level is too low

    // The buy button.
    void PurchasedUpgrade() { buy_for_coins(); }
    // A watched video pays one free purchase to the upgrade pressed last.
    void PurchasedAd() { grant_if_selected(); }

protected:
    float required_level() const override { return leveldoobjektu; }
    std::int32_t power() const override { return clickPower; }
    std::string_view selection_key() const override;
    std::string_view per_unit_text(Language language) const override;
    Colour locked_button_tint() const override { return czarny; }
    bool can_pay_tint_needs_level() const override { return true; }
    void add_power() override;
};

} // namespace klipso

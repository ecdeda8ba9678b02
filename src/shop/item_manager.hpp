#pragma once
// An income generator of the shop: each unit owned earns `tickValue` coins a second through the
// passive-income ticker. And `Sliderkoszt`, a bar of the coins as a share of a fixed price.

#include "shop/shop_entry.hpp"

namespace klipso {

class ItemManager final : public ShopEntry {
public:
    std::int32_t tickValue = 0; // coins per second of one unit
    float levelobjektu = 0.0f;  // required level

    // The buy button.
    void PurchasedItem() { buy_for_coins(); }
    // A watched video pays one free unit to the generator pressed last.
    void PurchasedAd2() { grant_if_selected(); }

protected:
    float required_level() const override { return levelobjektu; }
    std::int32_t power() const override { return tickValue; }
    std::string_view selection_key() const override;
    std::string_view per_unit_text(Language language) const override;
    // A locked generator has no locked colour.
    Colour locked_button_tint() const override { return normalny; }
    bool can_pay_tint_needs_level() const override { return false; }
};

class Sliderkoszt final : public Component {
public:
    Click* click = nullptr;
    SceneObject* suwakcost = nullptr; // an object with a slider
    std::int32_t koszt = 0;           // the fixed price

    void frame() override;
};

} // namespace klipso

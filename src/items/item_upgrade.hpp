#pragma once
// The unlock and upgrades of one item: copies and coins in, click power out. Each purchase takes
// the copies needed and the price, doubles the price, the bonus and (from the second purchase on)
// the copies needed, and adds the new bonus to the coins per tap for good.
//
// One class serves all 26 items, driven by the item's row of the item table; `item1` … `item2222`
// name its member for each item.

#include "items/catalogue.hpp"
#include "platform/scene/scene.hpp"

#include <cstdint>

namespace klipso {

class Click;
class itemek;
struct ItemSlot;

class ItemUpgrade : public Component {
public:
    explicit ItemUpgrade(const ItemRow& row) : row_(row) {}

    Click* click = nullptr;
    klipso::itemek* itemek = nullptr; // the item panel, whose group of this item holds the values
    std::int32_t gpc = 0;             // a scene value without a role (called mnoznik on most items)
    SceneObject* btn = nullptr;       // the unlock/upgrade button

    const ItemRow& row() const { return row_; }

    void create() override;
    void frame() override;
    void Upgrade();

private:
    ItemSlot& slot() const;
    void write_texts(std::size_t language) const;
    bool has_copies(const ItemSlot& s) const;
    const ItemRow& row_;
};

// The member for item N: the same behaviour, a type of its own so each can be found by its name.
template <std::int32_t N>
class ItemUpgradeFor final : public ItemUpgrade {
    static_assert(item_index(N).has_value(), "not an item number");

public:
    static constexpr std::int32_t number = N;
    using ItemUpgrade::ItemUpgrade;
};

using item1 = ItemUpgradeFor<1>;
using item2 = ItemUpgradeFor<2>;
using item3 = ItemUpgradeFor<3>;
using item4 = ItemUpgradeFor<4>;
using item5 = ItemUpgradeFor<5>;
using item6 = ItemUpgradeFor<6>;
using item7 = ItemUpgradeFor<7>;
using item8 = ItemUpgradeFor<8>;
using item11 = ItemUpgradeFor<11>;
using item22 = ItemUpgradeFor<22>;
using item33 = ItemUpgradeFor<33>;
using item44 = ItemUpgradeFor<44>;
using item55 = ItemUpgradeFor<55>;
using item66 = ItemUpgradeFor<66>;
using item77 = ItemUpgradeFor<77>;
using item88 = ItemUpgradeFor<88>;
using item111 = ItemUpgradeFor<111>;
using item222 = ItemUpgradeFor<222>;
using item333 = ItemUpgradeFor<333>;
using item444 = ItemUpgradeFor<444>;
using item555 = ItemUpgradeFor<555>;
using item666 = ItemUpgradeFor<666>;
using item777 = ItemUpgradeFor<777>;
using item888 = ItemUpgradeFor<888>;
using item1111 = ItemUpgradeFor<1111>;
using item2222 = ItemUpgradeFor<2222>;

} // namespace klipso

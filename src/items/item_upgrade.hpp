#pragma once
// The unlock and upgrades of one item: copies and coins in, click power out. Each purchase takes
// the copies needed and the price, doubles the price, the bonus and (from the second purchase on)
// the copies needed, and adds the new bonus to the coins per tap for good.
//
// One class serves all 26 items, driven by the item's row of the item table; `item1` … `item2222`
// name its member for each item.

#include "items/catalogue.hpp"
#include "items/members.hpp"
#include "platform/scene/scene.hpp"

#include <cstdint>
#include <string>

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
    // The four texts as last composed, and what they were composed from: the texts are applied
    // on every frame, but formatted again only when the level, bonus, price or language change.
    struct ComposedTexts {
        std::int32_t lvl = -1, klik = 0;
        float cost = 0.0f;
        std::size_t language = 0;
        std::string button, bonus, price, level;
    };
    ItemSlot& slot() const;
    void write_texts(std::size_t language);
    bool has_copies(const ItemSlot& s) const;
    const ItemRow& row_;
    ComposedTexts composed_;
    TextsSeen texts_seen_;
};

using item1 = ItemMember<ItemUpgrade, 1>;
using item2 = ItemMember<ItemUpgrade, 2>;
using item3 = ItemMember<ItemUpgrade, 3>;
using item4 = ItemMember<ItemUpgrade, 4>;
using item5 = ItemMember<ItemUpgrade, 5>;
using item6 = ItemMember<ItemUpgrade, 6>;
using item7 = ItemMember<ItemUpgrade, 7>;
using item8 = ItemMember<ItemUpgrade, 8>;
using item11 = ItemMember<ItemUpgrade, 11>;
using item22 = ItemMember<ItemUpgrade, 22>;
using item33 = ItemMember<ItemUpgrade, 33>;
using item44 = ItemMember<ItemUpgrade, 44>;
using item55 = ItemMember<ItemUpgrade, 55>;
using item66 = ItemMember<ItemUpgrade, 66>;
using item77 = ItemMember<ItemUpgrade, 77>;
using item88 = ItemMember<ItemUpgrade, 88>;
using item111 = ItemMember<ItemUpgrade, 111>;
using item222 = ItemMember<ItemUpgrade, 222>;
using item333 = ItemMember<ItemUpgrade, 333>;
using item444 = ItemMember<ItemUpgrade, 444>;
using item555 = ItemMember<ItemUpgrade, 555>;
using item666 = ItemMember<ItemUpgrade, 666>;
using item777 = ItemMember<ItemUpgrade, 777>;
using item888 = ItemMember<ItemUpgrade, 888>;
using item1111 = ItemMember<ItemUpgrade, 1111>;
using item2222 = ItemMember<ItemUpgrade, 2222>;

} // namespace klipso

#pragma once
// The two bars of an item's entry: the price bar fills as the coins approach the item's price,
// the copies bar shows the copies held against the copies the next purchase needs.
//
// One class per kind, driven by the item's row; `Slidercost` … `slidercost2222` and
// `Sliderupg` … `sliderupg2222` name the members, as the items call them.

#include "items/catalogue.hpp"
#include "items/members.hpp"
#include "platform/scene/scene.hpp"

#include <cstdint>

namespace klipso {

class Click;
class itemek;

class PriceBar : public Component {
public:
    explicit PriceBar(const ItemRow& row) : row_(row) {}

    klipso::itemek* itemek = nullptr; // source of the item price
    Click* click = nullptr;           // source of the coins
    Slider* suwakcost = nullptr;

    const ItemRow& row() const { return row_; }
    void frame() override;

private:
    const ItemRow& row_;
};

class CopiesBar : public Component {
public:
    explicit CopiesBar(const ItemRow& row) : row_(row) {}

    klipso::itemek* itemek = nullptr; // wired like its neighbour; the bar reads the saved state
    Click* click = nullptr;           // likewise
    Slider* suwakupg = nullptr;
    float ilosc = 0.0f;    // copies held, as last read
    float maxilosc = 0.0f; // copies needed, as last read

    const ItemRow& row() const { return row_; }
    void frame() override;

private:
    const ItemRow& row_;
};

using Slidercost = ItemMember<PriceBar, 1>;
using Slidercost2 = ItemMember<PriceBar, 2>;
using Slidercost3 = ItemMember<PriceBar, 3>;
using Slidercost4 = ItemMember<PriceBar, 4>;
using Slidercost5 = ItemMember<PriceBar, 5>;
using Slidercost6 = ItemMember<PriceBar, 6>;
using Slidercost7 = ItemMember<PriceBar, 7>;
using Slidercost8 = ItemMember<PriceBar, 8>;
using Slidercost11 = ItemMember<PriceBar, 11>;
using Slidercost22 = ItemMember<PriceBar, 22>;
using Slidercost33 = ItemMember<PriceBar, 33>;
using Slidercost44 = ItemMember<PriceBar, 44>;
using Slidercost55 = ItemMember<PriceBar, 55>;
using Slidercost66 = ItemMember<PriceBar, 66>;
using Slidercost77 = ItemMember<PriceBar, 77>;
using Slidercost88 = ItemMember<PriceBar, 88>;
using Slidercost111 = ItemMember<PriceBar, 111>;
using slidercost222 = ItemMember<PriceBar, 222>;
using slidercost333 = ItemMember<PriceBar, 333>;
using slidercost444 = ItemMember<PriceBar, 444>;
using slidercost555 = ItemMember<PriceBar, 555>;
using slidercost666 = ItemMember<PriceBar, 666>;
using slidercost777 = ItemMember<PriceBar, 777>;
using slidercost888 = ItemMember<PriceBar, 888>;
using slidercost1111 = ItemMember<PriceBar, 1111>;
using slidercost2222 = ItemMember<PriceBar, 2222>;

using Sliderupg = ItemMember<CopiesBar, 1>;
using Sliderupg2 = ItemMember<CopiesBar, 2>;
using Sliderupg3 = ItemMember<CopiesBar, 3>;
using Sliderupg4 = ItemMember<CopiesBar, 4>;
using Sliderupg5 = ItemMember<CopiesBar, 5>;
using Sliderupg6 = ItemMember<CopiesBar, 6>;
using Sliderupg7 = ItemMember<CopiesBar, 7>;
using Sliderupg8 = ItemMember<CopiesBar, 8>;
using Sliderupg11 = ItemMember<CopiesBar, 11>;
using Sliderupg22 = ItemMember<CopiesBar, 22>;
using Sliderupg33 = ItemMember<CopiesBar, 33>;
using Sliderupg44 = ItemMember<CopiesBar, 44>;
using Sliderupg55 = ItemMember<CopiesBar, 55>;
using Sliderupg66 = ItemMember<CopiesBar, 66>;
using Sliderupg77 = ItemMember<CopiesBar, 77>;
using Sliderupg88 = ItemMember<CopiesBar, 88>;
using Sliderupg111 = ItemMember<CopiesBar, 111>;
using Sliderupg222 = ItemMember<CopiesBar, 222>;
using Sliderupg333 = ItemMember<CopiesBar, 333>;
using Sliderupg444 = ItemMember<CopiesBar, 444>;
using Sliderupg555 = ItemMember<CopiesBar, 555>;
using Sliderupg666 = ItemMember<CopiesBar, 666>;
using Sliderupg777 = ItemMember<CopiesBar, 777>;
using Sliderupg888 = ItemMember<CopiesBar, 888>;
using sliderupg1111 = ItemMember<CopiesBar, 1111>;
using sliderupg2222 = ItemMember<CopiesBar, 2222>;

} // namespace klipso

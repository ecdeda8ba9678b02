#pragma once
// The two bars of an item's entry: the price bar fills as the coins approach the item's price,
// the copies bar shows the copies held against the copies the next purchase needs.
//
// One class per kind, driven by the item's row; `Slidercost` … `slidercost2222` and
// `Sliderupg` … `sliderupg2222` name the members, as the items call them.

#include "items/catalogue.hpp"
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

template <std::int32_t N>
class PriceBarFor final : public PriceBar {
    static_assert(item_index(N).has_value(), "not an item number");

public:
    static constexpr std::int32_t number = N;
    using PriceBar::PriceBar;
};

template <std::int32_t N>
class CopiesBarFor final : public CopiesBar {
    static_assert(item_index(N).has_value(), "not an item number");

public:
    static constexpr std::int32_t number = N;
    using CopiesBar::CopiesBar;
};

using Slidercost = PriceBarFor<1>;
using Slidercost2 = PriceBarFor<2>;
using Slidercost3 = PriceBarFor<3>;
using Slidercost4 = PriceBarFor<4>;
using Slidercost5 = PriceBarFor<5>;
using Slidercost6 = PriceBarFor<6>;
using Slidercost7 = PriceBarFor<7>;
using Slidercost8 = PriceBarFor<8>;
using Slidercost11 = PriceBarFor<11>;
using Slidercost22 = PriceBarFor<22>;
using Slidercost33 = PriceBarFor<33>;
using Slidercost44 = PriceBarFor<44>;
using Slidercost55 = PriceBarFor<55>;
using Slidercost66 = PriceBarFor<66>;
using Slidercost77 = PriceBarFor<77>;
using Slidercost88 = PriceBarFor<88>;
using Slidercost111 = PriceBarFor<111>;
using slidercost222 = PriceBarFor<222>;
using slidercost333 = PriceBarFor<333>;
using slidercost444 = PriceBarFor<444>;
using slidercost555 = PriceBarFor<555>;
using slidercost666 = PriceBarFor<666>;
using slidercost777 = PriceBarFor<777>;
using slidercost888 = PriceBarFor<888>;
using slidercost1111 = PriceBarFor<1111>;
using slidercost2222 = PriceBarFor<2222>;

using Sliderupg = CopiesBarFor<1>;
using Sliderupg2 = CopiesBarFor<2>;
using Sliderupg3 = CopiesBarFor<3>;
using Sliderupg4 = CopiesBarFor<4>;
using Sliderupg5 = CopiesBarFor<5>;
using Sliderupg6 = CopiesBarFor<6>;
using Sliderupg7 = CopiesBarFor<7>;
using Sliderupg8 = CopiesBarFor<8>;
using Sliderupg11 = CopiesBarFor<11>;
using Sliderupg22 = CopiesBarFor<22>;
using Sliderupg33 = CopiesBarFor<33>;
using Sliderupg44 = CopiesBarFor<44>;
using Sliderupg55 = CopiesBarFor<55>;
using Sliderupg66 = CopiesBarFor<66>;
using Sliderupg77 = CopiesBarFor<77>;
using Sliderupg88 = CopiesBarFor<88>;
using Sliderupg111 = CopiesBarFor<111>;
using Sliderupg222 = CopiesBarFor<222>;
using Sliderupg333 = CopiesBarFor<333>;
using Sliderupg444 = CopiesBarFor<444>;
using Sliderupg555 = CopiesBarFor<555>;
using Sliderupg666 = CopiesBarFor<666>;
using Sliderupg777 = CopiesBarFor<777>;
using Sliderupg888 = CopiesBarFor<888>;
using sliderupg1111 = CopiesBarFor<1111>;
using sliderupg2222 = CopiesBarFor<2222>;

} // namespace klipso

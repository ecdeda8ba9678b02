#include "shop/buy_look.hpp"

#include "core/click.hpp"
#include "shop/shop_entry.hpp"

#include <cmath>

namespace klipso {

void BuyLook::create() {
    if (glyph) payable_ = glyph->tint;
}

void BuyLook::frame() {
    if (!entry || !entry->click || !glyph) return;
    const Click& click = *entry->click;
    // The purchase's own test: NaN coins and an infinite price never pay.
    const bool payable = click.gold >= entry->cost && std::isfinite(entry->cost) &&
                         !(required_level > static_cast<float>(click.lvl));
    glyph->tint = payable ? payable_ : unpayable;
}

} // namespace klipso

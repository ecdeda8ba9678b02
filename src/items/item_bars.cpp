/*
 * Feeds each bar's slider on every frame, one from coins and price in memory, the other from the
 * saved counts.
 */
#include "items/item_bars.hpp"

#include "core/click.hpp"
#include "items/item_panel.hpp"
#include "platform/prefs/prefs.hpp"

namespace klipso {

void PriceBar::frame() {
    const float price = itemek->slot(row_.number).cost;
    // A percentage: 50 coins towards a price of 200 give 25.
    suwakcost->set_value(click->gold / price * 100.0f);
}

void CopiesBar::frame() {
    ilosc = static_cast<float>(prefs().get_int(row_.keys.baseilosc, 0));
    maxilosc = static_cast<float>(prefs().get_int(row_.keys.maxilosc, 0));
    suwakupg->set_value(ilosc);
    suwakupg->set_max(maxilosc);
}

} // namespace klipso

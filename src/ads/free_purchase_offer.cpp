#include "ads/free_purchase_offer.hpp"

#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"
#include "shop/item_manager.hpp"
#include "shop/upgrade_manager.hpp"

namespace klipso {

void FreePurchaseOffer::frame() {
    gold = prefs().get_float(keys::gold, 0.0f);
}

void FreePurchaseOffer::klik_nomoney() {
    save_tag(tag_);
    // Strictly less: coins that just cover the price buy it with the entry's own handler.
    if (entry() && gold < entry()->cost) show_video();
}

void FreePurchaseOffer::ShowAd() {
    if (video_ready())
        show_video();
    else
        log_not_ready();
}

void FreePurchaseOffer::pay_if_mine() {
    if (tag_is(tag_)) grant();
}

ShopEntry* buyrew::entry() const {
    return um;
}
void buyrew::grant() {
    if (um) um->PurchasedAd();
}

ShopEntry* buyrew2::entry() const {
    return im;
}
void buyrew2::grant() {
    if (im) im->PurchasedAd2();
}

} // namespace klipso

#include "ads/double_coins_offer.hpp"

#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace klipso {

std::string countdown_text(float seconds) {
    const float shown = std::isfinite(seconds) ? std::ceil(std::max(seconds, 0.0f)) : 0.0f;
    const int whole = static_cast<int>(std::min(shown, 5999.0f));
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

void rewardads2::ShowAd() {
    save_tag(OfferTag::DoubleCoins);
    if (video_ready())
        show_video();
    else
        log_not_ready();
}

void rewardads2::HandleRewardBasedVideoRewarded(const AdReward& reward) {
    log_reward(reward);
    if (!tag_is(OfferTag::DoubleCoins)) return;
    // 1. The mode goes on; a second reward while it runs does not restart the minute.
    prefs().set_int(keys::mnoznik, 1);
    // 2. Its look.
    if (ikona) ikona->sprite = yes;
    if (guzik && guzik->image) guzik->image->tint = yescolor;
}

void rewardads2::frame() {
    count_down();
    end_when_over();
    show_seconds();
}

// 1. While the mode is on, the button is locked and the minute runs down.
void rewardads2::count_down() {
    if (prefs().get_int(keys::mnoznik, 0) != 1) return;
    if (guzik && guzik->button) guzik->button->interactable = false;
    sec -= delta_time();
}

// 2. Once the time is up (whatever the mode says), everything goes back to off.
void rewardads2::end_when_over() {
    const bool over = sec <= 0.0f || !std::isfinite(sec);
    if (!over) return;
    if (guzik && guzik->button) guzik->button->interactable = true;
    prefs().set_int(keys::mnoznik, 0);
    sec = kModeSeconds;
    if (ikona) ikona->sprite = no;
    if (guzik && guzik->image) guzik->image->tint = nocolor;
}

void rewardads2::show_seconds() {
    seconds_shown_.show(czas, sec, [this] { return countdown_text(sec); });
}

} // namespace klipso

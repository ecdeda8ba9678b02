/*
 * Pays coins and experience for a watched video. ShowAd tags the video as this offer's before it
 * starts; the reward handler pays from the level table only if that tag still stands, then opens
 * the popup.
 */
#include "ads/coins_and_xp_offer.hpp"

#include "core/click.hpp"

#include <array>

namespace klipso {

namespace {
// Coins and XP for levels 1 to 18; 18 stands for every higher level too.
constexpr std::array<LevelReward, 18> kRewards = {{
    {100, 30},
    {200, 50},
    {300, 70},
    {1'000, 100},
    {1'500, 120},
    {2'500, 150},
    {5'000, 170},
    {7'500, 200},
    {15'000, 300},
    {20'000, 400},
    {50'000, 500},
    {55'000, 550},
    {75'000, 750},
    {100'000, 1'000},
    {150'000, 1'500},
    {200'000, 2'000},
    {350'000, 2'500},
    {400'000, 5'000},
}};
} // namespace

LevelReward level_reward(std::int32_t level) {
    if (level < 1) return {};
    // Level 5 reads row 4, {1'500, 120}; level 40 is cut to 18 and reads the last row. The test
    // above must come before the cast, as a negative level would turn into a huge number and pay
    // the top row.
    const auto row = std::min<std::size_t>(static_cast<std::size_t>(level), kRewards.size());
    return kRewards[row - 1];
}

void rewardads::ShowAd() {
    if (!video_ready()) {
        log_not_ready();
        return;
    }
    // Saved only when a video can start, so a press without one leaves another offer's tag alone.
    save_tag(OfferTag::CoinsAndXp);
    show_video();
}

void rewardads::HandleRewardBasedVideoRewarded(const AdReward& reward) {
    log_reward(reward);
    if (!tag_is(OfferTag::CoinsAndXp)) return;
    // 1. Coins before experience, by the level.
    const LevelReward pay = level_reward(click->lvl);
    click->gold += pay.coins;
    click->exp += pay.xp;
    // 2. The info popup.
    show_popup();
}

void rewardads::show_popup() {
    if (!textowo) return;
    textowo->set_active(true);
    textowo->ensure_animator().play(popup_state);
    if (textowo->image) textowo->image->tint = niepostac;
    if (text) text->text = popup_text;
}

} // namespace klipso

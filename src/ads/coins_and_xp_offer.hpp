#pragma once
// `rewardads`: a watched video pays coins and experience by the player's level, and the info
// popup says so.

#include "ads/rewarded_offer.hpp"

#include <cstdint>

namespace klipso {

class Click;

struct LevelReward {
    float coins = 0.0f;
    float xp = 0.0f;
};
// What a video pays at `level`: nothing below level 1, the top row from level 18 on.
LevelReward level_reward(std::int32_t level);

class rewardads final : public RewardedOffer {
public:
    Click* click = nullptr;
    Colour niepostac;               // tint of the info popup's image
    SceneObject* textowo = nullptr; // the info popup
    TextElement* text = nullptr;    // its message

    static constexpr const char* popup_state = "textinfopost1";
    static constexpr const char* popup_text = "Otrzymales monety oraz exp";

    // The "Yes" button of the coins-and-XP offer.
    void ShowAd();
    void HandleRewardBasedVideoRewarded(const AdReward& reward);

private:
    void on_reward(const AdReward& reward) override { HandleRewardBasedVideoRewarded(reward); }
    void show_popup();
};

} // namespace klipso

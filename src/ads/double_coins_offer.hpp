#pragma once
// `rewardads2`: a watched video turns on a minute of double coins. The offer's button shows the
// mode: its icon and tint, locked while the mode runs, and the seconds left.

#include "ads/rewarded_offer.hpp"
#include "platform/ui/shown_text.hpp"

#include <string>

namespace klipso {

class rewardads2 final : public RewardedOffer {
public:
    SceneObject* guzik = nullptr; // the double-coins button: a button and an image
    Image* ikona = nullptr;       // the mode icon
    Sprite yes;                   // the icon while the mode is on
    Sprite no;                    // and while it is off
    Colour yescolor;              // the button's tint while the mode is on
    Colour nocolor;               // and while it is off
    TextElement* czas = nullptr;  // the button's count of the mode's seconds

    static constexpr float kModeSeconds = 60.0f;

    void frame() override;

    // The "Yes" button of the double-coins offer.
    void ShowAd();
    void HandleRewardBasedVideoRewarded(const AdReward& reward);

    float seconds_left() const { return sec; }

private:
    void on_reward(const AdReward& reward) override { HandleRewardBasedVideoRewarded(reward); }
    void count_down();
    void end_when_over();
    void show_seconds();

    float sec = kModeSeconds;
    ShownText<float> seconds_shown_;
};

// The seconds of a countdown as the button shows them, "0:42": whole seconds rounded up, never
// below 0:00 (a very long frame takes the count past the end).
std::string countdown_text(float seconds);

} // namespace klipso

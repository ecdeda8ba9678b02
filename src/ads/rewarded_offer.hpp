#pragma once
// What the four rewarded-video offers share: the app's one rewarded-video object, the seven
// handlers subscribed to it when the offer is created, and a new request after every close and
// every failed load. Every event of every video reaches every offer; the offer tag (saved "ad")
// says which offer a video was started for, and only that offer pays.
//
// A failed load is asked again after a growing wait (1 s, doubling up to 60 s, back to 1 s once a
// video has loaded), not at once: against a network that always fails, asking at once would load
// and log without a pause. The failure line is written once a minute at most.

#include "platform/scene/scene.hpp"
#include "platform/services/ads.hpp"
#include "platform/services/log.hpp"

#include <memory>
#include <string>
#include <vector>

namespace klipso {

// Which offer started the last video: the values of the saved "ad".
enum class OfferTag : std::int32_t { Upgrade = 1, CoinsAndXp = 2, DoubleCoins = 3, Generator = 4 };

class RewardedOffer : public Component {
public:
    std::string adUnitId; // the ad unit this offer loads its videos from (a setting)
    // Shared by the offers of a game, so that their identical failure lines pass once a minute.
    std::shared_ptr<RepeatLimiter> failure_lines = std::make_shared<RepeatLimiter>();

    static constexpr float kFirstRetry = 1.0f; // seconds
    static constexpr float kLongestRetry = 60.0f;

    void create() override;

    void RequestRewardBasedVideo();
    static AdRequest CreateAdRequest() { return {}; }

    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

    float next_retry() const { return retry_delay_; }

protected:
    // The offer's own reward handler.
    virtual void on_reward(const AdReward& reward) = 0;
    // The video object, or nullptr in a game without an ad service.
    RewardedVideoAd* video() const { return rewardBasedVideo; }
    void save_tag(OfferTag tag);
    bool tag_is(OfferTag tag);
    bool video_ready() const { return rewardBasedVideo && rewardBasedVideo->is_loaded(); }
    // Asks for the video to be shown, ready or not (nothing plays when none is loaded).
    void show_video();
    void log_not_ready();
    void log_reward(const AdReward& reward);

private:
    Routine retry_later(float seconds);

    RewardedVideoAd* rewardBasedVideo = nullptr;
    std::vector<AdEvent<>::Subscription> subscriptions_;
    AdEvent<std::string>::Subscription failure_subscription_;
    AdEvent<AdReward>::Subscription reward_subscription_;
    float retry_delay_ = kFirstRetry;
    bool retry_waiting_ = false;
};

} // namespace klipso

/*
 * Keeps a rewarded video on request for an offer and passes its events on. create() subscribes to
 * the shared video object and makes the first request; a close asks for the next one, and a failed
 * load asks again after a wait. A derived offer saves its tag, shows the video, and tests the tag
 * in on_reward before paying. Without an ad service rewardBasedVideo stays null, and requesting or
 * showing does nothing.
 */
#include "ads/rewarded_offer.hpp"

#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/prefs/prefs.hpp"

#include <algorithm>

namespace klipso {

void RewardedOffer::create() {
    AdService* ads = runtime().ads;
    if (!ads) return;
    rewardBasedVideo = &ads->rewarded_video();
    RewardedVideoAd& v = *rewardBasedVideo;
    // Subscribing comes before the first request, so a load that reports back at once is still
    // heard.
    subscriptions_.push_back(v.loaded.subscribe([this] { HandleRewardBasedVideoLoaded(); }));
    failure_subscription_ = v.failed_to_load.subscribe(
        [this](const std::string& message) { HandleRewardBasedVideoFailedToLoad(message); });
    subscriptions_.push_back(v.opening.subscribe([this] { HandleRewardBasedVideoOpened(); }));
    subscriptions_.push_back(v.started.subscribe([this] { HandleRewardBasedVideoStarted(); }));
    reward_subscription_ = v.rewarded.subscribe([this](const AdReward& r) { on_reward(r); });
    subscriptions_.push_back(v.closed.subscribe([this] { HandleRewardBasedVideoClosed(); }));
    subscriptions_.push_back(
        v.left_application.subscribe([this] { HandleRewardBasedVideoLeftApplication(); }));
    RequestRewardBasedVideo();
}

void RewardedOffer::RequestRewardBasedVideo() {
    if (rewardBasedVideo) rewardBasedVideo->load(CreateAdRequest(), adUnitId);
}

void RewardedOffer::HandleRewardBasedVideoLoaded() {
    retry_delay_ = kFirstRetry;
    log().info("HandleRewardBasedVideoLoaded event received");
}

void RewardedOffer::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    // One wait at a time: failures that come in meanwhile start no further routine and leave the
    // delay as it is. In a row the waits are 1, 2, 4, 8, 16, 32 and then 60 s, as 64 is cut to the
    // limit.
    if (!retry_waiting_) {
        retry_waiting_ = true;
        start_routine(retry_later(retry_delay_));
        retry_delay_ = std::min(retry_delay_ * 2.0f, kLongestRetry);
    }
    const std::string line =
        "HandleRewardBasedVideoFailedToLoad event received with message: " + message;
    if (auto pass = failure_lines->pass(line, runtime().clock.time)) log().info(*pass);
}

Routine RewardedOffer::retry_later(float seconds) {
    co_await WaitSeconds{seconds};
    // Cleared before the request, so that a load failing at once can start the next wait.
    retry_waiting_ = false;
    RequestRewardBasedVideo();
}

void RewardedOffer::HandleRewardBasedVideoOpened() {
    log().info("HandleRewardBasedVideoOpened event received");
}

void RewardedOffer::HandleRewardBasedVideoStarted() {
    log().info("HandleRewardBasedVideoStarted event received");
}

void RewardedOffer::HandleRewardBasedVideoClosed() {
    RequestRewardBasedVideo();
    log().info("HandleRewardBasedVideoClosed event received");
}

void RewardedOffer::HandleRewardBasedVideoLeftApplication() {
    log().info("HandleRewardBasedVideoLeftApplication event received");
}

void RewardedOffer::save_tag(OfferTag tag) {
    prefs().set_int(keys::ad, static_cast<std::int32_t>(tag));
}

bool RewardedOffer::tag_is(OfferTag tag) {
    // With nothing saved this reads 0, which matches no OfferTag, so no offer pays.
    return prefs().get_int(keys::ad, 0) == static_cast<std::int32_t>(tag);
}

void RewardedOffer::show_video() {
    if (rewardBasedVideo) rewardBasedVideo->show();
}

void RewardedOffer::log_not_ready() {
    log().info("Reward based video ad is not ready yet");
}

void RewardedOffer::log_reward(const AdReward& reward) {
    log().info("HandleRewardBasedVideoRewarded event received for " +
               number_text(static_cast<float>(reward.amount)) + " " + reward.type);
}

} // namespace klipso

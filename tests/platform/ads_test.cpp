// The ad objects of the engine layer over a network that does as the test says: answers arrive
// on the game's thread only when the queue is drained, each answer is heard once, answers for
// objects that went are dropped, and a busy object ignores another load.

#include "backends/headless/scripted_ads.hpp"
#include "platform/services/ads.hpp"
#include "platform/services/main_queue.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace klipso {
namespace {

struct Ads {
    ScriptedAds network;
    MainThreadQueue queue;
    AdService service{network, queue};
    std::vector<std::string> heard;
    std::vector<AdEvent<>::Subscription> subs;
    AdEvent<std::string>::Subscription failed;
    AdEvent<AdReward>::Subscription rewarded;

    Ads() { network.watch_to_end = false; }
    void listen(AdObject& ad) {
        subs.push_back(ad.loaded.subscribe([this] { heard.push_back("loaded"); }));
        failed = ad.failed_to_load.subscribe(
            [this](const std::string& m) { heard.push_back("failed: " + m); });
        subs.push_back(ad.opening.subscribe([this] { heard.push_back("opening"); }));
        subs.push_back(ad.started.subscribe([this] { heard.push_back("started"); }));
        rewarded = ad.rewarded.subscribe([this](const AdReward& r) {
            heard.push_back("rewarded " + r.type + " " + std::to_string(int(r.amount)));
        });
        subs.push_back(ad.closed.subscribe([this] { heard.push_back("closed"); }));
        subs.push_back(ad.left_application.subscribe([this] { heard.push_back("left"); }));
    }
    std::vector<std::string> take() {
        queue.drain();
        return std::exchange(heard, {});
    }
};

using Heard = std::vector<std::string>;

TEST(AdObjects, AnswersReachTheGameOnlyWhenTheQueueIsDrained) {
    Ads a;
    RewardedVideoAd& video = a.service.rewarded_video();
    a.listen(video);
    video.load({}, "unit-1");
    EXPECT_TRUE(a.heard.empty());
    EXPECT_FALSE(video.is_loaded());
    EXPECT_EQ(a.take(), Heard{"loaded"});
    EXPECT_TRUE(video.is_loaded());
    ASSERT_EQ(a.network.loads.size(), 1u);
    EXPECT_EQ(a.network.loads[0].unit_id, "unit-1");
    EXPECT_EQ(a.network.loads[0].format, AdFormat::RewardedVideo);
}

TEST(AdObjects, EveryAnswerIsHeardOnceAndALaterVideoPaysAgain) {
    Ads a;
    RewardedVideoAd& video = a.service.rewarded_video();
    a.listen(video);
    video.load({}, "u");
    const AdJob load = a.network.loads.back();
    ScriptedAds::send(load, AdSignal::Loaded); // twice, then a failure for the same load
    ScriptedAds::send(load, AdSignal::FailedToLoad, "late");
    EXPECT_EQ(a.take(), Heard{"loaded"});
    video.show();
    const AdJob shown = a.network.shows.back();
    a.network.pay(shown);
    a.network.pay(shown);
    ScriptedAds::send(shown, AdSignal::Closed);
    ScriptedAds::send(shown, AdSignal::Closed);
    ScriptedAds::send(shown, AdSignal::Loaded); // not an answer a showing can give
    EXPECT_EQ(a.take(), (Heard{"opening", "started", "rewarded Reward 1", "closed"}));
    EXPECT_EQ(video.dropped(), 5);

    // The next video is another showing: its reward is heard, even one that comes after close.
    video.load({}, "u");
    a.take();
    video.show();
    ScriptedAds::send(a.network.shows.back(), AdSignal::Closed);
    a.network.pay(a.network.shows.back());
    a.network.pay(shown); // the first video's, once more
    EXPECT_EQ(a.take(), (Heard{"opening", "started", "closed", "rewarded Reward 1"}));
}

TEST(AdObjects, ABusyObjectIgnoresLoadsAndNothingShowsWhenNothingIsReady) {
    Ads a;
    RewardedVideoAd& video = a.service.rewarded_video();
    a.network.loads_answer = ScriptedAds::Loads::Hold;
    video.show(); // nothing loaded: no showing at all
    EXPECT_TRUE(a.network.shows.empty());
    video.load({}, "first");
    video.load({}, "second"); // under way already
    EXPECT_EQ(a.network.loads.size(), 1u);
    ScriptedAds::send(a.network.loads[0], AdSignal::Loaded);
    a.take();
    video.load({}, "third"); // one is ready
    video.show();
    video.load({}, "fourth"); // one is on screen
    EXPECT_EQ(a.network.loads.size(), 1u);
    EXPECT_TRUE(video.showing());
    ScriptedAds::send(a.network.shows[0], AdSignal::Closed);
    a.take();
    EXPECT_FALSE(video.showing());
    video.load({}, "fifth");
    ASSERT_EQ(a.network.loads.size(), 2u);
    EXPECT_EQ(a.network.loads[1].unit_id, "fifth");
}

TEST(AdObjects, AFailedLoadCarriesItsMessageAndLeavesTheObjectFreeToLoadAgain) {
    Ads a;
    RewardedVideoAd& video = a.service.rewarded_video();
    a.listen(video);
    a.network.loads_answer = ScriptedAds::Loads::Fail;
    a.network.failure_message = "Network error";
    video.load({}, "u");
    EXPECT_EQ(a.take(), Heard{"failed: Network error"});
    video.load({}, "u");
    EXPECT_EQ(a.network.loads.size(), 2u);
}

TEST(AdObjects, AnswersForAnObjectThatWentAreDropped) {
    Ads a;
    auto interstitial = a.service.create_interstitial("menu");
    interstitial->load({});
    AdJob job = a.network.loads.back();
    EXPECT_TRUE(job.owner_alive());
    interstitial.reset();
    EXPECT_FALSE(job.owner_alive());
    ScriptedAds::send(job, AdSignal::Loaded);
    a.queue.drain(); // nothing to deliver it to, and nothing breaks
    EXPECT_TRUE(a.queue.empty());
}

TEST(AdObjects, SubscriptionsLastAsLongAsTheirTokens) {
    Ads a;
    RewardedVideoAd& video = a.service.rewarded_video();
    std::vector<std::string> calls;
    auto first = std::make_unique<AdEvent<>::Subscription>(
        video.loaded.subscribe([&] { calls.push_back("first"); }));
    // The second ends the first while the event is being raised: the first is not called after.
    AdEvent<>::Subscription second = video.loaded.subscribe([&] {
        calls.push_back("second");
        first.reset();
    });
    AdEvent<>::Subscription third = video.loaded.subscribe([&] { calls.push_back("third"); });
    video.loaded.raise();
    video.loaded.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third", "second", "third"}));
    EXPECT_EQ(video.loaded.size(), 2u);
}

TEST(AdObjects, ABannerIsVisibleOnceLoadedAndTellsItsNetworkWhereItGoes) {
    Ads a;
    auto banner = a.service.create_banner("banner-unit", {320, 50}, AdPosition::Bottom);
    banner->load({});
    EXPECT_FALSE(banner->visible());
    a.take();
    EXPECT_TRUE(banner->visible());
    const AdJob& job = a.network.loads.back();
    EXPECT_EQ(job.format, AdFormat::Banner);
    EXPECT_EQ(job.unit_id, "banner-unit");
    EXPECT_EQ(job.size.width, 320);
    EXPECT_EQ(job.size.height, 50);
    EXPECT_EQ(job.position, AdPosition::Bottom);
}

} // namespace
} // namespace klipso

// The house ad network on a recording screen, in game time: loads answered after the latency and
// at the fill rate, a rewarded video's countdown and its events in a network's order, leaving
// early without the reward, the interstitial's short wait, the banner, and a screen that goes.

#include "backends/local/house_ads.hpp"
#include "platform/services/log.hpp"
#include "platform/services/main_queue.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace klipso {
namespace {

// Plays the house ad network against a screen that only records what it is told, with time moved
// by hand. House wires the log, queue, network, service and screen together; each of its frames
// advances the service and then drains the queue, which delivers events to the list of things
// heard. Tests load an ad, run past the latency, show it, press the screen's buttons and compare
// the order of events. A button press is heard of only after a further frame.
class RecordingScreen final : public AdScreen {
public:
    std::vector<std::string> calls;
    std::vector<int> counts;
    bool card_up = false;
    bool close_shown = false;
    bool banner_up = false;

    void show_card(const AdCard& card, AdFormat format) override {
        calls.push_back(std::string("card ") + card.id + " " + format_name(format));
        card_up = true;
    }
    void set_countdown(int seconds) override {
        // Keeps a number only when it differs from the last one, so a countdown set again on each
        // frame still reads as 5, 4, 3 and so on.
        if (counts.empty() || counts.back() != seconds) counts.push_back(seconds);
    }
    void show_close_button(bool shown) override { close_shown = shown; }
    void hide_card() override {
        calls.push_back("hide card");
        card_up = false;
    }
    void show_banner(const AdCard& card, AdSize, AdPosition) override {
        calls.push_back("banner " + card.id);
        banner_up = true;
    }
    void hide_banner() override { banner_up = false; }
};

AdCard card(const char* id) {
    AdCard c;
    c.id = id;
    c.sprite = "ui/gift";
    return c;
}

// Half a second of latency lets a test look just before and just after a load is answered, and two
// cards are the fewest that can show them taking turns.
HouseAdSettings quick_settings() {
    HouseAdSettings s;
    s.load_latency = 0.5;
    s.cards = {card("crates"), card("tubers")};
    return s;
}

// The order of the members matters: the network takes the log, and the service takes the network
// and the queue, so each must be built before its user. The subscriptions capture this, so a House
// must stay where it was made.
struct House {
    Log log;
    MainThreadQueue queue;
    HouseAds network;
    AdService service{network, queue};
    RecordingScreen screen;
    double now = 0.0;
    std::vector<std::string> heard;
    std::vector<AdEvent<>::Subscription> subs;
    AdEvent<AdReward>::Subscription reward_sub;
    AdEvent<std::string>::Subscription failure_sub;

    explicit House(HouseAdSettings s = quick_settings()) : network(std::move(s), log, 7) {
        service.set_screen(&screen);
    }
    // One frame of `dt` seconds: the network keeps time, then the answers are delivered.
    void frame(double dt = 1.0 / 60.0) {
        now += dt;
        service.advance(now);
        queue.drain();
    }
    void run(double seconds) {
        const double until = now + seconds;
        // The small margin absorbs rounding: thirty steps of 1/60 may add up to slightly less than
        // 0.5, which would otherwise cost an extra frame.
        while (now + 1e-9 < until)
            frame();
    }
    // The shared video, listened to, loaded from `unit` and shown; what was heard so far is
    // forgotten.
    RewardedVideoAd& show_video(const std::string& unit = "u") {
        RewardedVideoAd& video = service.rewarded_video();
        listen(video);
        video.load({}, unit);
        // Past the 0.5 seconds of latency, so the video is loaded when it is shown.
        run(0.6);
        heard.clear();
        video.show();
        return video;
    }
    // Events of all the ads listened to go into one list without the ad's name. The failure and
    // reward subscriptions have a single slot each, so listening to a second ad replaces them.
    void listen(AdObject& ad) {
        subs.push_back(ad.loaded.subscribe([this] { heard.push_back("loaded"); }));
        failure_sub = ad.failed_to_load.subscribe(
            [this](const std::string& m) { heard.push_back("failed: " + m); });
        subs.push_back(ad.opening.subscribe([this] { heard.push_back("opening"); }));
        subs.push_back(ad.started.subscribe([this] { heard.push_back("started"); }));
        reward_sub =
            ad.rewarded.subscribe([this](const AdReward&) { heard.push_back("rewarded"); });
        subs.push_back(ad.closed.subscribe([this] { heard.push_back("closed"); }));
    }
};

using Heard = std::vector<std::string>;

TEST(HouseAds, ALoadIsAnsweredAfterItsLatency) {
    House h;
    RewardedVideoAd& video = h.service.rewarded_video();
    h.listen(video);
    video.load({}, "u");
    h.run(0.45);
    EXPECT_TRUE(h.heard.empty());
    h.run(0.1);
    EXPECT_EQ(h.heard, Heard{"loaded"});
    EXPECT_TRUE(video.is_loaded());
}

TEST(HouseAds, TheFillRateDecidesHowManyLoadsFindAnAd) {
    for (const double rate : {0.0, 0.5, 1.0}) {
        HouseAdSettings s = quick_settings();
        s.fill_rate = rate;
        // Without latency a load is answered within the next frame, so each round needs just one
        // frame to learn its result.
        s.load_latency = 0.0;
        House h(s);
        RewardedVideoAd& video = h.service.rewarded_video();
        h.listen(video);
        int filled = 0, failed = 0;
        for (int i = 0; i < 200; ++i) {
            video.load({}, "u");
            h.frame();
            if (video.is_loaded()) {
                ++filled;
                video.show();
                // A video that was found has to run its five seconds and be closed, or its card
                // would still hold the screen in the next round.
                h.run(5.1);
                h.screen.close();
                h.frame();
            } else {
                ++failed;
            }
        }
        if (rate == 0.0) {
            EXPECT_EQ(filled, 0);
            EXPECT_EQ(h.heard.front(), "failed: No fill");
        } else if (rate == 1.0) {
            EXPECT_EQ(failed, 0);
        } else {
            // About 100 of 200 loads are expected at a rate of 0.5, with a spread of about 7, so
            // 60 leaves wide room for chance while still catching a rate that is ignored.
            EXPECT_GT(filled, 60);
            EXPECT_GT(failed, 60);
        }
    }
}

TEST(HouseAds, ARewardedVideoCountsDownThenPaysAndOffersItsCloseButton) {
    House h;
    RewardedVideoAd& video = h.show_video("klipso-house/rewarded/coins-and-xp");
    EXPECT_TRUE(h.screen.card_up);
    EXPECT_FALSE(h.screen.close_shown);
    h.frame();
    EXPECT_EQ(h.heard, (Heard{"opening", "started"}));
    h.screen.close(); // no close button yet: nothing happens
    // About four of the five seconds have gone here, so neither the reward nor the close button is
    // due; the next second brings both.
    h.run(4.0);
    EXPECT_EQ(h.heard, (Heard{"opening", "started"}));
    h.run(1.0);
    EXPECT_EQ(h.heard, (Heard{"opening", "started", "rewarded"}));
    EXPECT_TRUE(h.screen.close_shown);
    EXPECT_TRUE(h.screen.card_up); // the card waits for its close button
    // The closing -1 is what the screen is sent once the countdown is over.
    EXPECT_EQ(h.screen.counts, (std::vector<int>{5, 4, 3, 2, 1, -1}));
    h.screen.close();
    h.frame();
    EXPECT_EQ(h.heard, (Heard{"opening", "started", "rewarded", "closed"}));
    EXPECT_FALSE(h.screen.card_up);
    EXPECT_FALSE(video.showing());
    EXPECT_TRUE(h.log.contains(
        "House ads: serving rewarded video unit klipso-house/rewarded/coins-and-xp (card crates)"));
}

TEST(HouseAds, LeavingAVideoEarlyClosesItWithoutTheReward) {
    House h;
    h.show_video();
    h.run(2.0);
    h.screen.skip();
    // Runs well past the video's full length, so a reward that was merely late would still be
    // heard.
    h.run(10.0);
    EXPECT_EQ(h.heard, (Heard{"opening", "started", "closed"}));
    EXPECT_FALSE(h.screen.card_up);
}

TEST(HouseAds, AnInterstitialCanBeClosedAfterItsShortWait) {
    House h;
    auto interstitial = h.service.create_interstitial("menu");
    h.listen(*interstitial);
    interstitial->load({});
    h.run(0.6);
    interstitial->show();
    // The wait is bracketed: at 1.9 seconds there is no close button, at 2.1 there is.
    h.run(1.9);
    EXPECT_FALSE(h.screen.close_shown);
    h.screen.skip(); // an interstitial is not left early
    h.run(0.2);
    EXPECT_TRUE(h.screen.close_shown);
    h.screen.close();
    h.frame();
    // The list was not cleared after loading, so it starts with loaded; an interstitial has no
    // started or rewarded event.
    EXPECT_EQ(h.heard, (Heard{"loaded", "opening", "closed"}));
    EXPECT_EQ(h.screen.calls, (Heard{"card crates interstitial", "hide card"}));
}

TEST(HouseAds, CardsTakeTurnsAndASecondAdWaitsForNoScreen) {
    House h;
    auto first = h.service.create_interstitial("a");
    auto second = h.service.create_interstitial("b");
    h.listen(*second);
    first->load({});
    second->load({});
    h.run(0.6);
    first->show();
    second->show(); // a card is up already: this showing ends at once
    h.frame();
    // The second ad closes without ever opening, so whoever waits for its end is still told.
    EXPECT_EQ(h.heard, (Heard{"loaded", "closed"}));
    EXPECT_TRUE(h.screen.card_up);
    h.run(2.0);
    h.screen.close();
    auto third = h.service.create_interstitial("c");
    third->load({});
    h.run(0.6);
    third->show();
    // The turn is taken by a card that is really shown: first had crates and the blocked second
    // used none, so third gets tubers. Had second used a turn, crates would be back.
    EXPECT_EQ(h.screen.calls.back(), "card tubers interstitial");
}

TEST(HouseAds, TheBannerShowsOnceLoadedAndGoesWithItsView) {
    House h;
    auto banner = h.service.create_banner("banner", {320, 50}, AdPosition::Bottom);
    banner->load({});
    // A banner needs no call to show it: it is still absent at 0.45 seconds and up by 0.55, once
    // its load is answered.
    h.run(0.45);
    EXPECT_FALSE(h.screen.banner_up);
    h.run(0.1);
    EXPECT_TRUE(h.screen.banner_up);
    EXPECT_TRUE(banner->visible());
    // A new screen (the scene came back) gets the banner that is up.
    RecordingScreen again;
    h.service.set_screen(&again);
    EXPECT_TRUE(again.banner_up);
    // Letting go of the handle is what takes the banner down, on whichever screen it is by then.
    banner.reset();
    h.frame();
    EXPECT_FALSE(again.banner_up);
}

TEST(HouseAds, ACardWhoseScreenWentClosesAndOneWithoutAScreenNeverOpens) {
    House h;
    RewardedVideoAd& video = h.service.rewarded_video();
    h.listen(video);
    video.load({}, "u");
    h.run(0.6);
    video.show();
    h.frame();
    h.service.remove_screen(&h.screen); // its scene was replaced
    h.frame();
    // Losing the screen ends the video as closed and without a reward, so the ad does not stay in
    // its showing state.
    EXPECT_EQ(h.heard, (Heard{"loaded", "opening", "started", "closed"}));
    EXPECT_FALSE(video.showing());

    h.heard.clear();
    video.load({}, "u");
    h.run(0.6);
    video.show(); // nowhere to show it
    // Longer than a whole video, to show that no countdown runs and no reward comes when there was
    // no screen.
    h.run(6.0);
    EXPECT_EQ(h.heard, (Heard{"loaded", "closed"}));
}

} // namespace
} // namespace klipso

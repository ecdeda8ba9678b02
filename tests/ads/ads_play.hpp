#pragma once
// The real game with a scripted ad network, as the ads' tests play it: a player past the first
// run, the offers found by their type, videos ended by the test's hand.

#include "ads/banner_ad.hpp"
#include "ads/coins_and_xp_offer.hpp"
#include "ads/double_coins_offer.hpp"
#include "ads/free_purchase_offer.hpp"
#include "backends/headless/scripted_ads.hpp"
#include "core/click.hpp"
#include "core/keys.hpp"
#include "support/test_game.hpp"

#include <memory>

namespace klipso::test {

inline TestGameOptions with_scripted_ads(ScriptedAds*& network, TestGameOptions o = {}) {
    o.first_run_done = true;
    o.ad_network = [&network](const ContentDir&, Log&) {
        auto n = std::make_unique<ScriptedAds>();
        n->watch_to_end = false;
        network = n.get();
        return n;
    };
    return o;
}

class AdPlay {
public:
    // The first frame brings the answers to the loads of the scene's start.
    explicit AdPlay(TestGameOptions o = {}) : play(with_scripted_ads(network_, o)) {
        play.frames(1);
    }

    ScriptedAds& network() { return *network_; }
    Click& click() { return play.component<Click>(); }
    rewardads& coins_offer() { return play.component<rewardads>(); }
    rewardads2& double_offer() { return play.component<rewardads2>(); }
    int tag() { return play.prefs().get_int(keys::ad, 0); }
    // The video on screen now, as the network was asked to show it.
    const AdJob& shown() { return network_->shows.back(); }
    // The shown video pays and closes; the answers arrive with the next frame.
    void watch_to_end() {
        network_->pay(shown());
        ScriptedAds::send(shown(), AdSignal::Closed);
        play.frames(1);
    }

    ScriptedAds* network_ = nullptr;
    TestGame play;
};

} // namespace klipso::test

#pragma once
// The game's own ad network: instead of outside ads it shows promo cards for the game's own
// features (crates, Tubers, the double-XP challenge, the leaderboards) on the scene's ad screen.
// Implements: load (after a settable latency, filled at a settable rate), show of rewarded videos
// (a card with a countdown, then a close button: opening, started, rewarded, closed), of
// interstitials (closable after a short wait: opening, closed) and banners (shown once loaded).
// It keeps game time, so a headless run counts down exactly as a window does; answers go through
// each job's reply, which hands them to the game's thread.

#include "platform/services/ads.hpp"
#include "platform/services/random.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace klipso {

class ContentDir;
class Log;

struct HouseAdSettings {
    double load_latency = 0.5; // seconds of game time until a load is answered
    double fill_rate = 1.0;    // share of loads that find an ad, 0 to 1
    double countdown = 5.0;    // seconds a rewarded video runs before it can be closed
    double interstitial_close_after = 2.0;
    AdReward reward{"Reward", 1.0};
    std::vector<AdCard> cards;
};

// The "ads" section of the settings (without its unit identifiers, which are the game's) and the
// cards of content/house_ads.json.
HouseAdSettings read_house_ad_settings(const ContentDir& content);

class HouseAds final : public AdNetwork {
public:
    HouseAds(HouseAdSettings settings, Log& log, std::uint64_t seed);

    std::string name() const override { return "Klipso House Ads"; }
    void load(AdJob job) override;
    void show(AdJob job) override;
    void advance(double now) override;
    void set_screen(AdScreen* screen) override;

    const HouseAdSettings& settings() const { return settings_; }
    bool card_on_screen() const { return on_screen_.has_value(); }

private:
    struct PendingLoad {
        AdJob job;
        double ready_at;
    };
    struct OnScreen {
        AdJob job;
        const AdCard* card;
        double shown_at;
        double lasts;
        bool finished = false;
    };
    struct Banner {
        AdJob job;
        const AdCard* card;
    };

    void answer_load(PendingLoad& pending);
    bool fills();
    const AdCard* next_card();
    void count_down();
    void close_card(bool early);
    void put_banner_up();

    HouseAdSettings settings_;
    Log& log_;
    SeededRandom random_;
    AdScreen* screen_ = nullptr;
    double now_ = 0.0;
    std::size_t next_card_ = 0;
    std::vector<PendingLoad> pending_;
    std::optional<OnScreen> on_screen_;
    std::optional<Banner> banner_;
};

} // namespace klipso

#pragma once
// Puts the ads into the main scene: the four rewarded offers (coins and XP and double coins on
// their dialogs, a free purchase on every shop entry's buy button), the banner, the interstitial
// after every fifth menu press, the ad screen a network draws on, and the buttons that open the
// two offer dialogs.

#include "platform/scene/module.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/log.hpp"

#include <memory>
#include <string>

namespace klipso {

class ContentDir;

// The five ad unit identifiers, settings of the build.
struct AdUnits {
    std::string rewarded_coins_and_xp;
    std::string rewarded_double_coins;
    std::string rewarded_free_purchase; // shared by the upgrades and the generators
    std::string interstitial_menu;
    std::string banner_main;
};
AdUnits read_ad_units(const ContentDir& content);

struct OfferLooks {
    Colour popup_tint;
    Sprite yes;
    Sprite no;
    Colour yescolor;
    Colour nocolor;
};

class AdsModule final : public GameModule {
public:
    // Reads the unit identifiers and content/offers.json; throws ContentError.
    explicit AdsModule(const ContentDir& content);
    void install_main(Scene& scene) override;

    const AdUnits& units() const { return units_; }

private:
    AdUnits units_;
    OfferLooks looks_;
    // One for the game, not per scene: the offers' failure lines stay bounded across reloads.
    std::shared_ptr<RepeatLimiter> failure_lines_ = std::make_shared<RepeatLimiter>();
};

} // namespace klipso

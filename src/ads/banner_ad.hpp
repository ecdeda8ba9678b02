#pragma once
// `BannerAd`: one banner at the bottom of the screen for as long as the scene runs, and
// `adsmenu`: a full-screen interstitial after every fifth press of a menu button.

#include "platform/scene/scene.hpp"
#include "platform/services/ads.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace klipso {

class BannerAd final : public Component {
public:
    std::string adUnitId;
    static constexpr AdSize kSize{320, 50}; // the usual banner

    void create() override { RequestBanner(); }
    void RequestBanner();
    // The banner view, once requested (nullptr in a game without an ad service).
    const BannerView* banner() const { return bannerView.get(); }

private:
    std::shared_ptr<BannerView> bannerView;
};

class adsmenu final : public Component {
public:
    std::string adUnitId;
    std::int32_t ilosc = 0; // menu presses since the last interstitial

    void create() override;
    void RequestInterstitial();
    // The menu buttons' second handler.
    void click();
    void ShowAd();
    const InterstitialAd* interstitial_ad() const { return interstitial.get(); }

private:
    std::shared_ptr<InterstitialAd> interstitial;
};

} // namespace klipso

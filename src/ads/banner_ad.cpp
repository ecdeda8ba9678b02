#include "ads/banner_ad.hpp"

namespace klipso {

void BannerAd::RequestBanner() {
    AdService* ads = runtime().ads;
    if (!ads) return;
    bannerView = ads->create_banner(adUnitId, kSize, AdPosition::Bottom);
    bannerView->load(AdRequest{});
}

void adsmenu::create() {
    ilosc = 0;
    RequestInterstitial();
}

void adsmenu::RequestInterstitial() {
    AdService* ads = runtime().ads;
    if (!ads) return;
    // The one on screen may still be up: its network keeps it until it is closed.
    interstitial = ads->create_interstitial(adUnitId);
    interstitial->load(AdRequest{});
}

// The 5th, 10th, 15th... press shows one.
void adsmenu::click() {
    if (ilosc > 3) {
        ilosc = 0;
        ShowAd();
    } else {
        ++ilosc;
    }
}

void adsmenu::ShowAd() {
    if (interstitial && interstitial->is_loaded()) interstitial->show();
    RequestInterstitial();
}

} // namespace klipso

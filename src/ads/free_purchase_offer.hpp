#pragma once
// `buyrew` and `buyrew2`: a shop entry's buy button offers a video when the coins do not cover
// the price; once watched, the entry pressed last gets one purchase for free.

#include "ads/rewarded_offer.hpp"

namespace klipso {

class ItemManager;
class ShopEntry;
class UpgradeManager;

class FreePurchaseOffer : public RewardedOffer {
public:
    float gold = 0.0f; // the saved coins, as of this frame

    void frame() override;
    // The entry's buy button (beside the entry's own buy handler).
    void klik_nomoney();
    void ShowAd();

protected:
    explicit FreePurchaseOffer(OfferTag tag) : tag_(tag) {}
    virtual ShopEntry* entry() const = 0;
    virtual void grant() = 0;
    void pay_if_mine();

private:
    OfferTag tag_;
};

class buyrew final : public FreePurchaseOffer {
public:
    buyrew() : FreePurchaseOffer(OfferTag::Upgrade) {}
    UpgradeManager* um = nullptr;
    void HandleRewardBasedVideoRewardedddd(const AdReward&) { pay_if_mine(); }

private:
    ShopEntry* entry() const override;
    void grant() override;
    void on_reward(const AdReward& reward) override { HandleRewardBasedVideoRewardedddd(reward); }
};

class buyrew2 final : public FreePurchaseOffer {
public:
    buyrew2() : FreePurchaseOffer(OfferTag::Generator) {}
    ItemManager* im = nullptr;
    void HandleRewardBasedVideoRewarded2(const AdReward&) { pay_if_mine(); }

private:
    ShopEntry* entry() const override;
    void grant() override;
    void on_reward(const AdReward& reward) override { HandleRewardBasedVideoRewarded2(reward); }
};

} // namespace klipso

#pragma once
// The scene's ad screen: where an ad network that draws inside the game shows its full-screen
// cards (a picture, a title, a line, the seconds still to wait, then a close button) and its
// banner. Its own words follow the player's language on every frame.

#include "platform/scene/scene.hpp"
#include "platform/services/ads.hpp"

#include <optional>

namespace klipso {

class AdOverlay final : public Component, public AdScreen {
public:
    struct CardParts {
        SceneObject* root = nullptr; // shown while a card is up
        Image* panel = nullptr;      // tinted with the card's colour
        Image* picture = nullptr;
        TextElement* title = nullptr;
        TextElement* line = nullptr;
        TextElement* badge = nullptr;     // says it is an ad
        TextElement* countdown = nullptr; // the seconds to wait
        SceneObject* close = nullptr;     // the close button (`close_ad`)
        TextElement* close_label = nullptr;
        SceneObject* skip = nullptr; // leaving a video early (`skip_ad`)
        TextElement* skip_label = nullptr;
    };
    struct BannerParts {
        SceneObject* root = nullptr; // its place; nullptr: no banner at that edge
        Image* panel = nullptr;
        Image* picture = nullptr;
        TextElement* title = nullptr;
        TextElement* badge = nullptr;
    };
    CardParts card;
    BannerParts bottom_banner;
    BannerParts top_banner;

    ~AdOverlay() override;
    void create() override;
    void frame() override;

    // The card's buttons.
    void close_ad();
    void skip_ad();

    void show_card(const AdCard& shown, AdFormat format) override;
    void set_countdown(int seconds) override;
    void show_close_button(bool shown) override;
    void hide_card() override;
    void show_banner(const AdCard& shown, AdSize size, AdPosition position) override;
    void hide_banner() override;

private:
    int language_index();
    void set_card_texts();
    void set_banner_texts();
    BannerParts& banner_at(AdPosition position);

    std::optional<AdCard> card_;
    AdFormat format_ = AdFormat::RewardedVideo;
    int countdown_ = -1;
    std::optional<AdCard> banner_;
    BannerParts* banner_parts_ = nullptr;
};

} // namespace klipso

/*
 * Draws an ad card and a banner with the scene's own objects when the ad service asks for them.
 * create() hides the card and both banner places and registers this object as the service's
 * screen; the destructor takes it off again. show_card and show_banner keep a copy of the ad, and
 * frame() writes the texts again from that copy, so a language change shows on the next frame. The
 * text functions read card_ and banner_ directly, so they may run only while those are set.
 */
#include "ads/ad_overlay.hpp"

#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/log.hpp"

#include <fmt/format.h>

namespace klipso {

namespace {
struct OverlayWords {
    const char* badge;
    const char* close;
    const char* skip;
    const char* video_wait;        // {} is the seconds left
    const char* interstitial_wait; // the same
};
// Rows follow language_index(): 0 is English, 1 is Polish. The ad's own title and line are indexed
// by the same number.
constexpr OverlayWords kWords[] = {
    {"Ad", "Close", "Skip (no reward)", "Reward in {} s", "You can close it in {} s"},
    {"Reklama", "Zamknij", "Pomiń (bez nagrody)", "Nagroda za {} s", "Zamknąć można za {} s"},
};

void set_active(SceneObject* o, bool active) {
    if (o) o->set_active(active);
}
} // namespace

// Only a component that was created has registered itself, so created() is tested before runtime()
// is asked for the service.
AdOverlay::~AdOverlay() {
    if (AdService* ads = created() ? runtime().ads : nullptr) ads->remove_screen(this);
}

void AdOverlay::create() {
    set_active(card.root, false);
    set_active(bottom_banner.root, false);
    set_active(top_banner.root, false);
    if (AdService* ads = runtime().ads) ads->set_screen(this);
}

void AdOverlay::frame() {
    if (card_) set_card_texts();
    if (banner_) set_banner_texts();
}

int AdOverlay::language_index() {
    // A language value outside both (an edited save) reads as English: the screen is ours.
    return language_of(prefs().get_int(keys::jezyk, 0)) == Language::Polish ? 1 : 0;
}

void AdOverlay::close_ad() {
    if (close) close();
}

void AdOverlay::skip_ad() {
    if (skip) skip();
}

void AdOverlay::show_card(const AdCard& shown, AdFormat format) {
    card_ = shown;
    format_ = format;
    countdown_ = -1;
    if (card.panel) card.panel->tint = shown.colour;
    if (card.picture) card.picture->sprite.id = shown.sprite;
    set_active(card.close, false);
    set_active(card.skip, format == AdFormat::RewardedVideo);
    set_card_texts();
    set_active(card.root, true);
}

// Takes the seconds left, or a negative number for no wait. A card must be up, because
// set_card_texts reads card_.
void AdOverlay::set_countdown(int seconds) {
    countdown_ = seconds;
    // The wait is over once the count goes: leaving early is no longer a thing.
    if (seconds < 0) set_active(card.skip, false);
    set_card_texts();
}

void AdOverlay::show_close_button(bool shown) {
    set_active(card.close, shown);
}

void AdOverlay::hide_card() {
    card_.reset();
    set_active(card.root, false);
    // Nothing of the last card lingers in the scene's texts.
    for (TextElement* t : {card.title, card.line, card.countdown})
        if (t) t->text.clear();
}

void AdOverlay::set_card_texts() {
    const int i = language_index();
    const OverlayWords& words = kWords[i];
    if (card.title) card.title->text = card_->title[i];
    if (card.line) card.line->text = card_->line[i];
    if (card.badge) card.badge->text = words.badge;
    if (card.close_label) card.close_label->text = words.close;
    if (card.skip_label) card.skip_label->text = words.skip;
    if (card.countdown) {
        // The format is picked at run time, so it has to go through fmt::runtime. With 5 seconds
        // left, a rewarded video in English reads "Reward in 5 s"; a count of -1 leaves the text
        // blank.
        const char* wait =
            format_ == AdFormat::RewardedVideo ? words.video_wait : words.interstitial_wait;
        card.countdown->text = countdown_ < 0 ? "" : fmt::format(fmt::runtime(wait), countdown_);
    }
}

AdOverlay::BannerParts& AdOverlay::banner_at(AdPosition position) {
    return position == AdPosition::Top ? top_banner : bottom_banner;
}

void AdOverlay::show_banner(const AdCard& shown, AdSize size, AdPosition position) {
    // The old banner goes first: once banner_parts_ points at the new edge, nothing would switch
    // the other one off.
    hide_banner();
    BannerParts& parts = banner_at(position);
    if (!parts.root) {
        log().error("No place for a banner at the " +
                    std::string(position == AdPosition::Top ? "top" : "bottom"));
        // banner_ stays empty here, so frame() has no banner to write texts for.
        return;
    }
    banner_ = shown;
    banner_parts_ = &parts;
    parts.root->rect.size = {static_cast<float>(size.width), static_cast<float>(size.height)};
    if (parts.panel) parts.panel->tint = shown.colour;
    if (parts.picture) parts.picture->sprite.id = shown.sprite;
    set_banner_texts();
    parts.root->set_active(true);
}

void AdOverlay::hide_banner() {
    if (banner_parts_) set_active(banner_parts_->root, false);
    banner_.reset();
    banner_parts_ = nullptr;
}

void AdOverlay::set_banner_texts() {
    const int i = language_index();
    if (banner_parts_->title) banner_parts_->title->text = banner_->title[i];
    if (banner_parts_->badge) banner_parts_->badge->text = kWords[i].badge;
}

} // namespace klipso

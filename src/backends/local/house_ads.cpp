#include "backends/local/house_ads.hpp"

#include "platform/content/content_dir.hpp"
#include "platform/services/log.hpp"

#include <algorithm>
#include <cmath>

namespace klipso {

namespace {

AdReport report(AdSignal signal) {
    return {signal, {}, {}};
}

AdCard read_card(const JsonField& f) {
    f.only({"id", "sprite", "colour", "title", "line"});
    AdCard card;
    card.id = f.at("id").string();
    card.sprite = f.at("sprite").string();
    card.colour = f.at("colour").colour();
    for (const char* member : {"title", "line"}) {
        const JsonField texts = f.at(member);
        texts.only({"en", "pl"});
        std::string* out = std::string_view(member) == "title" ? card.title : card.line;
        out[0] = texts.at("en").string();
        out[1] = texts.at("pl").string();
    }
    return card;
}

double in_range(const JsonField& s, const char* key, double fallback, double min, double max) {
    if (!s.has(key)) return fallback;
    const double v = s.at(key).number();
    if (!(v >= min && v <= max))
        s.at(key).fail("must lie between " + std::to_string(min) + " and " + std::to_string(max));
    return v;
}

} // namespace

HouseAdSettings read_house_ad_settings(const ContentDir& content) {
    HouseAdSettings settings;
    const JsonField ads = content.settings_section("ads");
    if (const auto house = ads.maybe("house")) {
        house->only({"load_latency", "fill_rate", "countdown", "interstitial_close_after",
                     "reward_type", "reward_amount"});
        settings.load_latency = in_range(*house, "load_latency", settings.load_latency, 0, 60);
        settings.fill_rate = in_range(*house, "fill_rate", settings.fill_rate, 0, 1);
        settings.countdown = in_range(*house, "countdown", settings.countdown, 0, 600);
        settings.interstitial_close_after =
            in_range(*house, "interstitial_close_after", settings.interstitial_close_after, 0, 600);
        settings.reward.type = house->string_or("reward_type", settings.reward.type);
        settings.reward.amount = in_range(*house, "reward_amount", settings.reward.amount, 0, 1e9);
    }
    const Json file = content.read("house_ads.json");
    const JsonField root(file, "content/house_ads.json", "");
    root.only({"comment", "cards"});
    const JsonField cards = root.at("cards");
    cards.expect_array();
    if (cards.size() == 0) cards.fail("needs at least one card");
    for (std::size_t i = 0; i < cards.size(); ++i)
        settings.cards.push_back(read_card(cards.at(i)));
    return settings;
}

HouseAds::HouseAds(HouseAdSettings settings, Log& log, std::uint64_t seed)
    : settings_(std::move(settings)), log_(log), random_(seed) {}

void HouseAds::load(AdJob job) {
    pending_.push_back({std::move(job), now_ + settings_.load_latency});
}

bool HouseAds::fills() {
    if (settings_.fill_rate >= 1.0) return true; // no draw: a full house keeps the game's dice
    if (settings_.fill_rate <= 0.0) return false;
    constexpr int kSteps = 1'000'000;
    return random_.range(0, kSteps) < static_cast<int>(settings_.fill_rate * kSteps);
}

const AdCard* HouseAds::next_card() {
    if (settings_.cards.empty()) return nullptr;
    const AdCard* card = &settings_.cards[next_card_ % settings_.cards.size()];
    ++next_card_;
    return card;
}

void HouseAds::answer_load(PendingLoad& pending) {
    AdJob& job = pending.job;
    if (!fills() || settings_.cards.empty()) {
        job.reply({AdSignal::FailedToLoad, "No fill", {}});
        return;
    }
    job.reply(report(AdSignal::Loaded));
    if (job.format != AdFormat::Banner) return;
    // A banner shows as soon as it has loaded, and a newer one takes the place of the last. It
    // keeps its card: a scene that comes back finds the banner it had.
    banner_ = Banner{job, &settings_.cards.front()};
    log_.info("House ads: serving " + std::string(format_name(job.format)) + " unit " +
              job.unit_id + " (card " + banner_->card->id + ")");
    put_banner_up();
}

void HouseAds::put_banner_up() {
    if (!screen_) return;
    if (banner_ && banner_->job.owner_alive())
        screen_->show_banner(*banner_->card, banner_->job.size, banner_->job.position);
    else
        screen_->hide_banner();
}

void HouseAds::show(AdJob job) {
    if (!screen_ || on_screen_) {
        // Nowhere to show it, or a card is up already: the showing ends before it begins.
        log_.error("House ads: could not show the " + std::string(format_name(job.format)) +
                   (screen_ ? ", another ad is on screen" : ", no ad screen"));
        job.reply(report(AdSignal::Closed));
        return;
    }
    const bool video = job.format == AdFormat::RewardedVideo;
    const AdCard* card = next_card();
    on_screen_ = OnScreen{std::move(job), card, now_,
                          video ? settings_.countdown : settings_.interstitial_close_after};
    OnScreen& up = *on_screen_;
    log_.info("House ads: serving " + std::string(format_name(up.job.format)) + " unit " +
              up.job.unit_id + " (card " + card->id + ")");
    screen_->show_card(*card, up.job.format);
    screen_->show_close_button(false);
    screen_->set_countdown(static_cast<int>(std::ceil(up.lasts)));
    // The order a network raises them in: the ad opens, then its video starts.
    up.job.reply(report(AdSignal::Opening));
    if (video) up.job.reply(report(AdSignal::Started));
    count_down(); // a card with no wait at all can be closed at once
}

void HouseAds::advance(double now) {
    now_ = now;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->ready_at > now_) {
            ++it;
            continue;
        }
        PendingLoad due = std::move(*it);
        it = pending_.erase(it);
        answer_load(due);
    }
    if (banner_ && !banner_->job.owner_alive()) {
        banner_.reset();
        put_banner_up();
    }
    count_down();
}

void HouseAds::count_down() {
    if (!on_screen_ || on_screen_->finished) return;
    OnScreen& up = *on_screen_;
    const double left = up.lasts - (now_ - up.shown_at);
    if (left > 0.0) {
        if (screen_) screen_->set_countdown(static_cast<int>(std::ceil(left)));
        return;
    }
    up.finished = true;
    if (up.job.format == AdFormat::RewardedVideo) {
        AdReport earned = report(AdSignal::Rewarded);
        earned.reward = settings_.reward;
        up.job.reply(earned);
    }
    if (screen_) {
        screen_->set_countdown(-1);
        screen_->show_close_button(true);
    }
}

void HouseAds::close_card(bool early) {
    if (!on_screen_) return;
    // The close button comes with the end of the wait; before it, only a video can be left
    // (without its reward).
    const bool allowed =
        early ? !on_screen_->finished && on_screen_->job.format == AdFormat::RewardedVideo
              : on_screen_->finished;
    if (!allowed) return;
    OnScreen up = std::move(*on_screen_);
    on_screen_.reset();
    if (screen_) screen_->hide_card();
    up.job.reply(report(AdSignal::Closed));
}

void HouseAds::set_screen(AdScreen* screen) {
    if (screen == screen_) return;
    // The old screen is going with its scene: it is not touched any more. A card that was up
    // on it can no longer be closed by anybody, so it closes now.
    screen_ = nullptr;
    if (on_screen_) {
        OnScreen up = std::move(*on_screen_);
        on_screen_.reset();
        up.job.reply(report(AdSignal::Closed));
    }
    screen_ = screen;
    if (!screen_) return;
    screen_->close = [this] { close_card(false); };
    screen_->skip = [this] { close_card(true); };
    put_banner_up();
}

} // namespace klipso

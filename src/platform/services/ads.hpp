#pragma once
// The advertising service as the game sees it: one rewarded-video object shared by the whole
// app, interstitial objects and banner views, each loaded with a request and an ad unit
// identifier. A network (`AdNetwork`) does the work and may answer on any thread; its answers are
// queued and delivered on the game's thread at the start of a frame, where the ad objects update
// their state and raise their events.
//
// Each object takes every answer at most once: a network that raises an event twice, or answers
// for an object that has gone, is not heard twice or at all. So one shown video pays at most once,
// whoever is subscribed when its reward arrives.

#include "platform/geometry.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace klipso {

class Log;
class MainThreadQueue;

// A request for an ad. The game asks for the default one; it has no options.
struct AdRequest {};

struct AdReward {
    std::string type;
    double amount = 0.0;
};

enum class AdFormat { RewardedVideo, Interstitial, Banner };
const char* format_name(AdFormat format);

struct AdSize {
    int width = 320; // the usual banner
    int height = 50;
};
enum class AdPosition { Bottom, Top };

// A list of handlers. A subscription lasts as long as its token: a component that goes with its
// scene is not called any more.
template <class... Args>
class AdEvent {
    struct Slot {
        std::uint64_t id;
        std::function<void(Args...)> call;
    };
    using Slots = std::vector<Slot>;

public:
    class Subscription {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<Slots> slots, std::uint64_t id)
            : slots_(std::move(slots)), id_(id) {}
        Subscription(Subscription&& o) noexcept : slots_(std::move(o.slots_)), id_(o.id_) {
            o.slots_.reset();
        }
        Subscription& operator=(Subscription&& o) noexcept {
            if (this != &o) {
                end();
                slots_ = std::move(o.slots_);
                id_ = o.id_;
                o.slots_.reset();
            }
            return *this;
        }
        ~Subscription() { end(); }
        void end() {
            if (auto slots = slots_.lock())
                std::erase_if(*slots, [id = id_](const Slot& s) { return s.id == id; });
            slots_.reset();
        }

    private:
        std::weak_ptr<Slots> slots_;
        std::uint64_t id_ = 0;
    };

    [[nodiscard]] Subscription subscribe(std::function<void(Args...)> call) {
        slots_->push_back({++next_id_, std::move(call)});
        return Subscription(slots_, next_id_);
    }
    // Calls the handlers in subscription order; one that unsubscribes during the call (its
    // component went) is not called after that.
    void raise(const Args&... args) const {
        std::vector<std::uint64_t> ids;
        for (const Slot& s : *slots_)
            ids.push_back(s.id);
        for (const std::uint64_t id : ids) {
            auto it = std::find_if(slots_->begin(), slots_->end(),
                                   [id](const Slot& s) { return s.id == id; });
            if (it == slots_->end()) continue;
            auto call = it->call; // the slot may go while it runs
            call(args...);
        }
    }
    std::size_t size() const { return slots_->size(); }

private:
    std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
    std::uint64_t next_id_ = 0;
};

// What a network says about one load or one showing.
enum class AdSignal { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeftApplication };

struct AdReport {
    AdSignal signal = AdSignal::Loaded;
    std::string message; // why a load failed
    AdReward reward;
};

// One piece of work for a network: load an ad into an object, or show what it loaded. `reply`
// may be called from any thread, any number of times; the object hears each signal once.
struct AdJob {
    AdFormat format = AdFormat::RewardedVideo;
    std::string unit_id;
    AdSize size;                              // banners
    AdPosition position = AdPosition::Bottom; // banners
    std::uint64_t id = 0;                     // numbers loads and showings of one service
    std::function<void(AdReport)> reply;
    std::weak_ptr<const void> owner; // expires when the object goes
    bool owner_alive() const { return !owner.expired(); }
};

// Where a network that draws inside the game puts its ads: a full-screen card and a banner
// strip. The main scene provides one.
struct AdCard {
    std::string id;
    std::string sprite;
    std::string title[2]; // English, Polish
    std::string line[2];
    Colour colour;
};

class AdScreen {
public:
    virtual ~AdScreen() = default;
    // A full-screen ad; `close` is called when the player presses its close button, `skip` when
    // they leave it before its time is up.
    virtual void show_card(const AdCard& card, AdFormat format) = 0;
    // Seconds still to wait, shown on the card; below 0 hides the count.
    virtual void set_countdown(int seconds) = 0;
    virtual void show_close_button(bool shown) = 0;
    virtual void hide_card() = 0;
    virtual void show_banner(const AdCard& card, AdSize size, AdPosition position) = 0;
    virtual void hide_banner() = 0;

    std::function<void()> close;
    std::function<void()> skip;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual std::string name() const = 0;
    virtual void load(AdJob job) = 0;
    virtual void show(AdJob job) = 0;
    // Game time at the start of every frame, for networks that keep time with the game.
    virtual void advance(double now) { (void)now; }
    virtual void set_screen(AdScreen* screen) { (void)screen; }
};

class AdService;

// State and events shared by the three kinds of ad objects.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    AdEvent<> loaded;
    AdEvent<std::string> failed_to_load;
    AdEvent<> opening;
    AdEvent<> started;
    AdEvent<AdReward> rewarded;
    AdEvent<> closed;
    AdEvent<> left_application;

    // Loading is asynchronous and ends in `loaded` or `failed_to_load`. A load while one is under
    // way, while an ad is ready or while one is on screen changes nothing.
    void load(const AdRequest& request, std::string_view unit_id);
    bool is_loaded() const { return state_ == State::Loaded; }
    bool showing() const { return state_ == State::Showing; }
    AdFormat format() const { return format_; }
    const std::string& unit_id() const { return unit_id_; }
    // Answers heard twice, or for a load or showing that is not this object's: dropped.
    int dropped() const { return dropped_; }

protected:
    AdObject(AdService& service, AdFormat format) : service_(&service), format_(format) {}
    // Shows what was loaded; nothing when nothing is ready.
    void show_loaded();
    virtual AdJob make_job(std::uint64_t id);

private:
    friend class AdService;
    enum class State { Empty, Loading, Loaded, Showing };
    struct Heard {
        bool is_load;
        unsigned signals = 0; // one bit per AdSignal
    };
    void deliver(std::uint64_t job, const AdReport& report);
    bool accept(std::uint64_t job, AdSignal signal);
    void remember(std::uint64_t job, bool is_load);
    void raise(const AdReport& report);

    AdService* service_;
    AdFormat format_;
    State state_ = State::Empty;
    std::string unit_id_;
    std::uint64_t showing_job_ = 0;
    std::map<std::uint64_t, Heard> heard_; // the latest loads and showings
    int dropped_ = 0;
};

class RewardedVideoAd final : public AdObject {
public:
    explicit RewardedVideoAd(AdService& service) : AdObject(service, AdFormat::RewardedVideo) {}
    // Plays the ready video full screen: `opening`, `started`, `rewarded` once it has been
    // watched, `closed` when it is dismissed.
    void show() { show_loaded(); }
};

class InterstitialAd final : public AdObject {
public:
    InterstitialAd(AdService& service, std::string unit_id);
    void load(const AdRequest& request) { AdObject::load(request, preset_unit_); }
    void show() { show_loaded(); }

private:
    std::string preset_unit_;
};

// A banner becomes visible when its ad has loaded and stays as long as the view lives.
class BannerView final : public AdObject {
public:
    BannerView(AdService& service, std::string unit_id, AdSize size, AdPosition position);
    void load(const AdRequest& request) { AdObject::load(request, preset_unit_); }
    bool visible() const { return is_loaded(); }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    AdJob make_job(std::uint64_t id) override;
    std::string preset_unit_;
    AdSize size_;
    AdPosition position_;
};

class AdService {
public:
    // The network must stop answering before the service and `queue` go.
    AdService(AdNetwork& network, MainThreadQueue& queue) : network_(network), queue_(queue) {}
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    AdNetwork& network() const { return network_; }
    RewardedVideoAd& rewarded_video() { return *rewarded_; }
    std::shared_ptr<InterstitialAd> create_interstitial(std::string unit_id);
    std::shared_ptr<BannerView> create_banner(std::string unit_id, AdSize size,
                                              AdPosition position);
    // Once a frame, before queued answers are delivered.
    void advance(double now) { network_.advance(now); }
    // The scene's ad screen; a screen that goes takes itself off (only if it is the one in use).
    void set_screen(AdScreen* screen) {
        screen_ = screen;
        network_.set_screen(screen);
    }
    void remove_screen(AdScreen* screen) {
        if (screen_ == screen) set_screen(nullptr);
    }
    AdScreen* screen() const { return screen_; }

private:
    friend class AdObject;
    std::uint64_t next_job() { return ++jobs_; }
    std::function<void(AdReport)> reply_for(AdObject& object, std::uint64_t job);

    AdNetwork& network_;
    MainThreadQueue& queue_;
    std::uint64_t jobs_ = 0;
    AdScreen* screen_ = nullptr;
    std::shared_ptr<RewardedVideoAd> rewarded_ = std::make_shared<RewardedVideoAd>(*this);
};

} // namespace klipso

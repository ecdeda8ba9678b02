/*
 * Takes an ad object through loading and showing while a network answers on whatever thread it
 * likes. Each load or showing gets a fresh number, notes it in `heard_` and gives the network a
 * job whose reply posts to the main-thread queue. When the queue drains, `deliver` drops a report
 * that `accept` refuses; otherwise it moves the state and raises the matching event. None of this
 * state is locked, so loading and showing belong on the thread that drains the queue.
 */
#include "platform/services/ads.hpp"

#include "platform/services/main_queue.hpp"

namespace klipso {

namespace {
// Enough for any answer still on its way: loads and showings run one after another.
constexpr std::size_t kJobsRemembered = 16;

// One bit per signal lets a single unsigned hold what a job has reported: Opening has value 2, so
// its bit is 1 << 2 = 4.
constexpr unsigned bit(AdSignal s) {
    return 1u << static_cast<unsigned>(s);
}
constexpr unsigned kLoadSignals = bit(AdSignal::Loaded) | bit(AdSignal::FailedToLoad);
} // namespace

const char* format_name(AdFormat format) {
    switch (format) {
    case AdFormat::RewardedVideo:
        return "rewarded video";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Banner:
        return "banner";
    }
    return "ad";
}

void AdObject::load(const AdRequest&, std::string_view unit_id) {
    // Only a failed load or the end of a showing brings the object back to Empty, so until then
    // further loads are ignored.
    if (state_ != State::Empty) return;
    state_ = State::Loading;
    unit_id_ = unit_id;
    const std::uint64_t id = service_->next_job();
    remember(id, true);
    service_->network().load(make_job(id));
}

void AdObject::show_loaded() {
    if (state_ != State::Loaded) return;
    state_ = State::Showing;
    showing_job_ = service_->next_job();
    remember(showing_job_, false);
    service_->network().show(make_job(showing_job_));
}

// Needs an object already owned by a shared_ptr, since `shared_from_this` throws otherwise. The
// job holds only a weak owner, so a network keeping it does not keep the object alive.
AdJob AdObject::make_job(std::uint64_t id) {
    AdJob job;
    job.format = format_;
    job.unit_id = unit_id_;
    job.id = id;
    job.reply = service_->reply_for(*this, id);
    job.owner = std::weak_ptr<const void>(shared_from_this());
    return job;
}

void AdObject::remember(std::uint64_t job, bool is_load) {
    heard_[job] = {is_load, 0};
    // Job numbers only grow and the map is sorted by them, so the first entry is the oldest;
    // answers to a forgotten job are dropped.
    while (heard_.size() > kJobsRemembered)
        heard_.erase(heard_.begin());
}

bool AdObject::accept(std::uint64_t job, AdSignal signal) {
    auto it = heard_.find(job);
    if (it == heard_.end()) return false;
    Heard& h = it->second;
    const bool load_signal = (bit(signal) & kLoadSignals) != 0;
    if (load_signal != h.is_load) return false;
    // A load ends once, in one way or the other; each signal of a showing comes once.
    const unsigned taken = load_signal ? kLoadSignals : bit(signal);
    // After Loaded the bits are 1, so a later FailedToLoad is refused because 1 & 3 is not 0. In a
    // showing, Opening (4) does not block Started (8).
    if (h.signals & taken) return false;
    h.signals |= bit(signal);
    return true;
}

void AdObject::deliver(std::uint64_t job, const AdReport& report) {
    if (!accept(job, report.signal)) {
        ++dropped_;
        return;
    }
    // State first: a handler that asks for the next ad finds this one finished.
    switch (report.signal) {
    case AdSignal::Loaded:
        state_ = State::Loaded;
        break;
    case AdSignal::FailedToLoad:
        state_ = State::Empty;
        break;
    case AdSignal::Closed:
        if (job == showing_job_ && state_ == State::Showing) state_ = State::Empty;
        break;
    // The other signals leave the state alone. The job stays in `heard_` after Closed, so a reward
    // arriving after the closing is still raised.
    default:
        break;
    }
    raise(report);
}

void AdObject::raise(const AdReport& report) {
    switch (report.signal) {
    case AdSignal::Loaded:
        loaded.raise();
        break;
    case AdSignal::FailedToLoad:
        failed_to_load.raise(report.message);
        break;
    case AdSignal::Opening:
        opening.raise();
        break;
    case AdSignal::Started:
        started.raise();
        break;
    case AdSignal::Rewarded:
        rewarded.raise(report.reward);
        break;
    case AdSignal::Closed:
        closed.raise();
        break;
    case AdSignal::LeftApplication:
        left_application.raise();
        break;
    }
}

InterstitialAd::InterstitialAd(AdService& service, std::string unit_id)
    : AdObject(service, AdFormat::Interstitial), preset_unit_(std::move(unit_id)) {}

BannerView::BannerView(AdService& service, std::string unit_id, AdSize size, AdPosition position)
    : AdObject(service, AdFormat::Banner), preset_unit_(std::move(unit_id)), size_(size),
      position_(position) {}

// The base class calls this through the virtual when loading, so a banner's job also carries its
// size and place.
AdJob BannerView::make_job(std::uint64_t id) {
    AdJob job = AdObject::make_job(id);
    job.size = size_;
    job.position = position_;
    return job;
}

std::shared_ptr<InterstitialAd> AdService::create_interstitial(std::string unit_id) {
    return std::make_shared<InterstitialAd>(*this, std::move(unit_id));
}

std::shared_ptr<BannerView> AdService::create_banner(std::string unit_id, AdSize size,
                                                     AdPosition position) {
    return std::make_shared<BannerView>(*this, std::move(unit_id), size, position);
}

std::function<void(AdReport)> AdService::reply_for(AdObject& object, std::uint64_t job) {
    // The answer holds the object weakly: one that has gone by then hears nothing.
    return [queue = &queue_, target = object.weak_from_this(), job](AdReport report) {
        queue->post([target, job, report = std::move(report)] {
            // The locked pointer keeps the object alive until `deliver` returns, even if a handler
            // gives up the last other reference.
            if (auto o = target.lock()) o->deliver(job, report);
        });
    };
}

} // namespace klipso

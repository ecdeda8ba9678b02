#pragma once
// An ad network for tests: answers loads as told (an ad, a failure, or nothing until the test
// says), plays shown videos to the end or leaves them to the test, and records every load and
// showing so the test can answer late, twice or out of turn.

#include "platform/services/ads.hpp"

#include <string>
#include <vector>

namespace klipso {

class ScriptedAds final : public AdNetwork {
public:
    enum class Loads { Fill, Fail, Hold };

    Loads loads_answer = Loads::Fill;
    std::string failure_message = "No fill";
    // A shown video raises opening, started, rewarded and closed at once; otherwise only
    // opening and started, and the test ends it.
    bool watch_to_end = true;
    AdReward reward{"Reward", 1.0};

    std::vector<AdJob> loads;
    std::vector<AdJob> shows;

    std::string name() const override { return "Test Ads"; }
    void load(AdJob job) override {
        loads.push_back(job);
        if (loads_answer == Loads::Fill) send(job, AdSignal::Loaded);
        if (loads_answer == Loads::Fail) send(job, AdSignal::FailedToLoad, failure_message);
    }
    void show(AdJob job) override {
        shows.push_back(job);
        send(job, AdSignal::Opening);
        if (job.format == AdFormat::RewardedVideo) send(job, AdSignal::Started);
        if (!watch_to_end) return;
        if (job.format == AdFormat::RewardedVideo) pay(job);
        send(job, AdSignal::Closed);
    }

    // The test's hand: any answer to any job, as often as it likes.
    static void send(const AdJob& job, AdSignal signal, std::string message = {}) {
        job.reply({signal, std::move(message), {}});
    }
    void pay(const AdJob& job) const { job.reply({AdSignal::Rewarded, {}, reward}); }
    int loads_of(AdFormat format) const {
        int n = 0;
        for (const auto& j : loads)
            n += j.format == format;
        return n;
    }
};

} // namespace klipso

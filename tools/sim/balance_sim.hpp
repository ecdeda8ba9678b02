#pragma once
// The balance simulator: the real game on the headless back end, played by a simple policy (tap
// at a steady rate, buy by a rule) for a stretch of game time, sampled into rows for a CSV.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace klipso {
class Game;
class HeadlessSession;
class Click;
class UpgradeManager;
class ItemManager;
class GoldPerSec;
} // namespace klipso

namespace klipso::sim {

enum class Policy {
    Cheapest,  // buy the cheapest entry the coins pay for, as long as any is payable
    BestValue, // save up for the entry with the most income per coin, then buy it
};

std::optional<Policy> policy_named(const std::string& name);

struct SimOptions {
    std::filesystem::path content_root;
    double seconds = 3600.0; // game time to play
    double taps_per_second = 5.0;
    float frame_seconds = 0.1f; // one passive-income tick a frame
    Policy policy = Policy::BestValue;
    double sample_every = 10.0; // game seconds between rows
};

struct Sample {
    double time = 0.0;
    std::int32_t level = 1;
    float coins = 0.0f;
    std::int32_t per_tap = 1;
    float per_second = 0.0f;
    std::int32_t purchases = 0;
};

struct Purchase {
    double time;
    std::string entry; // English name
    float price;
};

struct SimResult {
    std::vector<Sample> samples;
    std::vector<double> level_reached_at; // [n] is when level n + 2 was reached
    std::int64_t frames = 0;
    std::int64_t taps = 0;
    std::vector<Purchase> purchases;
};

// One game in a temporary data folder, removed when the session goes.
class BalanceSession {
public:
    explicit BalanceSession(SimOptions options);
    ~BalanceSession();
    BalanceSession(const BalanceSession&) = delete;
    BalanceSession& operator=(const BalanceSession&) = delete;

    SimResult run();

private:
    struct Offer;
    void tap_for_one_frame();
    void buy_by_policy(double time, SimResult& result);
    std::vector<Offer> offers() const;
    Sample sample(double time, std::size_t purchases) const;

    SimOptions options_;
    std::unique_ptr<HeadlessSession> session_;
    Game* game_;
    Click* click_ = nullptr;
    std::vector<UpgradeManager*> upgrades_;
    std::vector<ItemManager*> generators_;
    GoldPerSec* income_ = nullptr;
    double tap_credit_ = 0.0;
    std::int64_t taps_ = 0;
};

// time_s,level,coins,coins_per_tap,income_per_second,purchases
void write_csv(std::ostream& out, const SimResult& result);
// A gnuplot script that draws `csv` into `png`.
std::string plot_script(const std::filesystem::path& csv, const std::filesystem::path& png);

} // namespace klipso::sim

/*
 * Plays the headless game under a buying policy and turns the outcome into CSV text and a gnuplot
 * script. The constructor starts the session and looks up the scene's components once; the
 * pointers it keeps belong to the game, so they are good only while the session lives. Each frame
 * of the run takes a sample if one is due, then taps, then buys, and only then advances the game,
 * so coins from a tap can be spent in the same frame. The CSV writer and the plot script share one
 * column order and must change together.
 */
#include "tools/sim/balance_sim.hpp"

#include "app/headless_session.hpp"
#include "core/click.hpp"
#include "shop/gold_per_sec.hpp"
#include "shop/item_manager.hpp"
#include "shop/upgrade_manager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace klipso::sim {
namespace fs = std::filesystem;

std::optional<Policy> policy_named(const std::string& name) {
    if (name == "cheapest") return Policy::Cheapest;
    if (name == "value") return Policy::BestValue;
    return std::nullopt;
}

// One entry the player can buy now, with the coins a second it adds.
struct BalanceSession::Offer {
    UpgradeManager* upgrade; // one of the two is set
    ItemManager* generator;
    float cost;
    double gain_per_second;

    const std::string& name() const {
        return upgrade ? upgrade->itemNameENG : generator->itemNameENG;
    }
    // What its buy button does.
    void buy() const {
        if (upgrade)
            upgrade->PurchasedUpgrade();
        else
            generator->PurchasedItem();
    }
};

// Members are initialised in the order the header declares them, so the content root is read from
// options_, already filled, and not from the moved-from parameter.
BalanceSession::BalanceSession(SimOptions options)
    : options_(std::move(options)), session_(std::make_unique<HeadlessSession>(
                                        SessionOptions{.content_root = options_.content_root})),
      game_(&session_->game()) {
    Scene& scene = *game_->scene();
    const auto clicks = scene.components_of<Click>();
    // Both the taps and the purse go through this one component, so none or several would leave
    // the run without a clear player.
    if (clicks.size() != 1)
        throw std::runtime_error("the main scene has no single Click component");
    click_ = clicks.front();
    upgrades_ = scene.components_of<UpgradeManager>();
    generators_ = scene.components_of<ItemManager>();
    const auto incomes = scene.components_of<GoldPerSec>();
    income_ = incomes.empty() ? nullptr : incomes.front();
}

// Defined here because the header only forward-declares HeadlessSession, and unique_ptr needs the
// complete type to delete it.
BalanceSession::~BalanceSession() = default;

std::vector<BalanceSession::Offer> BalanceSession::offers() const {
    std::vector<Offer> open;
    open.reserve(upgrades_.size() + generators_.size());
    // As the buy buttons: locked below the required level; an infinite price is never paid.
    const auto level = static_cast<float>(click_->lvl);
    // Negating the comparison admits an entry at exactly the required level. isfinite drops a NaN
    // price as well as an infinite one, which keeps the comparisons in buy_by_policy well ordered.
    auto payable_ever = [level](float required, float cost) {
        return !(required > level) && std::isfinite(cost);
    };
    // A tap pays its coins per tap, so click power is worth taps a second of coins a second.
    for (UpgradeManager* u : upgrades_)
        if (payable_ever(u->leveldoobjektu, u->cost))
            open.push_back({u, nullptr, u->cost, u->clickPower * options_.taps_per_second});
    for (ItemManager* g : generators_)
        if (payable_ever(g->levelobjektu, g->cost))
            open.push_back({nullptr, g, g->cost, static_cast<double>(g->tickValue)});
    return open;
}

// The policy picks first and looks at the purse afterwards. With 100 coins, an entry at 50 adding
// 1 a second (0.02 per coin) and one at 200 adding 10 (0.05 per coin), BestValue picks the second
// and returns to save up, while Cheapest buys the first.
void BalanceSession::buy_by_policy(double time, SimResult& result) {
    // A few purchases a frame at most: enough to spend a windfall, without looping for ever.
    for (int bought = 0; bought < 32; ++bought) {
        // Listed afresh each round, so a price or level changed by the last purchase counts at
        // once. pick points into this vector and must not outlive the round.
        const auto all = offers();
        if (all.empty()) return;
        const Offer* pick = nullptr;
        if (options_.policy == Policy::Cheapest) {
            // On a tie the first entry wins, here and in max_element below, so an upgrade goes
            // before a generator.
            pick = &*std::min_element(all.begin(), all.end(), [](const Offer& a, const Offer& b) {
                return a.cost < b.cost;
            });
        } else {
            pick = &*std::max_element(all.begin(), all.end(), [](const Offer& a, const Offer& b) {
                return a.gain_per_second / a.cost < b.gain_per_second / b.cost;
            });
        }
        // For Cheapest this means nothing else is payable either; for BestValue it means waiting,
        // even if other entries could be paid for.
        if (click_->gold < pick->cost) return;
        result.purchases.push_back({time, pick->name(), pick->cost});
        pick->buy();
    }
}

void BalanceSession::tap_for_one_frame() {
    // Fractions of a tap carry over between frames. At 5 taps a second and 0.1 s frames the credit
    // grows by 0.5, giving one tap every second frame; at 30 taps a second it gives three a frame.
    tap_credit_ += options_.taps_per_second * options_.frame_seconds;
    for (; tap_credit_ >= 1.0; tap_credit_ -= 1.0) {
        click_->Clicked();
        ++taps_;
    }
}

Sample BalanceSession::sample(double time, std::size_t purchases) const {
    return {time,
            click_->lvl,
            click_->gold,
            click_->goldperclick,
            income_ ? income_->GetGoldPerSec() : 0.0f,
            static_cast<std::int32_t>(purchases)};
}

SimResult BalanceSession::run() {
    SimResult result;
    // Rounded up, so a last partial step still gets a whole frame: 1 s at 0.3 s a frame makes 4
    // frames.
    const auto frames =
        static_cast<std::int64_t>(std::ceil(options_.seconds / options_.frame_seconds));
    // Times are counted from here, so the rows start at 0 whatever the game clock already shows.
    const double start = game_->runtime().clock.time;
    auto played = [&] { return game_->runtime().clock.time - start; };
    double next_sample = 0.0;
    std::int32_t level = click_->lvl;
    for (std::int64_t f = 0; f < frames; ++f) {
        if (played() >= next_sample) {
            result.samples.push_back(sample(played(), result.purchases.size()));
            // Stepping from the due time, not from the actual one, keeps late samples from adding
            // up to a drift. At most one row is taken a frame, however short the interval.
            next_sample += options_.sample_every;
        }
        tap_for_one_frame();
        buy_by_policy(played(), result);
        game_->frame(options_.frame_seconds);
        // A frame that gains several levels records the same time once for each, so the index
        // still matches the level.
        for (; level < click_->lvl; ++level)
            result.level_reached_at.push_back(played());
    }
    // The closing state is always added, so samples is never empty after a run; print_summary
    // relies on that.
    result.samples.push_back(sample(played(), result.purchases.size()));
    result.frames = frames;
    result.taps = taps_;
    return result;
}

void write_csv(std::ostream& out, const SimResult& result) {
    out << "time_s,level,coins,coins_per_tap,income_per_second,purchases\n";
    for (const Sample& s : result.samples)
        out << s.time << ',' << s.level << ',' << s.coins << ',' << s.per_tap << ',' << s.per_second
            << ',' << s.purchases << '\n';
}

namespace {
// A gnuplot single-quoted string: a quote inside is doubled, so no file name can end the string
// and add commands of its own.
std::string gnuplot_quoted(const fs::path& p) {
    // For example, it's.png becomes 'it''s.png'.
    std::string out = "'";
    for (const char c : p.string())
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}
} // namespace

std::string plot_script(const fs::path& csv, const fs::path& png) {
    const std::string data = gnuplot_quoted(csv);
    std::ostringstream gp;
    // Columns are addressed by number: 1 time, 2 level, 3 coins, 4 coins per tap, 5 income. Zero
    // has no place on a logarithmic axis, so income and coins of 0 become NaN, which gnuplot
    // leaves out. The empty file name '' repeats the data file of the same plot command.
    gp << "set terminal pngcairo size 1200,900 font 'DejaVu Sans,11'\n"
       << "set output " << gnuplot_quoted(png) << "\n"
       << "set datafile separator ','\n"
       << "set key top left\n"
       << "set grid\n"
       << "set multiplot layout 2,1 title 'Klipso Clicker balance'\n"
       << "set logscale y\n"
       << "set ylabel 'coins'\n"
       << "plot " << data
       << " using ($1/60):($5>0?$5:NaN) with lines lw 2 title 'income per second', "
       << "'' using ($1/60):4 with lines lw 2 title 'coins per tap', "
       << "'' using ($1/60):($3>0?$3:NaN) with lines lw 1 title 'coins held'\n"
       << "unset logscale y\n"
       << "set xlabel 'minutes played'\n"
       << "set ylabel 'level'\n"
       << "plot " << data << " using ($1/60):2 with steps lw 2 title 'level'\n"
       << "unset multiplot\n";
    return gp.str();
}

} // namespace klipso::sim

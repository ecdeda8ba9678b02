// The balance simulator plays the real game: its taps level the player on the XP rule's schedule,
// its policies spend the coins, and the same options give the same rows.

#include "support/test_game.hpp"
#include "tools/sim/balance_sim.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace klipso {
namespace {

// Runs the balance simulator with fixed options and checks its result rows, its CSV and its plot
// script. `play_for` varies only the length and the policy and samples every 30 s, so expected
// counts of frames, taps and rows can be worked out by hand. The remaining tests cover the text
// side: quoting of file names and the names of the policies.
sim::SimResult play_for(double seconds, sim::Policy policy) {
    sim::SimOptions o;
    o.content_root = test::content_root();
    o.seconds = seconds;
    o.policy = policy;
    o.sample_every = 30;
    return sim::BalanceSession(o).run();
}

TEST(BalanceSim, TapsLevelOnScheduleAndBothPoliciesSpendTheCoins) {
    for (const auto policy : {sim::Policy::Cheapest, sim::Policy::BestValue}) {
        const sim::SimResult r = play_for(300, policy);
        // 3000 frames in 300 s make a frame 0.1 s long, so at 5 taps a second a tap falls on every
        // second frame on average.
        EXPECT_EQ(r.frames, 3000);
        EXPECT_EQ(r.taps, 1500) << "5 taps a second for 300 s";
        // 100, 180, 324 and 583 XP at one a tap, 5 taps a second.
        ASSERT_GE(r.level_reached_at.size(), 4u);
        // The times add up: 100 / 5 = 20 s, then 180 / 5 = 36 more gives 56, 324 / 5 = 64.8 gives
        // 120.8, and 583 / 5 = 116.6 gives 237.4. The tolerance is just over one frame.
        EXPECT_NEAR(r.level_reached_at[0], 20.0, 0.11);
        EXPECT_NEAR(r.level_reached_at[1], 56.0, 0.11);
        EXPECT_NEAR(r.level_reached_at[2], 120.8, 0.11);
        EXPECT_NEAR(r.level_reached_at[3], 237.4, 0.11);
        EXPECT_GT(r.purchases.size(), 5u);
        const sim::Sample& last = r.samples.back();
        EXPECT_NEAR(last.time, 300.0, 1e-3);
        EXPECT_GT(last.per_tap, 1);
        EXPECT_GT(last.per_second, 0.0f);
        for (std::size_t i = 1; i < r.purchases.size(); ++i)
            EXPECT_GE(r.purchases[i].time, r.purchases[i - 1].time);
    }
}

TEST(BalanceSim, TheSameOptionsGiveTheSameCsv) {
    std::ostringstream first, second;
    sim::write_csv(first, play_for(120, sim::Policy::BestValue));
    sim::write_csv(second, play_for(120, sim::Policy::BestValue));
    const std::string csv = first.str();
    EXPECT_EQ(csv, second.str());
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "time_s,level,coins,coins_per_tap,income_per_second,purchases");
    // Counts line ends: the header, 120 / 30 = 4 sampled rows, and the closing row.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 4 + 1)
        << "a row every 30 s and the last";
}

TEST(BalanceSim, FileNamesCannotAddCommandsToThePlotScript) {
    const std::string gp = sim::plot_script("it's.csv", "a'; system('touch x'); '.png");
    // Inside single quotes the script language reads a doubled quote as a plain character, so the
    // name stays one string and its `system` call is never run as a command.
    EXPECT_NE(gp.find("set output 'a''; system(''touch x''); ''.png'"), std::string::npos) << gp;
    EXPECT_EQ(gp.find("it's"), std::string::npos) << gp;
    EXPECT_NE(gp.find("plot 'it''s.csv' using"), std::string::npos) << gp;
}

TEST(BalanceSim, PoliciesAreNamedOnTheCommandLine) {
    EXPECT_EQ(sim::policy_named("cheapest"), sim::Policy::Cheapest);
    EXPECT_EQ(sim::policy_named("value"), sim::Policy::BestValue);
    // An unknown name gives no policy instead of falling back to a default, even when it resembles
    // one: `BestValue` is called "value".
    EXPECT_EQ(sim::policy_named("best"), std::nullopt);
}

} // namespace
} // namespace klipso

// The shop's costs: a main-scene frame with every shop entry running, and the balance
// simulator's speed in simulated seconds per real second.

#include "support/bench_game.hpp"
#include "tools/sim/balance_sim.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace klipso {
namespace {

// Both lists shown at once: more than a player ever sees, so a frame of the real shop costs less.
void BM_MainSceneFrameWithEveryShopEntry(benchmark::State& state) {
    bench::BenchGame play;
    Scene& scene = *play.game().scene();
    for (const char* path :
         {"Menus/UpgradeMenu", "Menus/UpgradeMenu/PerClick", "Menus/UpgradeMenu/PerSecond"})
        scene.find(path)->set_active(true);
    for (auto _ : state)
        play.game().frame(1.0f / 60.0f);
}
BENCHMARK(BM_MainSceneFrameWithEveryShopEntry)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SimulateOneHourOfPlay(benchmark::State& state) {
    sim::SimOptions o;
    const char* env = std::getenv("KLIPSO_DATA");
    o.content_root = env && *env ? env : KLIPSO_BENCH_DATA;
    o.seconds = 3600;
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the game's start is not the simulation
        sim::BalanceSession session(o);
        state.ResumeTiming();
        benchmark::DoNotOptimize(session.run());
        simulated += o.seconds;
    }
    state.counters["simulated_s_per_s"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateOneHourOfPlay)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace klipso

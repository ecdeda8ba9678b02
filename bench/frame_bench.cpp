// Per-frame costs of the main scene on the headless back end, and of the number formatters.

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/prefs/prefs.hpp"
#include "support/bench_game.hpp"

#include <benchmark/benchmark.h>

namespace klipso {
namespace {

void BM_MainSceneFrame(benchmark::State& state) {
    bench::BenchGame play;
    for (auto _ : state) play.game().frame(1.0f / 60.0f);
    state.counters["flushes"] = static_cast<double>(play.game().prefs().flush_count());
}
BENCHMARK(BM_MainSceneFrame);

// Click saves seven keys every frame; unchanged values must cost no disk write.
void BM_ClickPerFrameSave(benchmark::State& state) {
    bench::BenchGame play;
    Prefs& p = play.game().prefs();
    float gold = 0;
    for (auto _ : state) {
        gold += 1;
        p.set_float(keys::gold, gold);
        p.set_float(keys::exp, 3);
        p.set_int(keys::lvl, 2);
        p.set_int(keys::goldperclick, 1);
        p.set_float(keys::suby, 5);
        p.set_float(keys::wyswietlenia, 6);
        p.set_float(keys::like, 7);
    }
}
BENCHMARK(BM_ClickPerFrameSave);

void BM_Flush500DirtyKeys(benchmark::State& state) {
    bench::BenchGame play;
    Prefs& p = play.game().prefs();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 500; ++i) p.set_int("bench" + std::to_string(i), round);
        p.flush();
    }
}
BENCHMARK(BM_Flush500DirtyKeys)->Unit(benchmark::kMillisecond);

void BM_DefaultNumberText(benchmark::State& state) {
    float v = 1234.5678f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(number_text(v));
        v *= 1.0001f;
    }
}
BENCHMARK(BM_DefaultNumberText);

void BM_AbbreviatedCount(benchmark::State& state) {
    float v = 12345.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(abbreviated_count(v, CountKind::Subscribers, Language::English));
        v *= 1.0001f;
    }
}
BENCHMARK(BM_AbbreviatedCount);

void BM_WholeNumber(benchmark::State& state) {
    float v = 123456.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(whole_number(v));
        v *= 1.0001f;
    }
}
BENCHMARK(BM_WholeNumber);

} // namespace
} // namespace klipso

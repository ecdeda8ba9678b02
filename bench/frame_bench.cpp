// Per-frame costs of the main scene on the headless back end, and of the number formatters.

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/prefs/prefs.hpp"
#include "support/bench_game.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace klipso {
namespace {

void BM_MainSceneFrame(benchmark::State& state) {
    bench::BenchGame play;
    for (auto _ : state) play.game().frame(1.0f / 60.0f);
    state.counters["flushes"] = static_cast<double>(play.game().prefs().flush_count());
}
BENCHMARK(BM_MainSceneFrame);

// The same frame as a window runs it: between two frames the wait and the drawing (and other
// programs) have pushed the scene out of the caches. Each frame starts after 40 MB were read.
void BM_MainSceneFrameAfterAWait(benchmark::State& state) {
    bench::BenchGame play;
    std::vector<std::uint64_t> elsewhere(40u << 20 >> 3, 1);
    std::uint64_t sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < elsewhere.size(); i += 8)
            sum += elsewhere[i];
        benchmark::DoNotOptimize(sum);
        state.ResumeTiming();
        play.game().frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_MainSceneFrameAfterAWait)->Iterations(1000)->Unit(benchmark::kMicrosecond);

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

// A spread of magnitudes, as a game shows them: small counts, prices, exponent-form incomes.
constexpr float kValues[] = {0.0f, 1.5f, 27.0f, 250.0f, 1234.5678f, 65432.1f, 999999.0f, 2500000.0f,
                             16000000.0f, 123456789.0f, 2.5e9f, 7.7e12f, 0.25f, 0.00005f, 3.3e17f, 42.0f};

template <class F>
void over_values(benchmark::State& state, F format) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format(kValues[i]));
        i = (i + 1) % std::size(kValues);
    }
}

void BM_DefaultNumberText(benchmark::State& state) { over_values(state, [](float v) { return number_text(v); }); }
BENCHMARK(BM_DefaultNumberText);

void BM_AbbreviatedCount(benchmark::State& state) {
    over_values(state, [](float v) { return abbreviated_count(v, CountKind::Subscribers, Language::English); });
}
BENCHMARK(BM_AbbreviatedCount);

void BM_WholeNumber(benchmark::State& state) { over_values(state, [](float v) { return whole_number(v); }); }
BENCHMARK(BM_WholeNumber);

// The compact notations the player may choose for coins and incomes (1 short words, 2 scientific,
// 3 engineering), over the same magnitudes.
void BM_CompactNumber(benchmark::State& state) {
    const Notation notation = notation_of(static_cast<std::int32_t>(state.range(0)));
    over_values(state, [notation](float v) { return compact_number(v, notation); });
}
BENCHMARK(BM_CompactNumber)->DenseRange(1, 3)->ArgName("notation");

// A frame of the main scene with very large coins in each notation (0: the game's own, which
// shows the short form where its size ladder would go below a readable size).
void BM_MainSceneFrameInNotation(benchmark::State& state) {
    bench::BenchGame play;
    play.game().prefs().set_int(keys::notation, static_cast<std::int32_t>(state.range(0)));
    play.game().scene()->components_of<Click>().front()->gold = 4.56e19f;
    for (auto _ : state) play.game().frame(1.0f / 60.0f);
}
BENCHMARK(BM_MainSceneFrameInNotation)->DenseRange(0, 3)->ArgName("notation");

} // namespace
} // namespace klipso

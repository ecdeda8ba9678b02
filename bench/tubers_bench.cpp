// Per-frame costs of the Tuber shop and the interface texts on the headless back end: the shop
// open with its 47 entries and the starting slot, both languages, and a language switch that
// rewrites all 120 texts.

#include "app/driver.hpp"
#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"
#include "support/bench_game.hpp"

#include <benchmark/benchmark.h>

namespace klipso {
namespace {

void press(bench::BenchGame& play, const std::string& handler) {
    for (SceneObject* o : buttons_bound_to(*play.game().scene(), handler)) o->button->press();
}

void BM_MainSceneFrameTuberShopOpen(benchmark::State& state) {
    bench::BenchGame play;
    play.game().prefs().set_int(keys::jezyk, static_cast<std::int32_t>(state.range(0)));
    press(play, "wyborek1");
    press(play, "levelMenu_c");
    for (auto _ : state) play.game().frame(1.0f / 60.0f);
}
BENCHMARK(BM_MainSceneFrameTuberShopOpen)->Arg(0)->Arg(1)->ArgName("language");

// The worst frame for the texts: every one of them changes.
void BM_MainSceneFrameAfterALanguageSwitch(benchmark::State& state) {
    bench::BenchGame play;
    Prefs& prefs = play.game().prefs();
    std::int32_t language = 0;
    for (auto _ : state) {
        language = 1 - language;
        prefs.set_int(keys::jezyk, language);
        play.game().frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_MainSceneFrameAfterALanguageSwitch);

} // namespace
} // namespace klipso

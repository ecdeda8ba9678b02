// Per-frame cost of the main scene with the whole item collection on screen: the item panel with
// all 26 entries found, their 52 bars, the 26 item upgrades writing their texts, and an opened
// crate; and the cost of a crate's draw and opening.

#include "app/driver.hpp"
#include "core/click.hpp"
#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/scene/scene.hpp"
#include "support/bench_game.hpp"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace klipso {
namespace {

void press(Game& game, const std::string& handler, const std::string& object = {}) {
    const auto found = buttons_bound_to(*game.scene(), handler, object);
    if (found.size() != 1) throw std::runtime_error("cannot press " + handler);
    found.front()->button->press();
}

// Every item found, with copies and coins for some upgrades, and the item tab on screen.
void fill_collection(Game& game) {
    Prefs& prefs = game.prefs();
    for (auto n : keys::item_numbers) {
        const keys::ItemKeys k(n);
        prefs.set_float(k.found, static_cast<float>(n));
        prefs.set_int(k.baseilosc, n % 7);
    }
    press(game, "levelMenu_c");
    press(game, "show_items");
    game.frame(1.0f / 60.0f);
}

void BM_MainSceneFrameWithAllItems(benchmark::State& state) {
    bench::BenchGame play;
    Game& game = play.game();
    fill_collection(game);
    for (auto _ : state)
        game.frame(1.0f / 60.0f);
}
BENCHMARK(BM_MainSceneFrameWithAllItems);

void BM_CrateBuyAndOpen(benchmark::State& state) {
    bench::BenchGame play;
    Game& game = play.game();
    press(game, "caseMenu_c");
    game.frame(1.0f / 60.0f);
    Click* click = game.scene()->components_of<Click>().front();
    for (auto _ : state) {
        click->gold = 1e9f;
        press(game, "Skrzynia", "ValuableCrate/Buy");
        press(game, "caseClick");
        press(game, "getout");
        for (int i = 0; i < 30; ++i)
            game.frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_CrateBuyAndOpen)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace klipso

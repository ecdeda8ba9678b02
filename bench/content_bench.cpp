// Start-up's share of reading content: parsing the main scene's layout files and checking every
// field of them, as the game does before its first frame.

#include "platform/content/content_dir.hpp"
#include "platform/content/layout.hpp"

#include <benchmark/benchmark.h>

namespace klipso {
namespace {

void BM_ReadMainSceneLayout(benchmark::State& state) {
    ContentDir content(KLIPSO_BENCH_DATA);
    for (auto _ : state) {
        SceneLayout layout =
            SceneLayout::load(KLIPSO_BENCH_DATA, "content/scenes/main", &content.animations());
        benchmark::DoNotOptimize(layout);
    }
}
BENCHMARK(BM_ReadMainSceneLayout)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace klipso

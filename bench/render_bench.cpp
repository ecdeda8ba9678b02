// Drawing the main scene in a window, against a blank frame (clear and present) on the same
// renderer in the same run. Without a display, SDL's dummy driver and software renderer serve;
// under one (xvfb-run -a -s "-screen 0 1280x1024x24") the window picks its renderer as for a
// player, and SDL_RENDER_DRIVER=opengl measures OpenGL even where it rasterises in software.

#include "app/driver.hpp"
#include "backends/sdl/front_end.hpp"
#include "backends/sdl/text_cache.hpp"
#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"
#include "support/bench_game.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace klipso {
namespace {

// A new player's first run, or a returning player on the main screen.
enum class Player { New, Returning };

class WindowBench {
public:
    explicit WindowBench(Player player = Player::New) {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        sdl::FrontEndOptions o;
        o.scripted = true; // no vsync, no pacing: the frame's own cost
        play_ = std::make_unique<bench::BenchGame>([this, o, player](Game& game) {
            if (player == Player::Returning) {
                game.prefs().set_int(keys::postac(100), 100);
                game.prefs().set_int(keys::dziala, 100);
                game.prefs().set_string(keys::pseudonim, "Bench Channel");
                game.prefs().set_int(keys::pseudonimwpis, 1);
            }
            front_ = std::make_unique<sdl::FrontEnd>(game, o);
        });
        for (int i = 0; i < 10; ++i)
            front_->frame(1.0f / 60.0f);
    }
    ~WindowBench() {
        front_.reset();
        play_.reset();
    }
    sdl::FrontEnd& front() { return *front_; }
    Game& game() { return play_->game(); }

private:
    std::unique_ptr<sdl::FrontEnd> front_;
    std::unique_ptr<bench::BenchGame> play_;
};

void label(benchmark::State& state, WindowBench& w) {
    state.SetLabel(w.front().window().renderer_name());
}

// The floor every frame pays: clear the window and present it.
void BM_BlankFrame(benchmark::State& state) {
    WindowBench w;
    SDL_Renderer* r = w.front().window().renderer();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 30, 30, 30, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    }
    label(state, w);
}
BENCHMARK(BM_BlankFrame)->Unit(benchmark::kMicrosecond);

void count_drawing(benchmark::State& state, WindowBench& w) {
    state.counters["draw_calls"] = w.front().painter().last_draw_calls();
    state.counters["redrawn"] = w.front().painter().last_redrawn();
}

// Drawing the main scene and presenting it, without running the game: what changed since the
// last frame is drawn (here nothing), the rest comes from the kept frame.
void BM_MainSceneDraw(benchmark::State& state) {
    WindowBench w;
    for (auto _ : state) {
        w.front().draw();
        w.front().window().present();
    }
    count_drawing(state, w);
    label(state, w);
}
BENCHMARK(BM_MainSceneDraw)->Unit(benchmark::kMicrosecond);

// The same with every draw call made on every frame, as for the first frame of a screen.
void BM_MainSceneDrawWhole(benchmark::State& state) {
    WindowBench w(state.range(0) ? Player::Returning : Player::New);
    w.front().painter().retained().set_enabled(false);
    for (auto _ : state) {
        w.front().draw();
        w.front().window().present();
    }
    count_drawing(state, w);
    label(state, w);
}
BENCHMARK(BM_MainSceneDrawWhole)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("returning")
    ->Unit(benchmark::kMicrosecond);

// A whole frame with a tap on the Tuber in each: new coin and XP texts, the tap's particles, now
// and then a level-up panel.
void BM_TappingFrame(benchmark::State& state) {
    WindowBench w(Player::Returning);
    const Button* tuber = nullptr;
    w.game().scene()->visit([&](SceneObject& o) {
        if (o.button && o.button->has_handler("Clicked")) tuber = o.button.get();
    });
    if (!tuber) return state.SkipWithError("nothing to tap");
    double pixels = 0;
    for (auto _ : state) {
        tuber->press();
        w.front().frame(1.0f / 60.0f);
        pixels += static_cast<double>(w.front().painter().retained().last_redrawn_pixels());
    }
    count_drawing(state, w);
    state.counters["redrawn_pixels"] =
        benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    label(state, w);
}
BENCHMARK(BM_TappingFrame)->Unit(benchmark::kMicrosecond);

// The first frame of the Tuber shop with nothing of it drawn before (every texture is let go
// before each open): the rows in view get their portraits decoded and shrunk, their texts
// rasterised. What a player waits for when opening the shop for the first time.
void BM_OpenTuberShopFirstTime(benchmark::State& state) {
    WindowBench w(Player::Returning);
    const auto press = [&](const char* handler) {
        for (SceneObject* o : buttons_bound_to(*w.game().scene(), handler, {}))
            o->button->press();
    };
    for (auto _ : state) {
        state.PauseTiming();
        press("mainMenu_c");
        w.front().frame(1.0f / 60.0f);
        w.front().painter().renderer_reset(true);
        press("levelMenu_c");
        state.ResumeTiming();
        w.front().frame(1.0f / 60.0f);
    }
    label(state, w);
}
BENCHMARK(BM_OpenTuberShopFirstTime)->Unit(benchmark::kMicrosecond);

// A whole frame as the window runs it: game step, events, drawing, present. The texts are set
// again on every frame; none of them is rasterised again.
void BM_WindowFrame(benchmark::State& state) {
    WindowBench w;
    const auto before = w.front().texts().rasterisations();
    for (auto _ : state)
        w.front().frame(1.0f / 60.0f);
    state.counters["rasterisations"] =
        static_cast<double>(w.front().texts().rasterisations() - before);
    label(state, w);
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMicrosecond);

// What the cached texts alone cost: every text of the scene blitted from its texture.
void BM_CachedTextBlits(benchmark::State& state) {
    WindowBench w;
    SDL_Renderer* r = w.front().window().renderer();
    std::vector<sdl::TextKey> keys;
    w.game().scene()->visit([&](SceneObject& o) {
        if (!o.text || !o.visible() || o.text->text.empty()) return;
        sdl::TextKey k;
        k.text = o.text->text;
        k.pixel_size = static_cast<int>(std::lround(o.text->font_size));
        k.bold = o.text->bold;
        keys.push_back(k);
    });
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 30, 30, 30, 255);
        SDL_RenderClear(r);
        int y = 0;
        for (const auto& k : keys)
            if (const sdl::TextTexture* t = w.front().texts().get(k); t && t->texture) {
                const SDL_Rect to{10, y, t->width, t->height};
                SDL_RenderCopy(r, t->texture, nullptr, &to);
                y = (y + 30) % 900;
            }
        SDL_RenderPresent(r);
    }
    state.counters["texts"] = static_cast<double>(keys.size());
    label(state, w);
}
BENCHMARK(BM_CachedTextBlits)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace klipso

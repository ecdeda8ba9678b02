// Drawing the main scene in a window, against a blank frame (clear and present) on the same
// renderer in the same run, on both renderers: /opengl:0 is the one the window picks for a
// player (SDL's software renderer without a graphics device), /opengl:1 is OpenGL even where it
// rasterises in software (skipped where there is none). Without a display, SDL's dummy driver
// and the software renderer serve; run under one (xvfb-run -a -s "-screen 0 1280x1024x24") for
// OpenGL and for the cost of presenting. With OpenGL, wall time counts: it draws on threads of
// its own.

#include "app/driver.hpp"
#include "backends/sdl/front_end.hpp"
#include "backends/sdl/text_cache.hpp"
#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"
#include "support/bench_game.hpp"
#include "ui/themes.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace klipso {
namespace {

// A new player's first run, or a returning player on the main screen.
enum class Player { New, Returning };

// What SDL_RENDER_DRIVER said when the benchmarks started: the player's choice.
const std::optional<std::string>& chosen_renderer() {
    static const std::optional<std::string> chosen = [] {
        const char* v = std::getenv("SDL_RENDER_DRIVER");
        return v ? std::optional<std::string>(v) : std::nullopt;
    }();
    return chosen;
}

class WindowBench {
public:
    WindowBench(Player player, bool opengl) : opengl_(opengl) {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (opengl_)
            setenv("SDL_RENDER_DRIVER", "opengl", 1);
        else if (chosen_renderer())
            setenv("SDL_RENDER_DRIVER", chosen_renderer()->c_str(), 1);
        else
            unsetenv("SDL_RENDER_DRIVER");
        sdl::FrontEndOptions o;
        o.scripted = true; // no vsync, no pacing: the frame's own cost
        try {
            play_ = std::make_unique<bench::BenchGame>([this, o, player](Game& game) {
                if (player == Player::Returning) {
                    game.prefs().set_int(keys::postac(100), 100);
                    game.prefs().set_int(keys::dziala, 100);
                    game.prefs().set_string(keys::pseudonim, "Bench Channel");
                    game.prefs().set_int(keys::pseudonimwpis, 1);
                }
                front_ = std::make_unique<sdl::FrontEnd>(game, o);
            });
        } catch (const std::exception&) {
            front_.reset();
            return; // no window of that kind here
        }
        for (int i = 0; i < 10; ++i)
            front_->frame(1.0f / 60.0f);
    }
    ~WindowBench() {
        front_.reset();
        play_.reset();
    }
    // False, with the benchmark skipped, where the renderer asked for is not there.
    bool ready(benchmark::State& state) {
        if (front_ && (!opengl_ || front_->window().renderer_name() == "opengl")) return true;
        state.SkipWithError("no OpenGL window here");
        return false;
    }
    sdl::FrontEnd& front() { return *front_; }
    Game& game() { return play_->game(); }

private:
    bool opengl_ = false;
    std::unique_ptr<sdl::FrontEnd> front_;
    std::unique_ptr<bench::BenchGame> play_;
};

void label(benchmark::State& state, WindowBench& w) {
    state.SetLabel(w.front().window().renderer_name());
}

// The floor every frame pays: clear the window and present it.
void BM_BlankFrame(benchmark::State& state) {
    WindowBench w(Player::New, state.range(0) != 0);
    if (!w.ready(state)) return;
    SDL_Renderer* r = w.front().window().renderer();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 30, 30, 30, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    }
    label(state, w);
}
BENCHMARK(BM_BlankFrame)->Arg(0)->Arg(1)->ArgName("opengl")->Unit(benchmark::kMicrosecond);

void count_drawing(benchmark::State& state, WindowBench& w) {
    state.counters["draw_calls"] = w.front().painter().last_draw_calls();
    state.counters["redrawn"] = w.front().painter().last_redrawn();
    state.counters["walked"] = static_cast<double>(w.front().painter().last_walked());
    state.counters["reused"] = static_cast<double>(w.front().painter().last_reused());
}

// Drawing the main scene and presenting it, without running the game: what changed since the
// last frame is drawn (here nothing), the rest comes from the kept frame.
void BM_MainSceneDraw(benchmark::State& state) {
    WindowBench w(Player::New, state.range(0) != 0);
    if (!w.ready(state)) return;
    for (auto _ : state) {
        w.front().draw();
        w.front().window().present();
    }
    count_drawing(state, w);
    label(state, w);
}
BENCHMARK(BM_MainSceneDraw)->Arg(0)->Arg(1)->ArgName("opengl")->Unit(benchmark::kMicrosecond);

// The same with every draw call made on every frame, as for the first frame of a screen: the
// whole scene walked (nothing taken from the last paint) and drawn.
void BM_MainSceneDrawWhole(benchmark::State& state) {
    WindowBench w(state.range(0) ? Player::Returning : Player::New, state.range(1) != 0);
    if (!w.ready(state)) return;
    w.front().painter().retained().set_enabled(false);
    for (auto _ : state) {
        w.front().painter().forget_last_paint();
        w.front().draw();
        w.front().window().present();
    }
    count_drawing(state, w);
    label(state, w);
}
BENCHMARK(BM_MainSceneDrawWhole)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"returning", "opengl"})
    ->Unit(benchmark::kMicrosecond);

void hold_background_still(WindowBench& w) {
    for (movingtlo* background : w.game().scene()->components_of<movingtlo>())
        background->speed = 0.0f;
}

const Button* tuber_of(WindowBench& w) {
    const Button* tuber = nullptr;
    w.game().scene()->visit([&](SceneObject& o) {
        if (o.button && o.button->has_handler("Clicked")) tuber = o.button.get();
    });
    return tuber;
}

// The frame a tap on the Tuber lands in: the texts it changes, its particles and those of the
// taps before, now and then a level-up panel. /between:5 is a player tapping ten times a second
// (the five frames between taps run untimed); /between:0 taps in every frame, sixty a second,
// the taps' particles piling up. /drift:1 has the background drifting as it does for a player
// (a whole pixel every 15 frames); /drift:0 holds it still.
void BM_TappingFrame(benchmark::State& state) {
    WindowBench w(Player::Returning, state.range(2) != 0);
    if (!w.ready(state)) return;
    if (state.range(1) == 0) hold_background_still(w);
    const Button* tuber = tuber_of(w);
    if (!tuber) return state.SkipWithError("nothing to tap");
    const auto between = state.range(0);
    double pixels = 0;
    for (auto _ : state) {
        tuber->press();
        w.front().frame(1.0f / 60.0f);
        pixels += static_cast<double>(w.front().painter().retained().last_redrawn_pixels());
        if (between == 0) continue;
        state.PauseTiming();
        for (int i = 0; i < between; ++i)
            w.front().frame(1.0f / 60.0f);
        state.ResumeTiming();
    }
    count_drawing(state, w);
    state.counters["redrawn_pixels"] =
        benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    label(state, w);
}
BENCHMARK(BM_TappingFrame)
    ->ArgsProduct({{0, 5}, {0, 1}, {0, 1}})
    ->ArgNames({"between", "drift", "opengl"})
    ->Unit(benchmark::kMicrosecond);

// A second of a player tapping the Tuber ten times a second, every frame timed: the taps'
// frames and those between them (particles, rising texts, the drifting background), as
// tools/window_cost.py's tapping case plays it but without the window's events and waits. The
// counters are a second's drawn frames, pixels drawn again, rects presented and objects walked.
void BM_TappingSecond(benchmark::State& state) {
    WindowBench w(Player::Returning, state.range(0) != 0);
    if (!w.ready(state)) return;
    const Button* tuber = tuber_of(w);
    if (!tuber) return state.SkipWithError("nothing to tap");
    double drawn = 0, pixels = 0, presented = 0, walked = 0;
    for (auto _ : state)
        for (int frame = 0; frame < 60; ++frame) {
            if (frame % 6 == 0) tuber->press();
            w.front().frame(1.0f / 60.0f);
            sdl::ScenePainter& painter = w.front().painter();
            if (painter.kept_last()) continue;
            drawn += 1;
            pixels += static_cast<double>(painter.retained().last_redrawn_pixels());
            presented += static_cast<double>(painter.retained().damage().rects.size());
            walked += static_cast<double>(painter.last_walked());
        }
    const auto per_second = benchmark::Counter::kAvgIterations;
    state.counters["drawn_frames"] = benchmark::Counter(drawn, per_second);
    state.counters["redrawn_pixels"] = benchmark::Counter(pixels, per_second);
    state.counters["presented_rects"] = benchmark::Counter(presented, per_second);
    state.counters["walked"] = benchmark::Counter(walked, per_second);
    label(state, w);
}
BENCHMARK(BM_TappingSecond)->Arg(0)->Arg(1)->ArgName("opengl")->Unit(benchmark::kMillisecond);

void press(WindowBench& w, const char* handler) {
    for (SceneObject* o : buttons_bound_to(*w.game().scene(), handler, {}))
        o->button->press();
}

// Frames until the menu strip stands still again (the 0.4 s of a slide).
int slide(WindowBench& w) {
    int frames = 0;
    do {
        w.front().frame(1.0f / 60.0f);
        ++frames;
    } while (w.game().scene()->tweens().running());
    return frames;
}

// The Tuber shop sliding in with nothing of it drawn before (every texture is let go before
// each open): as the rows come into view their portraits are decoded and shrunk, their texts
// rasterised. What a player waits through when opening the shop for the first time, all the
// frames of the slide together (`frames` of them).
void BM_OpenTuberShopFirstTime(benchmark::State& state) {
    WindowBench w(Player::Returning, state.range(0) != 0);
    if (!w.ready(state)) return;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        press(w, "mainMenu_c");
        slide(w);
        w.front().painter().renderer_reset(true);
        press(w, "levelMenu_c");
        state.ResumeTiming();
        frames = slide(w);
    }
    state.counters["frames"] = frames;
    label(state, w);
}
BENCHMARK(BM_OpenTuberShopFirstTime)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("opengl")
    ->Unit(benchmark::kMicrosecond);

// The shop's first open in a game that has just started, as a player meets it: the main screen
// is drawn, only the shop's own art and texts are new. All the frames of the slide together.
void BM_OpenTuberShopFirstTimeAfterStart(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<WindowBench>(Player::Returning, state.range(0) != 0);
        if (!w->ready(state)) return;
        press(*w, "levelMenu_c");
        state.ResumeTiming();
        frames = slide(*w);
        state.PauseTiming();
        label(state, *w);
        w.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_OpenTuberShopFirstTimeAfterStart)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("opengl")
    ->Unit(benchmark::kMicrosecond);

// One frame of the strip sliding between the main menu and the shop: two menus move across
// the window and everything under them is drawn again.
void BM_SlidingFrame(benchmark::State& state) {
    WindowBench w(Player::Returning, state.range(0) != 0);
    if (!w.ready(state)) return;
    bool to_shop = true;
    double pixels = 0;
    for (auto _ : state) {
        if (!w.game().scene()->tweens().running()) {
            press(w, to_shop ? "upgradeMenu_c" : "mainMenu_c");
            to_shop = !to_shop;
        }
        w.front().frame(1.0f / 60.0f);
        pixels += static_cast<double>(w.front().painter().retained().last_redrawn_pixels());
    }
    state.counters["redrawn_pixels"] =
        benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    label(state, w);
}
BENCHMARK(BM_SlidingFrame)->Arg(0)->Arg(1)->ArgName("opengl")->Unit(benchmark::kMicrosecond);

// A whole frame of the main screen at rest, as the window runs it: game step, events, the
// scene compared with what the last drawn frame read of it, and nothing walked for drawing,
// drawn or presented, since nothing changed. The texts are set again on every frame; none of
// them is rasterised again.
void BM_IdleFrame(benchmark::State& state) {
    WindowBench w(Player::New, state.range(0) != 0);
    if (!w.ready(state)) return;
    hold_background_still(w); // its drift is a change every few frames
    int presents = 0;
    w.front().window().watch_presents([&presents](const std::vector<SDL_Rect>&) { ++presents; });
    const auto before = w.front().texts().rasterisations();
    for (auto _ : state)
        w.front().frame(1.0f / 60.0f);
    w.front().window().watch_presents({});
    state.counters["rasterisations"] =
        static_cast<double>(w.front().texts().rasterisations() - before);
    state.counters["presents"] = benchmark::Counter(presents, benchmark::Counter::kAvgIterations);
    label(state, w);
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1)->ArgName("opengl")->Unit(benchmark::kMicrosecond);

// The main screen at rest with its background drifting as a player sees it (a whole pixel about
// four times a second): the frames in between move it by a fraction of a pixel and draw
// nothing. Beside BM_IdleFrame, what the drift costs an idle window, frame by frame.
void BM_DriftingIdleFrame(benchmark::State& state) {
    WindowBench w(Player::New, state.range(0) != 0);
    if (!w.ready(state)) return;
    int presents = 0;
    w.front().window().watch_presents([&presents](const std::vector<SDL_Rect>&) { ++presents; });
    for (auto _ : state)
        w.front().frame(1.0f / 60.0f);
    w.front().window().watch_presents({});
    state.counters["presents"] = benchmark::Counter(presents, benchmark::Counter::kAvgIterations);
    label(state, w);
}
BENCHMARK(BM_DriftingIdleFrame)->Arg(0)->Arg(1)->ArgName("opengl")->Unit(benchmark::kMicrosecond);

// A frame of the main screen at rest in which the drifting background moves by a whole pixel (it
// does so about four times a second): drawn and presented only where the background shows.
void BM_DriftStepFrame(benchmark::State& state) {
    WindowBench w(Player::Returning, state.range(0) != 0);
    if (!w.ready(state)) return;
    for (movingtlo* background : w.game().scene()->components_of<movingtlo>())
        background->speed = 60.0f; // a pixel a frame
    long long presented = 0;
    w.front().window().watch_presents([&](const std::vector<SDL_Rect>& rects) {
        const sdl::Window& win = w.front().window();
        if (rects.empty())
            presented += static_cast<long long>(win.pixel_width()) * win.pixel_height();
        for (const SDL_Rect& r : rects)
            presented += static_cast<long long>(r.w) * r.h;
    });
    double pixels = 0;
    for (auto _ : state) {
        w.front().frame(1.0f / 60.0f);
        pixels += static_cast<double>(w.front().painter().retained().last_redrawn_pixels());
    }
    w.front().window().watch_presents({});
    count_drawing(state, w);
    state.counters["redrawn_pixels"] =
        benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    state.counters["presented_pixels"] =
        benchmark::Counter(static_cast<double>(presented), benchmark::Counter::kAvgIterations);
    label(state, w);
}
BENCHMARK(BM_DriftStepFrame)->Arg(0)->Arg(1)->ArgName("opengl")->Unit(benchmark::kMicrosecond);

// What the cached texts alone cost: every text of the scene blitted from its texture.
void BM_CachedTextBlits(benchmark::State& state) {
    WindowBench w(Player::New, state.range(0) != 0);
    if (!w.ready(state)) return;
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
BENCHMARK(BM_CachedTextBlits)->Arg(0)->Arg(1)->ArgName("opengl")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace klipso

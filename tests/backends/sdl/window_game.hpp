#pragma once
// The real game in a window of SDL's dummy video driver (no display needed), with silent sound:
// tests click, type and draw as the window back end does.

#include "backends/sdl/front_end.hpp"
#include "support/test_game.hpp"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace klipso::test {

// The video driver test windows open on: SDL's dummy one (software drawing only), or "offscreen",
// which can draw with OpenGL too.
inline std::string& test_video_driver() {
    static std::string driver = "dummy";
    return driver;
}

inline void use_dummy_window() {
    setenv("SDL_VIDEODRIVER", test_video_driver().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

class WindowGame {
public:
    explicit WindowGame(TestGameOptions options = {.first_run_done = true},
                        sdl::FrontEndOptions front = hidden_window())
        : play_(with_front(std::move(options), std::move(front))) {}
    // A game on an existing data folder (a restart of an earlier one).
    WindowGame(const std::filesystem::path& data_dir, TestGameOptions options,
               sdl::FrontEndOptions front = hidden_window())
        : play_(data_dir, with_front(std::move(options), std::move(front))) {}
    ~WindowGame() { front_.reset(); } // the window lets go of the game before the game goes

    TestGame& play() { return play_; }
    sdl::FrontEnd& front() { return *front_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            front_->frame(1.0f / 60.0f);
    }
    // The centre of an object as last drawn, in window pixels.
    Vec2 centre_of(std::string_view path);
    void click(Vec2 pixel);
    void click(std::string_view path) { click(centre_of(path)); }
    void send(const SDL_Event& e) { front_->handle(e); }
    void type(const char* utf8);
    void key(SDL_Keycode key, Uint16 mod = KMOD_NONE);

    static sdl::FrontEndOptions hidden_window() {
        sdl::FrontEndOptions o;
        o.window.hidden = true;
        o.scripted = true;
        return o;
    }

private:
    TestGameOptions with_front(TestGameOptions options, sdl::FrontEndOptions front) {
        use_dummy_window();
        options.before_start = [this, front, then = std::move(options.before_start)](Game& game) {
            if (then) then(game);
            front_ = std::make_unique<sdl::FrontEnd>(game, front);
        };
        return options;
    }
    std::unique_ptr<sdl::FrontEnd> front_;
    TestGame play_;
};

} // namespace klipso::test

#include "app/run_window.hpp"

#include "app/data_folder.hpp"
#include "app/driver.hpp"
#include "app/game.hpp"
#include "backends/sdl/front_end.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define KLIPSO_CHECKS_LEAKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KLIPSO_CHECKS_LEAKS 1
#endif
#endif
#ifdef KLIPSO_CHECKS_LEAKS
#include <sanitizer/lsan_interface.h>
#endif

namespace klipso {

namespace {

// A window left standing stays reachable until the process ends: it is not lost, only not freed.
sdl::FrontEnd* left_standing = nullptr;

int play_script(Game& game, sdl::FrontEnd& front, const std::string& script) {
    ScriptDriver driver(game, std::cout, std::cerr);
    driver.run_frame = [&front](float dt) {
        if (!front.quit_requested()) front.frame(dt);
    };
    driver.screenshot = [&front](const std::string& file) { return front.screenshot(file); };
    if (!driver.wait_for_main_scene()) {
        std::cerr << "klipso: the start scene never handed over to the main scene\n";
        return 1;
    }
    return driver.run_file(script, std::cerr);
}

} // namespace

int run_window(Game& game, const std::string& script, WindowAtQuit at_quit) {
    std::unique_ptr<sdl::FrontEnd> front;
    try {
        sdl::FrontEndOptions options;
        options.scripted = !script.empty();
        if (const auto cache = default_cache_folder(); !cache.empty())
            options.art_cache = cache / "art";
        front = std::make_unique<sdl::FrontEnd>(game, options);
    } catch (const sdl::NoDisplay& e) {
        std::cerr << "klipso: " << e.what()
                  << "; run with --headless --script FILE to play without a window\n";
        return 1;
    } catch (const std::runtime_error& e) { // WindowError, AssetError
        std::cerr << "klipso: " << e.what() << "\n";
        return 1;
    }
    game.start();
    const int status = script.empty() ? front->run() : play_script(game, *front, script);
    const bool saved = game.quit(); // while the scene is there: reminders set, everything saved
    front->let_go_of_the_game();    // the scene goes; what it writes is saved as the game goes
    // Freeing the window's textures and waiting for a sound device still being opened is time
    // the player spends looking at a window that has already quit.
    if (at_quit == WindowAtQuit::LeftStanding)
        left_standing = front.release();
    else
        front.reset();
    return status != 0 ? status : saved ? 0 : 1;
}

void end_at_once(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#ifdef KLIPSO_CHECKS_LEAKS
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

void show_start_error(const std::string& text) {
    sdl::show_start_error(text);
}

} // namespace klipso

#include "app/run_window.hpp"

#include "app/driver.hpp"
#include "app/game.hpp"
#include "backends/sdl/front_end.hpp"

#include <iostream>
#include <memory>

namespace klipso {

namespace {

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

int run_window(Game& game, const std::string& script) {
    std::unique_ptr<sdl::FrontEnd> front;
    try {
        sdl::FrontEndOptions options;
        options.scripted = !script.empty();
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
    front.reset();                  // the scene and the window go; the saved state stays
    return status != 0 ? status : saved ? 0 : 1;
}

void show_start_error(const std::string& text) {
    sdl::show_start_error(text);
}

} // namespace klipso

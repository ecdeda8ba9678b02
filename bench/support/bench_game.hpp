#pragma once
// The real game, headless, in a temporary data folder, already on the main scene.

#include "app/game.hpp"

#include <filesystem>
#include <functional>
#include <memory>

namespace klipso::bench {

class BenchGame {
public:
    // `before_start` runs on the new game before it starts (a window gives its sound device).
    explicit BenchGame(std::function<void(Game&)> before_start = {});
    ~BenchGame();
    Game& game() { return *game_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<Game> game_;
};

} // namespace klipso::bench

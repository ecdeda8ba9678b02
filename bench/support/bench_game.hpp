#pragma once
// The real game, headless, in a temporary data folder, already on the main scene.

#include "app/game.hpp"

#include <filesystem>
#include <memory>

namespace klipso::bench {

class BenchGame {
public:
    BenchGame();
    ~BenchGame();
    Game& game() { return *game_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<Game> game_;
};

} // namespace klipso::bench

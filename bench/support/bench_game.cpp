/*
 * Starts a game in a fresh temporary folder, steps it until scene 1 is up, and deletes the folder
 * when the object goes.
 */
#include "support/bench_game.hpp"

#include <cstdlib>
#include <stdexcept>

namespace klipso::bench {
namespace fs = std::filesystem;

BenchGame::BenchGame(std::function<void(Game&)> before_start) {
    std::string pattern = (fs::temp_directory_path() / "klipso-bench-XXXXXX").string();
    // mkdtemp writes the final name into pattern itself, so dir_ is taken only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    dir_ = pattern;
    GameOptions o;
    o.data_dir = dir_;
    const char* env = std::getenv("KLIPSO_DATA");
    o.content_root = env && *env ? fs::path(env) : fs::path(KLIPSO_BENCH_DATA);
    o.seed = 1;
    game_ = std::make_unique<Game>(o);
    if (before_start) before_start(*game_);
    game_->start();
    for (int i = 0; i < 600 && !(game_->scene() && game_->scene()->number() == 1); ++i)
        game_->frame(1.0f / 60.0f);
}

BenchGame::~BenchGame() {
    // The game closes while its data folder still exists.
    game_.reset();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

} // namespace klipso::bench

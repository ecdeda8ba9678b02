#include "support/test_game.hpp"

#include "app/driver.hpp"
#include "core/keys.hpp"

#include <cstdlib>
#include <stdexcept>

namespace klipso::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "klipso-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

fs::path content_root() {
    if (const char* env = std::getenv("KLIPSO_DATA"); env && *env) return env;
    return KLIPSO_TEST_DATA;
}

TestGame::TestGame(TestGameOptions options)
    : owned_dir_(std::make_unique<TempDir>()), data_dir_(owned_dir_->path()), options_(options) {
    open();
}

TestGame::TestGame(const fs::path& data_dir, TestGameOptions options)
    : data_dir_(data_dir), options_(options) {
    open();
}

void TestGame::open() {
    GameOptions o;
    o.data_dir = data_dir_;
    o.content_root = options_.content_root.empty() ? content_root() : options_.content_root;
    o.seed = options_.seed;
    if (!options_.local_boards) {
        o.game_services = [this](MainThreadQueue& queue) {
            auto s = std::make_unique<ScriptedGameServices>(queue, options_.accept_sign_in);
            services_ = s.get();
            return s;
        };
    }
    game_ = std::make_unique<Game>(o);
    if (options_.first_run_done && !game_->prefs().has(keys::dziala)) {
        game_->prefs().set_int(keys::postac(100), 100);
        game_->prefs().set_int(keys::dziala, 100);
        game_->prefs().set_string(keys::pseudonim, "Test Channel");
        game_->prefs().set_int(keys::pseudonimwpis, 1);
    }
    if (options_.before_start) options_.before_start(*game_);
    reach_main_scene();
}

void TestGame::reach_main_scene() {
    game_->start();
    for (int i = 0; i < 600; ++i) {
        if (game_->scene() && game_->scene()->number() == 1) return;
        game_->frame(1.0f / 60.0f);
    }
    throw std::runtime_error("the main scene never came up");
}

void TestGame::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) game_->frame(dt);
}

void TestGame::press(const std::string& handler, const std::string& object) {
    auto found = buttons_bound_to(scene(), handler, object);
    if (found.size() != 1)
        throw std::runtime_error(std::to_string(found.size()) + " buttons bound to " + handler);
    SceneObject& o = *found.front();
    if (!o.visible() || !o.button->interactable)
        throw std::runtime_error(o.path() + " cannot be pressed now");
    o.button->press();
}

SceneObject& TestGame::object(const std::string& path) {
    SceneObject* o = scene().find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

std::string TestGame::text(const std::string& path) {
    SceneObject& o = object(path);
    if (!o.text) throw std::runtime_error(path + " has no text");
    return o.text->text;
}

void TestGame::restart() {
    game_.reset();
    open();
}

} // namespace klipso::test

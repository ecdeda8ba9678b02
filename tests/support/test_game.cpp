/*
 * Builds a headless game for the tests and plays it through frames and presses. The constructor
 * turns the test's options into session options, among them factories and a start hook that refer
 * back to this object, so it must stay in place while the session may call them. Presses and
 * lookups throw as soon as the scene does not match, so a test fails at the cause.
 */
#include "support/test_game.hpp"

#include "app/driver.hpp"
#include "backends/local/house_ads.hpp"
#include "core/keys.hpp"

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace klipso::test {
namespace fs = std::filesystem;

fs::path content_root() {
    // An empty KLIPSO_DATA counts as not set.
    if (const char* env = std::getenv("KLIPSO_DATA"); env && *env) return env;
    return KLIPSO_TEST_DATA;
}

TestGame::TestGame(TestGameOptions options) : TestGame(fs::path(), std::move(options)) {}

// options_ must be filled before session_ is made, as session_options reads it; the order of the
// members in the class sees to that.
TestGame::TestGame(const fs::path& data_dir, TestGameOptions options)
    : options_(std::move(options)),
      session_(std::make_unique<HeadlessSession>(session_options(data_dir))) {}

SessionOptions TestGame::session_options(const fs::path& data_dir) {
    SessionOptions o;
    o.data_dir = data_dir;
    o.content_root = options_.content_root.empty() ? content_root() : options_.content_root;
    o.seed = options_.seed;
    if (!options_.local_boards) {
        o.game_services = [this](MainThreadQueue& queue) {
            auto s = std::make_unique<ScriptedGameServices>(queue, options_.accept_sign_in);
            // Ownership goes to the caller of the factory; services_ only points to the object and
            // stays null with local_boards.
            services_ = s.get();
            return s;
        };
    }
    o.ad_network = options_.ad_network;
    o.reminders = options_.reminders;
    if (!o.ad_network)
        o.ad_network = [seed = options_.seed](const ContentDir& content, Log& log) {
            HouseAdSettings settings = read_house_ad_settings(content);
            settings.load_latency = 0.0;
            return std::make_unique<HouseAds>(settings, log, seed);
        };
    o.before_start = [this](Game& game) {
        if (options_.first_run_done && !game.prefs().has(keys::dziala)) {
            game.prefs().set_int(keys::postac(100), 100);
            game.prefs().set_int(keys::dziala, 100);
            game.prefs().set_string(keys::pseudonim, "Test Channel");
            game.prefs().set_int(keys::pseudonimwpis, 1);
        }
        if (options_.before_start) options_.before_start(game);
    };
    return o;
}

void TestGame::frames(int n, float dt) {
    for (int i = 0; i < n; ++i)
        game().frame(dt);
}

void TestGame::press(const std::string& handler, const std::string& object) {
    auto found = buttons_bound_to(scene(), handler, object);
    // Several matches are refused as well as none: shop entries share a handler, so the caller has
    // to name the object.
    if (found.size() != 1)
        throw std::runtime_error(std::to_string(found.size()) + " buttons bound to " + handler);
    SceneObject& o = *found.front();
    if (!o.visible() || !o.button->interactable)
        throw std::runtime_error(o.path() + " cannot be pressed now");
    o.button->press();
}

SceneObject& TestGame::object(std::string_view path) {
    SceneObject* o = scene().find(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
}

std::string TestGame::text(std::string_view path) {
    SceneObject& o = object(path);
    if (!o.text) throw std::runtime_error(std::string(path) + " has no text");
    return o.text->text;
}

void TestGame::restart() {
    session_->restart();
}

} // namespace klipso::test

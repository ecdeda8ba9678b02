#pragma once
// The real game on the headless back end, in a fresh data folder, with the real content: tests
// play it as the driver does (frames, presses) and look at its state.

#include "app/game.hpp"
#include "app/headless_session.hpp"
#include "backends/headless/recording_audio.hpp"
#include "backends/headless/scripted_game_services.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/scene/scene.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace klipso::test {

using TempDir = TempFolder;

std::filesystem::path content_root();

struct TestGameOptions {
    bool accept_sign_in = true;
    std::uint64_t seed = 1;
    bool local_boards = false; // the real local provider instead of the scripted one
    // Another content and assets folder (empty: the real one).
    std::filesystem::path content_root = {};
    // A player past the first run (Zenbolt picked, the channel named), so that no first-run
    // screen covers the main screen; a save that names an active Tuber is left as it is.
    bool first_run_done = false;
    // Runs on the new game before it starts (a back end gives its sound device here).
    std::function<void(Game&)> before_start = {};
    // The ad network; by default the house ads of the settings, answering loads at once, so that
    // the first frames already have the banner and a video ready.
    std::function<std::unique_ptr<AdNetwork>(const ContentDir&, Log&)> ad_network = {};
    // False: no reminder service, as in a browser page.
    bool reminders = true;
};

class TestGame {
public:
    explicit TestGame(TestGameOptions options = {});
    // Starts a game on the folder of `other` (which must be gone by then): a restart.
    TestGame(const std::filesystem::path& data_dir, TestGameOptions options);

    Game& game() { return session_->game(); }
    Scene& scene() { return *game().scene(); }
    Prefs& prefs() { return game().prefs(); }
    Runtime& runtime() { return game().runtime(); }
    ScriptedGameServices& services() { return *services_; }
    RecordingAudio& audio() { return *game().recording_audio(); }
    const std::filesystem::path& data_dir() const { return session_->data_dir(); }

    void frames(int n, float dt = 1.0f / 60.0f);
    // Presses the one button bound to `handler` (as a player: hidden or locked buttons fail).
    void press(const std::string& handler, const std::string& object = {});
    SceneObject& object(std::string_view path);
    std::string text(std::string_view path);
    // The one component of kind C wherever it sits (the first one, if several).
    template <class C>
    C& component() {
        const std::vector<C*> found = scene().components_of<C>();
        if (found.empty()) throw std::runtime_error("no such component in the scene");
        return *found.front();
    }
    // Quits (saving) and starts again on the same data folder, up to the main scene.
    void restart();

private:
    SessionOptions session_options(const std::filesystem::path& data_dir);
    TestGameOptions options_;
    ScriptedGameServices* services_ = nullptr;
    std::unique_ptr<HeadlessSession> session_;
};

} // namespace klipso::test

#pragma once
// The real game on the headless back end, in a fresh data folder, with the real content: tests
// play it as the driver does (frames, presses) and look at its state.

#include "app/game.hpp"
#include "backends/headless/recording_audio.hpp"
#include "backends/headless/scripted_game_services.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/scene/scene.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace klipso::test {

// A temporary folder, removed with its contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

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
};

class TestGame {
public:
    explicit TestGame(TestGameOptions options = {});
    // Starts a game on the folder of `other` (which must be gone by then): a restart.
    TestGame(const std::filesystem::path& data_dir, TestGameOptions options);

    Game& game() { return *game_; }
    Scene& scene() { return *game_->scene(); }
    Prefs& prefs() { return game_->prefs(); }
    Runtime& runtime() { return game_->runtime(); }
    ScriptedGameServices& services() { return *services_; }
    RecordingAudio& audio() { return *game_->recording_audio(); }
    const std::filesystem::path& data_dir() const { return data_dir_; }

    // Runs the start scene until the main scene is up.
    void reach_main_scene();
    void frames(int n, float dt = 1.0f / 60.0f);
    // Presses the one button bound to `handler` (as a player: hidden or locked buttons fail).
    void press(const std::string& handler, const std::string& object = {});
    SceneObject& object(const std::string& path);
    std::string text(const std::string& path);
    template <class C>
    C& component() {
        C* found = nullptr;
        scene().visit([&](SceneObject& o) {
            if (!found) found = o.get<C>();
        });
        if (!found) throw std::runtime_error("no such component in the scene");
        return *found;
    }
    // Quits (saving) and starts again on the same data folder, up to the main scene.
    void restart();

private:
    void open();
    std::unique_ptr<TempDir> owned_dir_;
    std::filesystem::path data_dir_;
    TestGameOptions options_;
    ScriptedGameServices* services_ = nullptr;
    std::unique_ptr<Game> game_;
};

} // namespace klipso::test

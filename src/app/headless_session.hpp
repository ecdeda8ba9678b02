#pragma once
// The real game on the headless back end, already on its main scene: what the tests, the
// benchmarks and the balance simulator play. Unless told a data folder, it plays in a fresh
// temporary one that goes with the session.

#include "app/game.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace klipso {

// A temporary folder, removed with its contents when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs frames (`run_frame`, or headless ones of 1/60 s) until the start scene has handed over to
// the main scene; false when a minute of game time passes without it (sign-in never answered).
bool reach_main_scene(Game& game, const std::function<void(float dt)>& run_frame = {});
// One frame; while online answers are on their way it first lets a millisecond pass.
void frame_awaiting_answers(Game& game, const std::function<void(float dt)>& run_frame = {});
// The longest wait for a server's answers (they have their own timeouts, shorter than this).
inline constexpr std::chrono::seconds kLongestSettle{10};

struct SessionOptions {
    std::filesystem::path content_root;  // holds content/ and assets/
    std::filesystem::path data_dir = {}; // empty: a fresh temporary folder
    std::uint64_t seed = 1;
    // Another game-services provider (a scripted one); by default the settings choose.
    std::function<std::unique_ptr<GameServicesProvider>(MainThreadQueue&)> game_services = {};
    // Another ad network (a scripted one); by default the house ads of the settings.
    std::function<std::unique_ptr<AdNetwork>(const ContentDir&, Log&)> ad_network = {};
    // False: no reminder service at all, as in a browser page (by default they are recorded).
    bool reminders = true;
    // Runs on the new game before it starts (a back end gives its sound device here).
    std::function<void(Game&)> before_start = {};
};

class HeadlessSession {
public:
    // Starts the game and plays up to the main scene. Throws ContentError or StartupError as the
    // game does, and std::runtime_error when the main scene never comes up.
    explicit HeadlessSession(SessionOptions options);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    Game& game() { return *game_; }
    const std::filesystem::path& data_dir() const { return data_dir_; }
    // Quits (saving) and starts again on the same data folder, up to the main scene.
    void restart();

private:
    void open();

    SessionOptions options_;
    std::unique_ptr<TempFolder> temp_;
    std::filesystem::path data_dir_;
    std::unique_ptr<Game> game_;
};

} // namespace klipso

#pragma once
// The whole game without its window: content, saved state, services, the runtime and the two
// scenes. Back ends drive it frame by frame; the headless driver and tests use it directly.

#include "app/data_folder.hpp"
#include "platform/content/content_dir.hpp"
#include "platform/content/layout.hpp"
#include "platform/scene/director.hpp"
#include "platform/scene/game_loop.hpp"
#include "platform/scene/module.hpp"
#include "platform/services/ads.hpp"
#include "platform/services/game_services.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace klipso {

class AudioDevice;
class Links;
class Clipboard;
class Log;
class LocalGameServices;
class MainThreadQueue;
class Mixer;
class Notifications;
class Prefs;
class Random;
class RecordingAudio;
class RecordingNotifications;
class SaveKeeper;
class ScoresTransport;
class SqlitePrefsStore;
struct Screen;

struct GameOptions {
    std::filesystem::path data_dir;
    std::filesystem::path content_root;                 // holds content/ and assets/
    std::optional<std::filesystem::path> settings_file; // the player's overrides
    std::optional<std::string> scores_url; // over the settings' scores_url; empty: local boards
    std::uint64_t seed = 0;                // 0: seeded from the clock
    std::function<void(int level, std::string_view line)> log_sink; // 0 info, 1 error
    // Tests swap the provider (a refusing one, say); by default the settings choose.
    std::function<std::unique_ptr<GameServicesProvider>(MainThreadQueue&)> game_services;
    // The same for the ad network (by default the house ads of the settings).
    std::function<std::unique_ptr<AdNetwork>(const ContentDir&, Log&)> ad_network;
    // The desktop's reminder service, or none (a page: the settings say reminders are off);
    // by default reminders are only recorded (tests, scripts).
    std::function<std::unique_ptr<Notifications>(MainThreadQueue&, Log&, const ContentDir&)>
        notifications;
    // How requests reach a scores server; by default libcurl (a page gives the browser's fetch).
    std::function<std::unique_ptr<ScoresTransport>()> scores_transport;
    // Told when the game wrote a file of the data folder outside a save (the scores sign-in).
    std::function<void()> data_folder_changed;
};

class Game final : public GameLoop {
public:
    // Loads and checks the content, opens the data folder and the saved state. Throws
    // StartupError or ContentError with a message for the player.
    explicit Game(GameOptions options);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // A back end with real sound gives its device before `start`; otherwise (and after a
    // nullptr) sound is recorded.
    void use_audio(AudioDevice* device) override;
    // A desktop run opens links for real; otherwise they are recorded (and said in the log).
    void use_links(std::unique_ptr<Links> links);
    Links& links() { return *links_; }
    // A back end with a desktop gives its clipboard; otherwise (and after a nullptr) one is kept
    // in memory.
    void use_clipboard(Clipboard* clipboard) override;
    void start();
    void frame(float dt);
    void begin_frame(float dt) override;
    void end_frame() override;
    void go_background() override;
    void go_foreground() override;
    // Leaving as a player does: the game goes to the background (where reminders are set) and
    // everything is saved; false (said in the log) if the save failed.
    bool quit();
    // The process ends once the game goes (end_at_once): the content read at start is left to
    // that end rather than freed node by node when the game goes (saving is not touched).
    void leave_content_to_the_process_end() { content_left_ = true; }
    // Writes everything unsaved; returns false (and says why in the log) if it could not.
    bool save_now();

    Runtime& runtime() override { return runtime_; }
    Director& director() override { return *director_; }
    Prefs& prefs() { return *prefs_; }
    Log& log() { return *log_; }
    Scene* scene() override { return director_->current(); }
    RecordingAudio* recording_audio() { return recording_audio_.get(); }
    // What the game asked of the reminder service, unless a real one was given.
    RecordingNotifications* recorded_reminders() { return recorded_reminders_; }
    GameServicesProvider& game_services() { return *game_services_; }
    LocalGameServices* local_boards() { return local_boards_; }
    AdNetwork& ad_network() { return *ad_network_; }
    AdService& ads() { return *ads_; }
    // The board screen shows what the provider in use gives it.
    void attach_board_viewer(BoardViewer* viewer);
    const ContentDir& content() const { return *content_; }
    std::filesystem::path assets_folder() const override { return content_->root() / "assets"; }
    // The main scene's layout: modules make templates (crates to clone) from it.
    const SceneLayout& main_layout() const override { return *main_layout_; }
    const GameOptions& options() const { return options_; }
    // Backups, restores, exports and imports of the saved game.
    SaveKeeper& keeper() { return *keeper_; }
    Clipboard& clipboard() { return *runtime_.clipboard; }

    // A backup is taken at start and after every ten minutes of play.
    static constexpr float kBackupEvery = 600.0f;
    // Lines the player must be told at start (a save that had to be moved aside).
    const std::vector<std::string>& notices() const { return notices_; }

private:
    void build_scene(Scene& scene, const SceneLayout& layout, void (GameModule::*install)(Scene&));
    void use_scores_server(const std::string& url);
    void flush_if_due();
    void back_up_while_playing(float dt);

    GameOptions options_;
    std::unique_ptr<Log> log_;
    std::unique_ptr<ContentDir> content_;
    std::unique_ptr<SceneLayout> start_layout_;
    std::unique_ptr<SceneLayout> main_layout_;
    bool content_left_ = false;
    std::unique_ptr<DataFolder> data_;
    std::unique_ptr<SqlitePrefsStore> store_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<MainThreadQueue> queue_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<RecordingAudio> recording_audio_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<LocalGameServices> local_owned_; // beneath a remote provider
    std::unique_ptr<Links> links_;
    std::unique_ptr<GameServicesProvider> game_services_;
    LocalGameServices* local_boards_ = nullptr;
    std::unique_ptr<AdNetwork> ad_network_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<Notifications> notifications_;
    RecordingNotifications* recorded_reminders_ = nullptr;
    std::function<void(BoardViewer*)> attach_remote_viewer_;
    std::unique_ptr<Clipboard> own_clipboard_;
    std::unique_ptr<SaveKeeper> keeper_;
    float played_since_backup_ = 0.0f;
    Runtime runtime_;
    std::unique_ptr<Director> director_;
    std::vector<std::unique_ptr<GameModule>> modules_;
    std::vector<std::string> notices_;
    bool save_failing_ = false;
};

} // namespace klipso

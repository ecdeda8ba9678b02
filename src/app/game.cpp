/*
 * Builds the whole game from its options, owns its services and steps it frame by frame. The
 * constructor reads all content first, then locks the data folder, opens the saved values and
 * makes the services; runtime_ carries bare pointers to them into the scenes. Each frame runs the
 * director, then writes the saved values if a flush is due, then counts play time towards the next
 * backup. Whatever replaces a service later must also update its pointer in runtime_. Saving goes
 * through prefs_, and a failed write is logged and does not end the game.
 */
#include "app/game.hpp"

#include "app/modules.hpp"
#include "app/save_keeper.hpp"
#include "backends/headless/recording_audio.hpp"
#include "backends/headless/recording_clipboard.hpp"
#include "backends/headless/recording_links.hpp"
#include "backends/headless/recording_notifications.hpp"
#include "backends/local/house_ads.hpp"
#include "backends/local/local_game_services.hpp"
#include "backends/remote/remote_game_services.hpp"
#include "core/keys.hpp"
#include "online/game_services.hpp"
#include "platform/audio/audio.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/services/log.hpp"
#include "platform/services/main_queue.hpp"
#include "platform/services/random.hpp"
#include "platform/services/screen.hpp"
#include "shop/shop_content.hpp"
#include "tubers/tuber_table.hpp"

#ifdef KLIPSO_HAS_CURL
#include "backends/curl/curl_transport.hpp"
#endif

#include <chrono>

namespace klipso {

namespace {

// Used only when the options give no seed; it differs between runs, so the random numbers do too.
std::uint64_t clock_seed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The local provider's boards: the settings' identifiers with their titles.
LocalBoardsSettings local_boards_settings(const GameServicesSettings& settings) {
    // Titles are matched by position: biggest level, likes, subscribers. Another order in the
    // settings would put a title on the wrong board.
    const LeaderboardIds& ids = settings.ids;
    return {settings.service_name,
            {{ids.leaderboard_biggest_level, settings.titles[0]},
             {ids.leaderboard_likes, settings.titles[1]},
             {ids.leaderboard_subscribers, settings.titles[2]}}};
}

// What an imported save may hold: the rules know the shop's entries and the Tubers by name and
// number.
SaveRules read_save_rules(const ContentDir& content) {
    // Upgrades and generators go into one list, so the rules do not tell the two kinds apart.
    const ShopTable shop = read_shop_table(content.read("shop.json"), "content/shop.json");
    std::vector<std::string> names;
    for (const auto* list : {&shop.upgrades, &shop.generators})
        for (const auto& row : *list)
            names.push_back(row.itemName);
    const TuberTable tubers =
        TuberTable::read(JsonField(content.read("tubers.json"), "content/tubers.json", ""));
    std::vector<std::int32_t> numbers;
    for (const auto& t : tubers.tubers)
        numbers.push_back(t.number);
    return SaveRules(names, numbers);
}
} // namespace

Game::Game(GameOptions options) : options_(std::move(options)) {
    // The sink is copied into the log's function, so logging does not depend on options_. Errors
    // reach it as 1, anything else as 0.
    log_ = std::make_unique<Log>([sink = options_.log_sink](LogLevel level, std::string_view line) {
        if (sink) sink(level == LogLevel::Error ? 1 : 0, line);
    });
    // Content first: a broken file stops the game before anything is written.
    content_ = std::make_unique<ContentDir>(options_.content_root);
    // Merged before the layouts, the modules and the board settings are read, so that all of them
    // see the changed values.
    if (options_.settings_file)
        content_->merge_settings(
            read_json_file(*options_.settings_file, options_.settings_file->string()),
            options_.settings_file->string());
    start_layout_ = std::make_unique<SceneLayout>(SceneLayout::load(
        options_.content_root, "content/scenes/start.json", &content_->animations()));
    main_layout_ = std::make_unique<SceneLayout>(
        SceneLayout::load(options_.content_root, "content/scenes/main", &content_->animations()));
    const GameServicesSettings boards = read_game_services_settings(*content_);
    // Modules read their own content tables when they are made, so this is still before the
    // data folder: a bad table writes nothing.
    modules_ = make_modules(*this, boards);
    // A seed of 0 counts as not given. With a fixed seed the house ads repeat as well, since they
    // draw from the seed plus one.
    const std::uint64_t random_seed = options_.seed ? options_.seed : clock_seed();
    if (options_.ad_network)
        ad_network_ = options_.ad_network(*content_, *log_);
    else // its own dice: the fill draws leave the game's random numbers as they were
        ad_network_ =
            std::make_unique<HouseAds>(read_house_ad_settings(*content_), *log_, random_seed + 1);

    // Takes the folder's lock, so it must come before the databases inside are opened. A
    // StoreError from one of them becomes a StartupError, as for the folder itself.
    data_ = std::make_unique<DataFolder>(options_.data_dir);
    try {
        store_ = std::make_unique<SqlitePrefsStore>(data_->file("prefs.sqlite3"));
    } catch (const StoreError& e) {
        throw StartupError(e.what());
    }
    // Kept in notices_ and logged further down, together with the note from the boards' database.
    if (!store_->recovery_note().empty()) notices_.push_back(store_->recovery_note());
    prefs_ = std::make_unique<Prefs>();
    prefs_->attach(*store_, log_.get());

    random_ = std::make_unique<SeededRandom>(random_seed);
    queue_ = std::make_unique<MainThreadQueue>();
    screen_ = std::make_unique<Screen>();
    recording_audio_ = std::make_unique<RecordingAudio>(runtime_.clock);
    if (options_.game_services) {
        game_services_ = options_.game_services(*queue_);
    } else {
        try {
            auto local = std::make_unique<LocalGameServices>(
                data_->file("leaderboards.sqlite3"), *queue_, local_boards_settings(boards));
            if (!local->recovery_note().empty()) notices_.push_back(local->recovery_note());
            // A bare pointer to the local boards. It stays valid when ownership moves to
            // game_services_ and, with a scores server, on to local_owned_.
            local_boards_ = local.get();
            game_services_ = std::move(local);
        } catch (const StoreError& e) {
            throw StartupError(e.what());
        }
        // A URL in the options wins over the content's. An empty one in the options counts as
        // given, so it turns the server off.
        use_scores_server(options_.scores_url.value_or(boards.scores_url));
    }
    if (options_.notifications) {
        notifications_ = options_.notifications(*queue_, *log_, *content_);
    } else {
        auto recording = std::make_unique<RecordingNotifications>();
        recorded_reminders_ = recording.get();
        notifications_ = std::move(recording);
    }
    for (const auto& note : notices_)
        log_->error(note);
    ads_ = std::make_unique<AdService>(*ad_network_, *queue_);

    // runtime_ owns none of these. It has to be filled before the director is made, because scenes
    // reach the services through it.
    runtime_.prefs = prefs_.get();
    runtime_.log = log_.get();
    runtime_.random = random_.get();
    runtime_.screen = screen_.get();
    runtime_.main_queue = queue_.get();
    runtime_.animations = &content_->animations();
    runtime_.game_services = game_services_.get();
    runtime_.ads = ads_.get();
    runtime_.notifications = notifications_.get();
    runtime_.data_dir = data_->path();
    own_clipboard_ = std::make_unique<RecordingClipboard>();
    runtime_.clipboard = own_clipboard_.get();
    keeper_ = std::make_unique<SaveKeeper>(
        SaveKeeper::Parts{*prefs_, store_->file(), data_->path(), read_save_rules(*content_), *log_,
                          [this] { return save_now(); },
                          [this] {
                              // The keeper is made before the director, so this has to allow for
                              // there being none yet, and for no current scene.
                              if (director_ && director_->current()) director_->reload();
                          },
                          runtime_.clipboard});
    runtime_.save_keeping = keeper_.get();
    use_audio(recording_audio_.get());
    use_links(std::make_unique<RecordingLinks>(log_.get(), true));

    director_ = std::make_unique<Director>(runtime_);
    // Only the builders are registered here; the scene is built when the director loads it, and
    // start picks the first.
    director_->add_scene(kStartScene, "start", [this](Scene& s) {
        build_scene(s, *start_layout_, &GameModule::install_start);
    });
    director_->add_scene(kMainScene, "main", [this](Scene& s) {
        build_scene(s, *main_layout_, &GameModule::install_main);
    });
}

// With a scores server the shared boards come first; the local ones stay beneath them, for the
// screen to show when the server cannot be reached.
void Game::use_scores_server(const std::string& url) {
    if (url.empty()) return;
    std::unique_ptr<ScoresTransport> transport;
    if (options_.scores_transport) transport = options_.scores_transport();
#ifdef KLIPSO_HAS_CURL
    else
        transport = std::make_unique<CurlTransport>();
#endif
    // Reached without curl support, or when the transport function in the options returns null.
    // The local boards then stay in use.
    if (!transport) {
        log_->error("This build has no scores server support; the boards stay on this computer");
        return;
    }
    RemoteBoardsSettings remote;
    remote.url = url;
    remote.token_file = data_->file("scores-token.json");
    // Until the player names the channel, the shared boards call them by the server's default.
    remote.player_name = [this] { return prefs_->get_string(keys::pseudonim, ""); };
    remote.token_kept = options_.data_folder_changed;
    // The cast holds because the constructor calls this right after it put a LocalGameServices
    // there. The remote provider keeps using it through *local_owned_, so that must outlive the
    // provider.
    local_owned_.reset(static_cast<LocalGameServices*>(game_services_.release()));
    auto provider = std::make_unique<RemoteGameServices>(std::move(remote), std::move(transport),
                                                         *queue_, *log_, *local_owned_);
    // game_services_ knows only the general type, so the remote provider's own pointer is kept in
    // this function.
    attach_remote_viewer_ = [p = provider.get()](BoardViewer* viewer) { p->set_viewer(viewer); };
    game_services_ = std::move(provider);
}

void Game::attach_board_viewer(BoardViewer* viewer) {
    if (attach_remote_viewer_) attach_remote_viewer_(viewer);
    // Only one provider gets the viewer: with a scores server the local boards are given null, so
    // they do not show theirs as well.
    if (local_boards_) local_boards_->set_viewer(attach_remote_viewer_ ? nullptr : viewer);
}

Game::~Game() {
    // Saves while the scene still exists, so its before_save can hand over its latest values.
    save_now();
    director_.reset(); // scenes first: their components may still write
    runtime_.ads = nullptr;
    // Writes what the components stored while they were destroyed. No director is left, so
    // before_save is not called again.
    save_now();
    if (content_left_) {
        // Still reachable, so a leak check does not count them; the modules, which go after
        // this, may still refer to them.
        static std::unique_ptr<ContentDir> content;
        static std::unique_ptr<SceneLayout> start_layout, main_layout;
        content = std::move(content_);
        start_layout = std::move(start_layout_);
        main_layout = std::move(main_layout_);
    }
}

void Game::use_audio(AudioDevice* device) {
    if (!device) device = recording_audio_.get();
    runtime_.audio = device;
    // A mixer belongs to one device, so a new device needs a new mixer. The master volume and the
    // mute state are carried over, or the player's choice would be lost.
    auto mixer = std::make_unique<Mixer>(device);
    if (mixer_) {
        if (auto volume = mixer_->get_float(kMasterVolume))
            mixer->set_float(kMasterVolume, *volume);
        mixer->set_muted(mixer_->muted());
    }
    // Destroys the old mixer, so runtime_.mixer must be set again right after.
    mixer_ = std::move(mixer);
    runtime_.mixer = mixer_.get();
}

void Game::use_links(std::unique_ptr<Links> links) {
    links_ = std::move(links);
    runtime_.links = links_.get();
}

void Game::use_clipboard(Clipboard* clipboard) {
    // The caller keeps ownership of the clipboard; null goes back to the game's own. The keeper
    // has its own copy of the pointer and must be told too.
    runtime_.clipboard = clipboard ? clipboard : own_clipboard_.get();
    keeper_->set_clipboard(runtime_.clipboard);
}

void Game::build_scene(Scene& scene, const SceneLayout& layout,
                       void (GameModule::*install)(Scene&)) {
    // The layout comes first because the modules install themselves on the objects it creates.
    // install selects the start or the main variant for all modules.
    layout.build(scene);
    for (auto& module : modules_)
        (*module.*install)(scene);
}

void Game::start() {
    // Backs up before the first scene runs, so the copy holds the save as the last session left
    // it.
    keeper_->back_up("start");
    director_->start(kStartScene);
}

void Game::begin_frame(float dt) {
    director_->begin_frame(dt);
}

void Game::end_frame() {
    director_->end_frame();
    flush_if_due();
    back_up_while_playing(runtime_.clock.delta);
}

// Play time is the main scene's frames while the game is in front.
void Game::back_up_while_playing(float dt) {
    const Scene* s = director_->current();
    if (!s || s->number() != kMainScene || director_->paused()) return;
    played_since_backup_ += dt;
    if (played_since_backup_ < kBackupEvery) return;
    // Set back before the backup and whether or not it works, so a failing one is tried again
    // after a full interval and not on every frame.
    played_since_backup_ = 0.0f;
    keeper_->back_up("ten minutes of play");
}

void Game::frame(float dt) {
    begin_frame(dt);
    end_frame();
}

void Game::flush_if_due() {
    try {
        prefs_->flush_if_due(Prefs::Clock::now());
        // A success ends the failing stretch, so a later failure is logged again.
        save_failing_ = false;
    } catch (const StoreError& e) {
        // Kept in memory and retried on the next flush; said once per failing stretch.
        if (!save_failing_) log_->error(std::string("The game could not be saved: ") + e.what());
        save_failing_ = true;
    }
}

// Unlike flush_if_due, this writes whether or not a flush is due and logs each failure. The result
// tells the caller whether the values were written.
bool Game::save_now() {
    // A scene on its way out (a restored game replaces it) must not write its old values.
    if (Scene* s = director_ ? director_->current() : nullptr; s && !s->ending()) s->before_save();
    try {
        prefs_->flush();
        return true;
    } catch (const StoreError& e) {
        log_->error(std::string("The game could not be saved: ") + e.what());
        return false;
    }
}

void Game::go_background() {
    // Pauses first, so no more play time counts towards the backup. A failed save is only logged
    // here.
    director_->set_paused(true);
    save_now();
}

// False means the last save failed, which the caller can still tell the player. The destructor
// tries once more.
bool Game::quit() {
    director_->set_paused(true);
    return save_now();
}

void Game::go_foreground() {
    director_->set_paused(false);
}

} // namespace klipso

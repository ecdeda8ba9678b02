#include "app/headless_session.hpp"

#include "platform/scene/module.hpp"
#include "platform/services/notifications.hpp"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace klipso {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "klipso-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void frame_awaiting_answers(Game& game, const std::function<void(float dt)>& run_frame) {
    constexpr float kFrame = 1.0f / 60.0f;
    // Frames would otherwise race far ahead of a server on the other end of a socket.
    if (!game.game_services().idle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (run_frame)
        run_frame(kFrame);
    else
        game.frame(kFrame);
}

bool reach_main_scene(Game& game, const std::function<void(float dt)>& run_frame) {
    // Sign-in answers on a later frame; a minute of game time without one means it never will,
    // unless a server is still answering (its own timeouts bound that).
    const auto give_up = std::chrono::steady_clock::now() + kLongestSettle;
    for (int i = 0;
         i < 3600 || (!game.game_services().idle() && std::chrono::steady_clock::now() < give_up);
         ++i) {
        const Scene* s = game.scene();
        if (s && s->number() == kMainScene && !game.director().pending()) return true;
        frame_awaiting_answers(game, run_frame);
    }
    return false;
}

HeadlessSession::HeadlessSession(SessionOptions options) : options_(std::move(options)) {
    if (options_.data_dir.empty()) {
        temp_ = std::make_unique<TempFolder>();
        data_dir_ = temp_->path();
    } else {
        data_dir_ = options_.data_dir;
    }
    open();
}

HeadlessSession::~HeadlessSession() {
    game_.reset(); // saves into the folder before it goes
}

void HeadlessSession::open() {
    GameOptions o;
    o.data_dir = data_dir_;
    o.content_root = options_.content_root;
    o.seed = options_.seed;
    o.game_services = options_.game_services;
    o.ad_network = options_.ad_network;
    if (!options_.reminders)
        o.notifications = [](MainThreadQueue&, Log&, const ContentDir&) {
            return std::unique_ptr<Notifications>();
        };
    game_ = std::make_unique<Game>(o);
    if (options_.before_start) options_.before_start(*game_);
    game_->start();
    if (!reach_main_scene(*game_)) throw std::runtime_error("the main scene never came up");
}

void HeadlessSession::restart() {
    game_.reset();
    open();
}

} // namespace klipso

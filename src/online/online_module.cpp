#include "online/online_module.hpp"

#include "core/paths.hpp"
#include "online/board_screen.hpp"
#include "online/game_services.hpp"
#include "platform/scene/wiring.hpp"

namespace klipso {

namespace {
// Tells the provider when the board screen goes with its scene.
class ViewerLink final : public Component {
public:
    ViewerLink(std::function<void(BoardViewer*)> attach, BoardViewer* viewer)
        : attach_(std::move(attach)) {
        if (attach_) attach_(viewer);
    }
    ~ViewerLink() override {
        if (attach_) attach_(nullptr);
    }

private:
    std::function<void(BoardViewer*)> attach_;
};
} // namespace

void OnlineModule::install_start(Scene& scene) {
    const Wiring w(scene, "GameServices");
    auto& services = w.object(paths::sign_in).add<GameServices>();
    services.text = w.text(paths::below(paths::sign_in, "Status"));
    services.text1 = w.text(paths::below(paths::sign_in, "Detail"));
}

void OnlineModule::install_main(Scene& scene) {
    const Wiring w(scene, "the board screen");
    const auto part = [](const char* name) { return paths::below(paths::leaderboards, name); };
    SceneObject& screen_object = w.object(paths::leaderboards);
    auto& screen = screen_object.add<BoardScreen>();
    screen.title = w.text(part("Title"));
    screen.boards = w.text(part("Boards"));
    screen.player = w.text(part("Player"));
    screen.player_name = player_name_;
    screen.polish_titles = polish_titles_;
    screen.close_label = w.text(part("Close"));
    w.bind(part("Close"), "close_boards", [&screen] { screen.close_boards(); });
    for (const char* tab : {"LevelTab", "LikesTab", "SubsTab"})
        screen.tabs.push_back(&w.object(part(tab)));
    screen.tab_boards = {LeaderboardIds::leaderboard_biggest_level,
                         LeaderboardIds::leaderboard_likes,
                         LeaderboardIds::leaderboard_subscribers};
    for (auto [tab, handler, call] :
         {std::tuple{"LevelTab", "ShowLeaderboardUI", &GameServices::ShowLeaderboardUI},
          std::tuple{"LikesTab", "ShowLeaderboardUILikes", &GameServices::ShowLeaderboardUILikes},
          std::tuple{"SubsTab", "ShowLeaderboardUIsubs", &GameServices::ShowLeaderboardUIsubs}})
        w.bind(part(tab), handler, call);
    screen_object.add<ViewerLink>(attach_viewer_, &screen);
}

} // namespace klipso

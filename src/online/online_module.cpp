#include "online/online_module.hpp"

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

void OnlineModule::install(Scene& scene) {
    if (scene.number() == 0) {
        const Wiring w(scene, "GameServices");
        auto& services = w.object("SignIn").add<GameServices>();
        services.text = w.text("SignIn/Status");
        services.text1 = w.text("SignIn/Detail");
        return;
    }
    if (scene.number() != 1) return;
    const Wiring w(scene, "the board screen");
    SceneObject& screen_object = w.object("Overlays/Leaderboards");
    auto& screen = screen_object.add<BoardScreen>();
    screen.title = w.text("Overlays/Leaderboards/Title");
    screen.boards = w.text("Overlays/Leaderboards/Boards");
    screen.player = w.text("Overlays/Leaderboards/Player");
    screen.player_name = player_name_;
    screen.polish_titles = polish_titles_;
    screen.close_label = w.text("Overlays/Leaderboards/Close");
    w.bind("Overlays/Leaderboards/Close", "close_boards", [&screen] { screen.close_boards(); });
    for (const char* tab : {"LevelTab", "LikesTab", "SubsTab"})
        screen.tabs.push_back(&w.object(std::string("Overlays/Leaderboards/") + tab));
    screen.tab_boards = {LeaderboardIds::leaderboard_biggest_level,
                         LeaderboardIds::leaderboard_likes,
                         LeaderboardIds::leaderboard_subscribers};
    for (auto [path, handler, call] :
         {std::tuple{"Overlays/Leaderboards/LevelTab", "ShowLeaderboardUI",
                     &GameServices::ShowLeaderboardUI},
          std::tuple{"Overlays/Leaderboards/LikesTab", "ShowLeaderboardUILikes",
                     &GameServices::ShowLeaderboardUILikes},
          std::tuple{"Overlays/Leaderboards/SubsTab", "ShowLeaderboardUIsubs",
                     &GameServices::ShowLeaderboardUIsubs}})
        w.bind(path, handler, call);
    screen_object.add<ViewerLink>(attach_viewer_, &screen);
}

} // namespace klipso

/*
 * Builds the sign-in of the start scene and the board screen of the main scene from one set of
 * settings. In the main scene, a tab press goes through GameServicesBoards to the provider, while
 * BoardScreen is handed to the `attach_viewer` callback as the place to show results. Both
 * components sit on the same scene object.
 */
#include "online/online_module.hpp"

#include "core/click.hpp"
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
    // The null pointer does not say which viewer is leaving; it is sent whenever this link is
    // destroyed.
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
    screen.player_name = settings_.player_name;
    screen.polish_player_name = settings_.polish_player_name;
    // The braces hold a pair of iterators, not two elements: the array of three titles becomes a
    // vector of three.
    screen.polish_titles = {settings_.polish_titles.begin(), settings_.polish_titles.end()};
    screen.close_label = w.text(part("Close"));
    w.bind(part("Close"), "close_boards", [&screen] { screen.close_boards(); });
    // The tabs, `tab_boards` and `polish_titles` are matched by index. For the likes board,
    // show_boards finds its id at index 1, so it marks LikesTab and takes the second Polish title;
    // reordering one list means reordering all three.
    for (const char* tab : {"LevelTab", "LikesTab", "SubsTab"})
        screen.tabs.push_back(&w.object(part(tab)));
    const LeaderboardIds& ids = settings_.ids;
    screen.tab_boards = {ids.leaderboard_biggest_level, ids.leaderboard_likes,
                         ids.leaderboard_subscribers};
    auto& boards = screen_object.add<GameServicesBoards>();
    boards.ids = ids;
    for (auto [tab, handler, call] :
         {std::tuple{"LevelTab", "ShowLeaderboardUI", &GameServicesBoards::ShowLeaderboardUI},
          std::tuple{"LikesTab", "ShowLeaderboardUILikes",
                     &GameServicesBoards::ShowLeaderboardUILikes},
          std::tuple{"SubsTab", "ShowLeaderboardUIsubs",
                     &GameServicesBoards::ShowLeaderboardUIsubs}})
        w.bind(part(tab), handler,
               [&boards, show = call] { (boards.*show)(); }); // clang 14 captures no binding
    w.component<Click>(paths::tuber).leaderboards = &boards;
    // Added last, so that the screen's texts, tabs and ids are all set before anyone is told of
    // it. The callback is copied, as the module needs it again for the next main scene.
    screen_object.add<ViewerLink>(attach_viewer_, &screen);
}

} // namespace klipso

#pragma once
// The in-game screen on which the local boards are shown: a title, one block per board with the
// best score and the latest posts, and a close button.

#include "platform/scene/scene.hpp"
#include "platform/services/game_services.hpp"

namespace klipso {

class BoardScreen final : public Component, public BoardViewer {
public:
    TextElement* title = nullptr;
    TextElement* boards = nullptr;
    TextElement* player = nullptr;
    std::string player_name;
    std::string polish_player_name; // for Polish players, who are not called "You"
    // The tabs of the single boards, and the board each shows: the one on screen is marked.
    std::vector<SceneObject*> tabs;
    std::vector<std::string> tab_boards;
    std::vector<std::string> polish_titles; // of the tabs' boards, for Polish players
    TextElement* close_label = nullptr;

    void show_boards(const std::vector<BoardSummary>& summaries) override;
    void close_boards();
};

} // namespace klipso

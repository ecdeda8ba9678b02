#pragma once

#include "platform/scene/module.hpp"

#include <functional>
#include <string>
#include <vector>

namespace klipso {

class BoardViewer;

// The start scene's sign-in, and the main scene's board screen for providers without screens.
class OnlineModule final : public GameModule {
public:
    // `attach_viewer` is told the board screen of each new main scene (nullptr when it goes).
    OnlineModule(std::function<void(BoardViewer*)> attach_viewer, std::string player_name,
                 std::vector<std::string> polish_titles = {})
        : attach_viewer_(std::move(attach_viewer)), player_name_(std::move(player_name)),
          polish_titles_(std::move(polish_titles)) {}
    void install_start(Scene& scene) override;
    void install_main(Scene& scene) override;

private:
    std::function<void(BoardViewer*)> attach_viewer_;
    std::string player_name_;
    std::vector<std::string> polish_titles_;
};

} // namespace klipso

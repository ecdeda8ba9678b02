#pragma once

#include "online/game_services.hpp"
#include "platform/scene/module.hpp"

#include <functional>

namespace klipso {

class BoardViewer;

// The start scene's sign-in, and the main scene's board screen for providers without screens.
class OnlineModule final : public GameModule {
public:
    // `attach_viewer` is told the board screen of each new main scene (nullptr when it goes).
    OnlineModule(std::function<void(BoardViewer*)> attach_viewer, GameServicesSettings settings)
        : attach_viewer_(std::move(attach_viewer)), settings_(std::move(settings)) {}
    void install_start(Scene& scene) override;
    // The board screen, and the boards the level-up posts to (given to `Click`).
    void install_main(Scene& scene) override;

private:
    std::function<void(BoardViewer*)> attach_viewer_;
    GameServicesSettings settings_;
};

} // namespace klipso

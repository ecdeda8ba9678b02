#pragma once
// Puts the player's comforts into the main scene: the keyboard's keys, the display options
// (notation, reduced motion, mute) with their panel, and the banners that belong to one menu.

#include "platform/scene/module.hpp"

namespace klipso {

class ComfortModule final : public GameModule {
public:
    void install_main(Scene& scene) override;
};

} // namespace klipso

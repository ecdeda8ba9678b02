#pragma once

#include "online/game_services.hpp"
#include "platform/scene/module.hpp"

#include <memory>
#include <vector>

namespace klipso {

class Game;

// Every subsystem's module, in the order they add their components to a scene being built.
std::vector<std::unique_ptr<GameModule>> make_modules(Game& game,
                                                      const GameServicesSettings& boards);

} // namespace klipso
